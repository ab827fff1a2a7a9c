// The resolved back buffer of a device as the program reads it
// (ReadBackBuffer of app/headless.h), in the tests' picture type.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"

namespace testsupport {

struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first, width per row

    std::uint32_t At(UINT x, UINT y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The back buffer's pixels with the top byte cleared; an empty image (width
// 0) when any step fails.
Image ReadBackBuffer(IDirect3DDevice9* device);

}  // namespace testsupport
