// What the OpenGL implementation says about its sample positions
// (GL_SAMPLE_POSITION), for comparing with the positions found in pixels.
#pragma once

#include <optional>
#include <vector>

#include "judge/measure/pattern.h"

namespace judge {

struct ReportedPosition {
    double x = 0.0;  // fraction of a pixel from its left edge
    double y = 0.0;  // fraction of a pixel from the edge of the pixel's first row
};

// The positions of a framebuffer with this many samples, on a GL context of
// our own; nullopt where no context or no such framebuffer can be made, and
// for one sample, where GL reports nothing.
std::optional<std::vector<ReportedPosition>> QueryGlSamplePositions(int samples);

// On the 1/16 grid, ordered as FindSamplePositions orders. The adapter device
// stores rows top first in GL's row order, so GL's y is Direct3D's y.
std::vector<SamplePoint> OnSubPixelGrid(const std::vector<ReportedPosition>& positions);

}  // namespace judge
