// The tables the edges, filters and pattern commands print.
#pragma once

#include <string>
#include <vector>

#include "judge/measure/edges.h"
#include "judge/measure/filters.h"
#include "judge/measure/pattern.h"
#include "judge/seam/device.h"

namespace judge {

std::string FormatEdgeTable(Device device, const std::vector<EdgeRow>& rows);

std::string FormatFilterTable(Device device, const std::vector<FilterRow>& rows);

// Positions, grid and (on HAL) the comparison.
std::string FormatPattern(Device device, const PatternResult& result);

}  // namespace judge
