// Where the samples of a multisampled pixel lie.
#pragma once

#include <cstdint>

#include "d3d9/d3d9.h"

namespace d3d9::ref {

constexpr UINT kMaxSamples = 16;

// A position in sixteenths of a pixel from the pixel's top-left corner: the
// pixel whose centre is (x, y) samples at (x - 0.5 + sx / 16, y - 0.5 + sy / 16).
struct SamplePosition {
    std::uint8_t sx;
    std::uint8_t sy;
};

struct SamplePattern {
    UINT count;
    SamplePosition positions[kMaxSamples];
};

// Samples stored per pixel for a multisample type: 1 for D3DMULTISAMPLE_NONE.
UINT SamplesPerPixel(D3DMULTISAMPLE_TYPE type);

// The pattern for 1 to 16 samples per pixel (1 is the pixel centre).
const SamplePattern& SamplePatternFor(UINT samplesPerPixel);

}  // namespace d3d9::ref
