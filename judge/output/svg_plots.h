// The report's plots, each an <svg> element to set into a page.
#pragma once

#include <string>
#include <vector>

#include "judge/output/findings.h"

namespace judge {

// Mean coverage error against sample count, each device and the limit.
std::string ErrorPlotSvg(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts);

// One line of the error plot: (sample count, mean error) points.
struct PlotLine {
    std::string label;
    std::string colour;
    bool dashed = false;
    std::vector<std::pair<int, double>> points;
};
// The same plot with any lines (the limit among them, dashed), its vertical
// axis named `figure`.
std::string ErrorPlotSvg(const std::vector<PlotLine>& lines, const std::vector<int>& counts,
                         const std::string& figure = "mean coverage error");

// The fan's mean temporal error against the sample count on each device, and the limit.
struct DeviceCrawl {
    Device device = Device::Hal;
    const std::vector<CrawlRow>* rows = nullptr;
};
std::string CrawlPlotSvg(const std::vector<DeviceCrawl>& devices);

// Two bars per filter mode: the tube's mean temporal error and its flicker,
// each against the ideal's 0, with the figure written beside.
std::string ShimmerBarsSvg(Device device, const std::vector<ShimmerRow>& rows);

// A colour for the n-th line of a plot with several runs.
const char* SeriesColour(std::size_t index);

// The pixel square with its 1/16 grid and a dot per sample, as inline SVG.
std::string PatternSvg(const std::vector<SamplePoint>& points, const std::string& title);

// Two bars per filter mode: sharpness (1 is the ideal's detail) and extra detail.
std::string DetailBarsSvg(const DeviceTextureFindings& findings);

// The level rings as a polar plot: angle about the axis, radius the distance
// along the tube; shown levels solid, asked levels dashed.
std::string LevelRingsSvg(const LevelRings& rings, const std::string& title);

}  // namespace judge
