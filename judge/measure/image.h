// The one picture type of the judge: rows of 0x00RRGGBB words, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace judge {

// Holds its pixels by value, so copying an Image copies the whole picture. Code that changes width
// or height must also resize `pixels`, because At works out its index from width and checks no
// range.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Empty() const { return width == 0 || height == 0; }
    std::uint32_t& At(int x, int y) { return pixels[Index(x, y)]; }
    std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }

private:
    // Both factors are widened before multiplying, so a large picture does not overflow int. An x
    // equal to width lands on the next row's first pixel.
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

constexpr int RedOf(std::uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
constexpr int GreenOf(std::uint32_t pixel) { return static_cast<int>(pixel >> 8 & 0xFF); }
constexpr int BlueOf(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
// Each channel must be 0 to 255: a blue of 256 would set green's lowest bit.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

}  // namespace judge
