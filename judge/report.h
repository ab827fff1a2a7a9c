// The report page: figures and the names of the pictures beside it turned
// into one self-contained HTML page with inline SVG plots (no script, nothing
// fetched from elsewhere).
#pragma once

#include <string>
#include <vector>

#include "judge/edge_series.h"
#include "judge/filter_report.h"
#include "judge/image.h"
#include "judge/pattern_probe.h"

namespace judge {

struct DeviceFindings {
    Device device = Device::Hal;
    std::vector<EdgeRow> edges;         // one per sample count, in order
    std::vector<PatternResult> patterns; // the same counts
};

struct CropRegion {
    const char* name;  // what the crop shows
    int x, y, width, height;
};

// The crops of fan edges shown side by side for every mode.
const std::vector<CropRegion>& EdgeCrops();

// The picture files the page links to, named by device, count and region.
std::string CropFileName(Device device, int samples, const CropRegion& region);
std::string PatternFileName(Device device, int samples);
std::string DifferenceFileName(int samples);

// Nearest-neighbour magnification of a region.
Image MagnifiedCrop(const Image& frame, const CropRegion& region, int factor);

// Per channel, 128 + (hal - ref) held to 0 to 255: grey where both agree.
Image DifferenceImage(const Image& hal, const Image& ref);

struct DifferenceFigures {
    int differing = 0;        // pixels where any channel differs
    double meanAbsolute = 0;  // over all pixels and channels, in 8-bit steps
};
DifferenceFigures CompareFrames(const Image& hal, const Image& ref);

// Everything the page shows; the files named above must lie beside it.
// With `texture`, the texture-filtering section follows.
std::string ReportPage(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts,
                       const std::vector<DeviceTextureFindings>* texture = nullptr);

// The plot of mean coverage error against sample count, as an <svg> element.
std::string ErrorPlotSvg(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts);

}  // namespace judge
