// Where one draw's triangles are rasterized: the target, the viewport inside
// it, the sample positions and the sample mask.
#pragma once

#include <cstdint>

#include "d3d9/ref/render_target.h"
#include "d3d9/ref/sample_patterns.h"

namespace d3d9::ref {

struct RasterTarget {
    RenderTarget* target;
    PixelRect scissor;         // the viewport inside the target
    SamplePattern pattern;     // where coverage and depth are taken
    std::uint32_t sampleMask;  // D3DRS_MULTISAMPLEMASK
};

}  // namespace d3d9::ref
