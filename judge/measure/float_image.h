// A picture of averaged colours: three floats per pixel (red, green, blue on
// the 0..255 scale of the stored bytes), top row first.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "judge/measure/image.h"

namespace judge {

struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> channels;  // r, g, b of each pixel in turn

    FloatImage() = default;
    FloatImage(int w, int h)
        : width(w), height(h), channels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0.0f) {}

    bool Empty() const { return width == 0 || height == 0; }
    float* At(int x, int y) { return &channels[Index(x, y)]; }
    const float* At(int x, int y) const { return &channels[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

inline FloatImage ToFloat(const Image& image) {
    FloatImage result(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.At(x, y);
            float* out = result.At(x, y);
            out[0] = static_cast<float>(RedOf(pixel));
            out[1] = static_cast<float>(GreenOf(pixel));
            out[2] = static_cast<float>(BlueOf(pixel));
        }
    }
    return result;
}

// Each channel rounded to the nearest byte.
Image Rounded(const FloatImage& image);

}  // namespace judge
