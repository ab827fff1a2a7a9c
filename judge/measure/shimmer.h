// How a textured object's frames change over an animation against how its
// ideal frames change: the error of each step between frames, and the
// flicker, the change of the change that the ideal does not have.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "judge/measure/filters.h"
#include "judge/measure/float_image.h"
#include "judge/measure/image.h"
#include "judge/measure/texture_filter.h"

namespace judge {

struct ShimmerFigures {
    // Mean over pixel steps and channels of |(frame(t+1) - frame(t)) -
    // (ideal(t+1) - ideal(t))|, on the stored 0..255 scale.
    ErrorSplit temporalError;
    // RMS over pixels and channels of the second difference
    // f(t+1) - 2 f(t) + f(t-1) of the frames and of the ideals.
    ErrorSplit frameSecondDifference;
    ErrorSplit idealSecondDifference;
    // frameSecondDifference - idealSecondDifference: above 0 the frames
    // sparkle where the ideal moves smoothly; below 0 they change more
    // smoothly than the ideal (blur hides the ideal's own detail moving).
    ErrorSplit flicker;
    std::array<std::int64_t, kParts> steps{};    // pixel steps measured (pixel, t -> t+1)
    std::array<std::int64_t, kParts> triples{};  // pixel triples measured (t-1, t, t+1)
};

// The pixels that both frames' parts measure and place in the same third;
// a pixel the tube's turning moves into another third or off the inner
// pixels is left out, as its change is partly the silhouette's.
PixelParts PartsInBoth(const PixelParts& a, const PixelParts& b);

// Frames, ideals and each frame's parts in the animation's order, all of one
// size (else the figures are all zero with no steps). A step is measured on
// the pixels PartsInBoth its two frames; a second difference on the pixels
// that the parts of all three frames measure in the same third.
// The same frame by frame, holding only the last two frames, ideals and
// parts: an animation of any length takes the memory of three frames.
class ShimmerTally {
public:
    ShimmerTally();
    ~ShimmerTally();
    ShimmerTally(const ShimmerTally&) = delete;
    ShimmerTally& operator=(const ShimmerTally&) = delete;

    // The next frame in the animation's order with its ideal and parts.
    void Add(Image frame, FloatImage ideal, PixelParts parts);
    // All zero with no steps when any frame, ideal or parts differed in size.
    ShimmerFigures Figures() const;

private:
    struct Sums;
    std::unique_ptr<Sums> sums_;
    Image frames_[2];
    FloatImage ideals_[2];
    PixelParts parts_[2];
    int width_ = 0;
    int height_ = 0;
    std::size_t added_ = 0;
    bool fits_ = true;
};

ShimmerFigures MeasureShimmer(const std::vector<Image>& frames, const std::vector<FloatImage>& ideals,
                              const std::vector<PixelParts>& parts);

// One filter and mipmapping setting over the animation.
struct ShimmerRow {
    TextureFilter filter = TextureFilter::Point;
    bool mipmapping = true;
    ShimmerFigures figures;
    std::vector<Image> frames;  // the tube without the overlay at each phase, as measured
};

using FilterSetting = std::pair<TextureFilter, bool>;  // the filter, mipmapping

}  // namespace judge
