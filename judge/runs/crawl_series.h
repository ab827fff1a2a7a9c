// The fan drawn over consecutive frames of the animation, as the viewer draws
// them with the animation on, at each sample count on one device; its edge
// crawl measured against the exact coverage of each frame's own geometry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "judge/measure/crawl.h"
#include "judge/runs/edge_series.h"
#include "judge/seam/render.h"

namespace judge {

// Each frame drawn, as measured: the report animates pieces of them.
using FrameSeen = std::function<void(int samples, int frame, const Image& image)>;

// `frames` frames (kFewestMotionFrames to kMostMotionFrames) at phases 0,
// speed, 2 speed, ... (MotionPhase), overlay off; one row per count, in
// order. Each frame's exact coverage is worked out once and shared by the
// counts. A count the device refuses on the first frame is a refused row.
// `progress`, when set, hears of each frame drawn. Empty when a frame could
// not be drawn; `reason` then says why.
std::vector<CrawlRow> MeasureCrawlSeries(Renderer& renderer, const std::vector<int>& counts, int frames,
                                         double speed, const Progress& progress, std::string& reason,
                                         const FrameSeen& frameSeen = nullptr);

}  // namespace judge
