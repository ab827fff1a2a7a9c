// What the report gathers from both devices, and the look-ups its page and
// plots share.
#pragma once

#include <vector>

#include "judge/measure/crawl.h"
#include "judge/measure/shimmer.h"
#include "judge/measure/edges.h"
#include "judge/measure/filters.h"
#include "judge/measure/lod_map.h"
#include "judge/measure/pattern.h"
#include "judge/seam/device.h"

namespace judge {

struct DeviceFindings {
    Device device = Device::Hal;
    std::vector<EdgeRow> edges;          // one per sample count, in order
    std::vector<PatternResult> patterns; // the same counts
};

struct LevelFindings {
    TextureFilter filter = TextureFilter::Linear;
    LevelRings rings;
    std::size_t pixels = 0;  // the tube pixels whose colour read as a level
};

struct DeviceTextureFindings {
    Device device = Device::Hal;
    std::vector<FilterRow> filters;
    std::vector<LevelFindings> levels;
};

// The animation over consecutive frames, one kind of rows per object.
struct DeviceMotionFindings {
    std::vector<CrawlRow> crawl;      // the fan's edge crawl: one row per sample count, in order
    std::vector<ShimmerRow> shimmer;  // the tube's shimmer: one row per filter and mipmapping

    bool Empty() const { return crawl.empty() && shimmer.empty(); }
};

// The row or pattern for a sample count; null where there is none.
const EdgeRow* RowFor(const DeviceFindings& findings, int samples);
const PatternResult* PatternFor(const DeviceFindings& findings, int samples);
// A row whose limit holds for the count: the limit depends on the count and
// the pixels only, which both devices share.
const EdgeRow* LimitRow(const std::vector<DeviceFindings>& devices, int samples);

// "point, mip on" and the like.
std::string ModeName(const FilterRow& row);
std::string ModeName(const ShimmerRow& row);

}  // namespace judge
