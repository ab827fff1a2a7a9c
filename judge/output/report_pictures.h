// The pictures beside the report page: their file names, the magnified
// crops of fan edges and the difference pictures.
#pragma once

#include <string>
#include <vector>

#include "judge/measure/crop.h"
#include "judge/measure/float_image.h"
#include "judge/measure/image.h"
#include "judge/measure/texture_filter.h"
#include "judge/seam/device.h"

namespace judge {

// The crops of fan edges shown side by side for every mode.
const std::vector<CropRegion>& EdgeCrops();

// The picture files the page links to, named by device, count and region.
std::string CropFileName(Device device, int samples, const CropRegion& region);
std::string PatternFileName(Device device, int samples);
std::string DifferenceFileName(int samples);
std::string IdealFileName();
std::string FilterFrameFileName(Device device, TextureFilter filter, bool mipmapping);
std::string FilterDifferenceFileName(Device device, TextureFilter filter, bool mipmapping);

// The animated crops of the motion section: the fan's regions of EdgeCrops
// at each count, and the tube's far part with each filter setting.
const CropRegion& TubeCrop();
std::string MotionCropFileName(Device device, int samples, const CropRegion& region);
std::string ShimmerCropFileName(Device device, TextureFilter filter, bool mipmapping);

// How much the HAL-minus-REF pictures amplify the difference: the devices
// mostly differ by a step or two, which 128 + 1 would hide in the grey.
constexpr int kDifferenceGain = 16;

// Per channel, 128 + gain (hal - ref) held to 0 to 255: grey where both agree.
Image DifferenceImage(const Image& hal, const Image& ref, int gain = kDifferenceGain);

struct DifferenceFigures {
    int differing = 0;        // pixels where any channel differs
    double meanAbsolute = 0;  // over all pixels and channels, in 8-bit steps
};
DifferenceFigures CompareFrames(const Image& hal, const Image& ref);

// Per channel 128 + factor (frame - ideal), held to 0 .. 255.
Image AmplifiedDifference(const Image& frame, const FloatImage& ideal, int factor);

}  // namespace judge
