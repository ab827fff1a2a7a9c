// The report page's texture-filtering section: the ideal frame, each
// device's filtered frames and their differences from the ideal, the error
// table, sharpness and extra-detail bars, and the level-of-detail plots.
#pragma once

#include <string>
#include <vector>

#include "judge/filter_series.h"
#include "judge/float_image.h"
#include "judge/lod_map.h"

namespace judge {

struct LevelFindings {
    int filter = 1;
    LevelRings rings;
};

struct DeviceTextureFindings {
    Device device = Device::Hal;
    std::vector<FilterRow> filters;
    std::vector<LevelFindings> levels;
};

std::string IdealFileName();
std::string FilterFrameFileName(Device device, int filter, bool mipmapping);
std::string FilterDifferenceFileName(Device device, int filter, bool mipmapping);

// Per channel 128 + factor (frame - ideal), held to 0 .. 255.
Image AmplifiedDifference(const Image& frame, const FloatImage& ideal, int factor);

std::string FilterSection(const std::vector<DeviceTextureFindings>& devices);

}  // namespace judge
