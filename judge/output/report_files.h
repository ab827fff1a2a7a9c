// The picture files beside the report page, written into its folder; each
// returns false after one line on standard error says what failed.
#pragma once

#include <filesystem>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/motion_frames.h"
#include "judge/output/findings.h"

namespace judge {

// The sample patterns, the fan's magnified crops and, with both devices, their differences.
bool WriteFanPictures(const std::filesystem::path& folder, const std::vector<DeviceFindings>& devices,
                      const std::vector<int>& counts);

// The ideal, each filter's frame and its amplified difference from the ideal.
bool WriteTexturePictures(const std::filesystem::path& folder, const FloatImage& ideal,
                          const std::vector<DeviceTextureFindings>& devices);

// The animated crops of the motion section, one per fan region and count and one per tube setting.
bool WriteMotionPictures(const std::filesystem::path& folder, Device device, const DeviceMotionFindings& motion,
                         const MotionCrops& crops);

}  // namespace judge
