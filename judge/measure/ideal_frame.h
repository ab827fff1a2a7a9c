// The ideal picture of a textured scene: each pixel the average of the scene
// over the pixel's square, approximated by frames drawn with the projection
// shifted to an even grid of points inside the square.
#pragma once

#include <functional>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/image.h"

namespace judge {

struct SubpixelOffset {
    double x = 0.0;
    double y = 0.0;
};

// n x n offsets, each the centre of one cell of an n x n grid over the pixel
// square (-0.5 .. 0.5 on both axes).
std::vector<SubpixelOffset> EvenOffsets(int perAxis);

// Sums frames in the stored values' own scale and gives their mean.
class FrameAverage {
public:
    // False when the frame's size is not that of the frames before it.
    bool Add(const Image& frame);
    int Count() const { return count_; }
    FloatImage Mean() const;

private:
    int width_ = 0;
    int height_ = 0;
    int count_ = 0;
    std::vector<double> sums_;
};

// The mean of `draw` over EvenOffsets(perAxis); empty when a frame failed.
using OffsetFrame = std::function<Image(const SubpixelOffset&)>;
FloatImage AverageOverPixelSquares(const OffsetFrame& draw, int perAxis);

}  // namespace judge
