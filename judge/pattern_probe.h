// The probe frame drawn on a device and read back into sample positions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/gl_sample_positions.h"
#include "judge/pattern.h"
#include "judge/render.h"

namespace judge {

struct PatternResult {
    int samples = 1;
    bool refused = false;
    std::vector<SamplePoint> found;
    // HAL only: the positions the GL implementation reports, where it does.
    std::optional<std::vector<SamplePoint>> reported;
};

// Nullopt when the probe could not be drawn.
std::optional<PatternResult> MeasurePattern(Renderer& renderer, int samples);

// Positions, grid and (on HAL) the comparison, as the pattern command prints them.
std::string FormatPattern(Device device, const PatternResult& result);

}  // namespace judge
