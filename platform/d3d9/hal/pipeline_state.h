// Sets the fixed GL state of a draw from the Direct3D render states: the
// rasterizer's (viewport, depth range, culling, fill mode, multisampling) and
// the output merger's (depth test, blending, colour write mask).
#pragma once

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"
#include "d3d9/hal/render_targets.h"

namespace d3d9::hal {

void ApplyRasterizerState(const GlFunctions& gl, const PipelineState& state, bool pretransformed);
void ApplyOutputState(const GlFunctions& gl, const PipelineState& state, const RenderTargets& targets);

}  // namespace d3d9::hal
