// How far a filtered frame is from the ideal: colour errors over chosen
// pixels, split by where they lie on the tube, and how much of the ideal's
// fine detail the frame keeps or makes up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/image.h"
#include "judge/measure/texture_filter.h"
#include "judge/measure/tube_view.h"

namespace judge {

// Which pixels are measured: kLeftOut, or the part (0 near, 1 middle, 2 far).
constexpr std::int8_t kLeftOut = -1;
constexpr int kParts = 3;
using PixelParts = std::vector<std::int8_t>;

struct ErrorSplit {
    double all = 0.0;
    std::array<double, kParts> parts{};
};

struct FilterFigures {
    ErrorSplit meanAbsolute;  // per channel, on the stored 0..255 scale
    ErrorSplit rms;
    std::array<int, kParts> pixels{};
    // The frame's high-pass projected on the ideal's: 1 keeps the ideal's fine
    // detail, below 1 blurs it.
    double sharpness = 0.0;
    // What of the frame's high-pass the ideal lacks, as an RMS ratio to the
    // ideal's own high-pass: shimmering and aliasing.
    double extraDetail = 0.0;
};

// The tube's inner pixels by thirds of its length, leaving out `skipRows`.
PixelParts TubeParts(const std::vector<SurfacePoint>& surface, int width, int height,
                     const std::vector<bool>& skipRows);

// Rows where the two frames differ: the overlay's, given a frame with it and one without.
std::vector<bool> DifferingRows(const Image& a, const Image& b);

FilterFigures MeasureFilter(const Image& frame, const FloatImage& ideal, const PixelParts& parts);

// The ideal's fine detail (each channel less the mean of its 3 x 3
// neighbourhood, clamped at the border), worked out once for all the frames
// measured against one ideal.
struct IdealDetail {
    int width = 0;
    int height = 0;
    std::vector<double> fine;  // r, g, b of each pixel in turn
};
IdealDetail DetailOf(const FloatImage& ideal);

// The same figures with the ideal's detail given: `detail` is DetailOf(ideal).
FilterFigures MeasureFilter(const Image& frame, const FloatImage& ideal, const IdealDetail& detail,
                            const PixelParts& parts);

// One filter and mipmapping setting measured.
struct FilterRow {
    TextureFilter filter = TextureFilter::Point;
    bool mipmapping = true;
    FilterFigures figures;
    Image frame;  // the tube without the overlay, as measured
};


}  // namespace judge
