// The tube drawn with the level-ramp texture on one device and its level of
// detail measured against the rules, by angle.
#pragma once

#include <optional>
#include <string>

#include "judge/lod_map.h"
#include "judge/render.h"

namespace judge {

struct TubeLevels {
    LevelRings rings;
    std::size_t pixels = 0;
};

// Nothing when the tube cannot be drawn; `reason` then says why.
std::optional<TubeLevels> MeasureTubeLevels(Renderer& renderer, double phase, int filter, std::string& reason);

}  // namespace judge
