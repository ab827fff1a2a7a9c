// A small run as compare reads it: one device, an edge row, a pattern, a
// filter row and a level row, written as the program writes results.
#pragma once

#include <string>

#include "judge/output/results.h"
#include "judge/output/results_json.h"

namespace judgetest {

// Builds one small Results value by hand, and SmallRunText turns it into the JSON that the reading
// and compare tests start from. Those tests find a piece of that text, such as "pixels": 41170,
// and replace it, so a changed number or name here must be changed in their search strings too.
// The figures need not agree with any real measurement.
inline judge::Results SmallRun() {
    judge::Results results;
    results.command = "report";
    results.machine = {"serrivue-judge", "2.3", "0123456789abcdef", "AVX2", "Test CPU", 2, "Test OS", "Linux 6 x86_64",
                       "2026-12-17T01:00:00Z"};
    results.settings.width = 800;
    results.settings.height = 600;
    results.settings.phase = 0.0;
    results.settings.sampleCounts = {4};
    results.settings.idealSamplesPerAxis = 8;
    results.settings.levelFilters = {judge::TextureFilter::Linear};
    judge::DeviceResults device;
    device.device = judge::Device::Ref;
    device.adapter = {"Serrivue reference rasterizer", "Test", "OpenGL 4.5", 0x10de, std::nullopt};
    device.maxAnisotropy = 16;
    judge::EdgeRow edge;
    edge.samples = 4;
    edge.figures.pixels = 41170;
    edge.figures.error = {0.05, 0.125};
    edge.figures.levels = 5;
    edge.limit = {0.04, 0.08};
    device.fan.edges.push_back(edge);
    judge::PatternResult pattern;
    pattern.samples = 4;
    pattern.found = {{6, 2, 1}, {14, 6, 1}};
    device.fan.patterns.push_back(pattern);
    judge::FilterRow filter;
    filter.filter = judge::TextureFilter::Point;
    filter.figures.meanAbsolute = {13.0, {10.0, 20.0, 30.0}};
    filter.figures.rms = {14.0, {11.0, 21.0, 31.0}};
    filter.figures.pixels = {242688, 12728, 2045};
    filter.figures.sharpness = 1.25;
    filter.figures.extraDetail = 0.5;
    device.texture.filters.push_back(filter);
    judge::LevelFindings level{judge::TextureFilter::Linear, {}, 274167};
    level.rings.meanDeviation = 0.125;
    level.rings.largestDeviation = 0.5;
    level.rings.angleOfLargest = 0.25;
    // One ring goes into shown and one into asked, because the reader refuses a level whose two
    // lists differ in length. Each ring has kAngleBins values, matching the angle_bins figure that
    // the reader checks.
    level.rings.shown.push_back(std::vector<double>(judge::kAngleBins, 0.25));
    level.rings.asked.push_back(std::vector<double>(judge::kAngleBins, 0.5));
    device.texture.levels.push_back(level);
    results.devices.push_back(device);
    return results;
}

// Goes through the program's own writer, so the tests read the format as it is really written.
inline std::string SmallRunText() { return judge::ResultsJson(SmallRun()); }

}  // namespace judgetest
