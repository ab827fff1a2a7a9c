// A screen-space triangle as the device receives it: positions in back-buffer
// pixels (pixel centres on integers, y down) and a 0x00RRGGBB colour per corner.
#pragma once

#include <array>
#include <cstdint>

namespace judge {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Triangle {
    std::array<Point, 3> corners{};
    std::array<std::uint32_t, 3> colours{};
};

}  // namespace judge
