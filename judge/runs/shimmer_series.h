// The tube over consecutive frames of the animation, drawn with each filter
// and mipmapping setting on one device and measured against the ideal frame
// of every phase.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/image.h"
#include "judge/measure/shimmer.h"
#include "judge/measure/texture_filter.h"
#include "judge/runs/edge_series.h"
#include "judge/runs/ideal_frames.h"
#include "judge/runs/motion_phase.h"
#include "judge/runs/tube_ideal.h"
#include "judge/runs/tube_phase_parts.h"
#include "judge/seam/render.h"

namespace judge {

// The ideal frame at every phase, from the cache where it is there; the
// reference device is opened once, only when some phase is not cached, and
// a phase met before reuses its frame. Empty when a frame failed, with
// `reason` set. A progress line per phase.
std::vector<FloatImage> TubeIdealsAt(const OpenReference& openReference, const std::vector<double>& phases,
                                     const Progress& progress, std::string& reason,
                                     int perAxis = kIdealSamplesPerAxis);

// The same on a reference device of its own, closed before it returns, so
// that the device to be measured is never open beside it: make the ideals
// first, then open that device.
std::vector<FloatImage> TubeIdealsAt(const std::vector<double>& phases, const Progress& progress,
                                     std::string& reason);

// The same kept on disk, one frame in memory at a time: what a run of any
// length uses. Empty when a frame failed, with `reason` set.
IdealFrames TubeIdealFramesAt(const std::vector<double>& phases, const Progress& progress, std::string& reason);

// Each filter, mipmapping off then on, in the order the filters table uses.
std::vector<FilterSetting> AllFilterSettings();

// Each setting's frames, one by one in order, as they are drawn.
using ShimmerFrameSeen = std::function<void(const FilterSetting& setting, std::size_t frame, const Image& image)>;

// The tube at each phase with each setting, as the viewer draws it with the
// animation on (one sample, no overlay), measured over its inner pixels (as
// the filters table takes them, the overlay's rows left out) against
// `ideals`, one per phase. Empty when a frame could not be drawn or the
// ideals do not fit; `reason` then says why. A progress line per frame.
// With `frameSeen`, each frame goes there and the rows keep none, and the
// series holds no more than three frames, their ideals and their pixels'
// parts (the rest of the parts wait on disk), whatever the frame count.
std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const IdealFrames& ideals, const std::vector<FilterSetting>& settings,
                                             const Progress& progress, std::string& reason,
                                             const ShimmerFrameSeen& frameSeen = nullptr);

// The same with the tube's parts at `phases` found (or being found) for this
// device's views beforehand, so that the device drew something else meanwhile.
std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const IdealFrames& ideals, const std::vector<FilterSetting>& settings,
                                             TubePhaseParts& parts, const Progress& progress, std::string& reason,
                                             const ShimmerFrameSeen& frameSeen = nullptr);

}  // namespace judge
