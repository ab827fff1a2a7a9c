// The tables the edges, filters, pattern, lod and motion commands print.
#pragma once

#include <string>
#include <vector>

#include "judge/measure/crawl.h"
#include "judge/measure/shimmer.h"
#include "judge/measure/edges.h"
#include "judge/output/findings.h"
#include "judge/measure/filters.h"
#include "judge/measure/pattern.h"
#include "judge/seam/device.h"

namespace judge {

std::string FormatEdgeTable(Device device, const std::vector<EdgeRow>& rows);

// The fan's edge crawl over `frames` frames at `speed`, with the limit.
std::string FormatCrawlTable(Device device, const std::vector<CrawlRow>& rows, int frames, double speed);
// The tube's shimmer over `frames` frames at `speed`, against the ideal of every frame.
std::string FormatShimmerTable(Device device, const std::vector<ShimmerRow>& rows, int frames, double speed);

std::string FormatFilterTable(Device device, const std::vector<FilterRow>& rows);

// Positions, grid and (on HAL) the comparison.
std::string FormatPattern(Device device, const PatternResult& result);

// The level of detail's deviation from the rules, in one line.
std::string FormatLevels(Device device, const LevelFindings& level);

}  // namespace judge
