// The tube drawn with each filter, mipmapping on and off, on one device and
// measured against the ideal frame.
#pragma once

#include <string>
#include <vector>

#include "judge/filters.h"
#include "judge/float_image.h"
#include "judge/render.h"

namespace judge {

struct FilterRow {
    int filter = 0;  // 0 point, 1 linear, 2 anisotropic
    bool mipmapping = true;
    FilterFigures figures;
    Image frame;  // the tube without the overlay, as measured
};

const char* FilterName(int filter);

// Empty when a frame could not be drawn; `reason` then says why.
std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           std::string& reason);

// The table as the filters command prints it.
std::string FormatFilterTable(Device device, const std::vector<FilterRow>& rows);

}  // namespace judge
