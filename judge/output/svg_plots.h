// The report's plots, each an <svg> element to set into a page.
#pragma once

#include <string>
#include <vector>

#include "judge/output/findings.h"

namespace judge {

// Mean coverage error against sample count, each device and the limit.
std::string ErrorPlotSvg(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts);

// Two bars per filter mode: sharpness (1 is the ideal's detail) and extra detail.
std::string DetailBarsSvg(const DeviceTextureFindings& findings);

// The level rings as a polar plot: angle about the axis, radius the distance
// along the tube; shown levels solid, asked levels dashed.
std::string LevelRingsSvg(const LevelRings& rings, const std::string& title);

}  // namespace judge
