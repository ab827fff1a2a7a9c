// The series the report measures on each open device besides the fan's:
// the texture filters with the level-of-detail map, and the motion of both
// objects with the crops its animations show.
#pragma once

#include <string>
#include <vector>

#include "judge/measure/crawl.h"
#include "judge/measure/crop.h"
#include "judge/measure/filters.h"
#include "judge/measure/float_image.h"
#include "judge/measure/lod_map.h"
#include "judge/measure/motion_frames.h"
#include "judge/measure/shimmer.h"
#include "judge/runs/ideal_frames.h"
#include "judge/runs/tube_phase_parts.h"
#include "judge/seam/render.h"

namespace judge {

struct FilterLevels {
    TextureFilter filter = TextureFilter::Linear;
    TubeLevels levels;
};

struct TextureSeries {
    std::vector<FilterRow> filters;
    std::vector<FilterLevels> levels;  // one per filter asked for, in order
};

// Every filter against `ideal` and the levels with each of `levelFilters`,
// all at `phase`; false with `reason` when a frame cannot be drawn.
bool MeasureTextureSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                          const std::vector<TextureFilter>& levelFilters, SurfaceOfView& surfaces,
                          TextureSeries& series, std::string& reason);

struct MotionSeries {
    std::vector<CrawlRow> crawl;      // one per count of `counts`
    std::vector<ShimmerRow> shimmer;  // one per filter and mipmapping
    MotionCrops crops;  // of every frame: the fan's at `fanRegions`, the tube's at `tubeRegion`
};

// The fan at each of `counts` and the tube with every filter over `phases`
// at the viewer's starting speed, the tube against `ideals`; `tubeParts` are
// kept for the next device's series, which finds them again only when it
// places the tube otherwise.
bool MeasureMotionSeries(Renderer& renderer, const std::vector<int>& counts, const std::vector<double>& phases,
                         const IdealFrames& ideals, const std::vector<CropRegion>& fanRegions,
                         const CropRegion& tubeRegion, TubePhaseParts& tubeParts, MotionSeries& series,
                         std::string& reason);

}  // namespace judge
