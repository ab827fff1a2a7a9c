// A decoded picture as the D3DX layer works on it: 32-bit ARGB words (alpha
// in the top byte, as D3DCOLOR), top row first, no padding between rows.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"

namespace d3dx {

struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // width * height words

    Image() = default;
    Image(UINT w, UINT h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0u) {}

    std::uint32_t& at(UINT x, UINT y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(UINT x, UINT y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Largest width or height the decoders accept; anything bigger is treated as
// a damaged file rather than an allocation to attempt.
constexpr UINT kMaxImageSide = 16384;

}  // namespace d3dx
