// The tube drawn with the level-ramp texture on one device and its level of
// detail measured against the rules, by angle.
#pragma once

#include <optional>
#include <string>

#include "judge/measure/lod_map.h"
#include "judge/seam/render.h"

namespace judge {

// Nothing when the tube cannot be drawn; `reason` then says why.
std::optional<TubeLevels> MeasureTubeLevels(Renderer& renderer, double phase, TextureFilter filter,
                                             std::string& reason);
// The same with the tube's surface taken from `surfaces`.
std::optional<TubeLevels> MeasureTubeLevels(Renderer& renderer, double phase, TextureFilter filter,
                                             SurfaceOfView& surfaces, std::string& reason);

}  // namespace judge
