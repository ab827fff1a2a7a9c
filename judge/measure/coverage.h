// Exact coverage: the area of each pixel square that each triangle covers,
// found by clipping the square against the triangle's three edges. Pixel
// (x, y) is the square from x - 0.5 to x + 0.5 and y - 0.5 to y + 0.5, as
// Direct3D puts pixel centres on integer coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "judge/measure/triangle.h"

namespace judge {

// Area of pixel (x, y) inside the triangle, 0 to 1, whatever its winding.
double PixelArea(const Triangle& triangle, int x, int y);

struct CoverageMap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> touching;  // triangles that cover any of the pixel (saturates at 255)
    std::vector<std::int32_t> triangle;  // the last of them, -1 for none
    std::vector<double> area;            // that triangle's area of the pixel

    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    // Exactly one triangle covers part, and not all, of the pixel.
    bool PartlyCoveredByOne(int x, int y) const;
};

// Every pixel of a width x height picture against every triangle.
CoverageMap ExactCoverage(const std::vector<Triangle>& triangles, int width, int height);

}  // namespace judge
