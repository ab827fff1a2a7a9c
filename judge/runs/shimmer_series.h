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
#include "judge/runs/motion_phase.h"
#include "judge/runs/tube_ideal.h"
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

// Each filter, mipmapping off then on, in the order the filters table uses.
std::vector<FilterSetting> AllFilterSettings();

// Each setting's frames, in order, once measured.
using ShimmerFramesSeen = std::function<void(const FilterSetting& setting, const std::vector<Image>& frames)>;

// The tube at each phase with each setting, as the viewer draws it with the
// animation on (one sample, no overlay), measured over its inner pixels (as
// the filters table takes them, the overlay's rows left out) against
// `ideals`, one per phase. Empty when a frame could not be drawn or the
// ideals do not fit; `reason` then says why. A progress line per frame.
// With `framesSeen`, each setting's frames go there and the rows keep none:
// a device's six settings of 32 frames would hold hundreds of megabytes.
std::vector<ShimmerRow> MeasureShimmerSeries(Renderer& renderer, const std::vector<double>& phases,
                                             const std::vector<FloatImage>& ideals,
                                             const std::vector<FilterSetting>& settings, const Progress& progress,
                                             std::string& reason, const ShimmerFramesSeen& framesSeen = nullptr);

}  // namespace judge
