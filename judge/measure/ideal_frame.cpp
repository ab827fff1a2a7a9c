/*
 * Averages frames drawn at evenly spread offsets within a pixel, and turns averaged pictures back
 * into bytes. AverageOverPixelSquares asks the callback for one frame per offset and adds each to
 * a FrameAverage, so only the running sums and the current frame are held at a time.
 */
#include "judge/measure/ideal_frame.h"

#include <cmath>

namespace judge {

Image Rounded(const FloatImage& image) {
    Image result(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float* in = image.At(x, y);
            // Halves round away from zero. Channels must lie within 0 to 255, since Rgb does not
            // mask them.
            result.At(x, y) = Rgb(static_cast<int>(std::lround(in[0])), static_cast<int>(std::lround(in[1])),
                                  static_cast<int>(std::lround(in[2])));
        }
    }
    return result;
}

std::vector<SubpixelOffset> EvenOffsets(int perAxis) {
    std::vector<SubpixelOffset> offsets;
    for (int j = 0; j < perAxis; ++j) {
        for (int i = 0; i < perAxis; ++i) {
            // Two per axis give -0.25 and 0.25; one gives 0, the pixel centre.
            offsets.push_back(SubpixelOffset{(i + 0.5) / perAxis - 0.5, (j + 0.5) / perAxis - 0.5});
        }
    }
    return offsets;
}

bool FrameAverage::Add(const Image& frame) {
    // The first frame sets the size that later ones must match.
    if (count_ == 0) {
        width_ = frame.width;
        height_ = frame.height;
        sums_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0.0);
    } else if (frame.width != width_ || frame.height != height_) {
        return false;
    }
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint32_t pixel = frame.pixels[i];
        sums_[3 * i] += RedOf(pixel);
        sums_[3 * i + 1] += GreenOf(pixel);
        sums_[3 * i + 2] += BlueOf(pixel);
    }
    ++count_;
    return true;
}

FloatImage FrameAverage::Mean() const {
    FloatImage mean(width_, height_);
    if (count_ == 0) return mean;
    for (std::size_t i = 0; i < sums_.size(); ++i) mean.channels[i] = static_cast<float>(sums_[i] / count_);
    return mean;
}

FloatImage AverageOverPixelSquares(const OffsetFrame& draw, int perAxis) {
    FrameAverage average;
    for (const SubpixelOffset& offset : EvenOffsets(perAxis)) {
        const Image frame = draw(offset);
        // One failed or odd-sized frame drops the whole average, as a missing offset would pull
        // the mean to one side.
        if (frame.Empty() || !average.Add(frame)) return FloatImage();
    }
    return average.Mean();
}

}  // namespace judge
