// The probe frame drawn on a device and read back into sample positions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/seam/gl_sample_positions.h"
#include "judge/measure/pattern.h"
#include "judge/seam/render.h"

namespace judge {

// Nullopt when the probe could not be drawn.
std::optional<PatternResult> MeasurePattern(Renderer& renderer, int samples);

}  // namespace judge
