// Sets the fixed GL state of a draw from the Direct3D render states: the
// rasterizer's (viewport, depth range, culling, fill mode, multisampling) and
// the output merger's (depth test, blending, colour write mask).
#pragma once

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"
#include "d3d9/hal/render_targets.h"

namespace d3d9::hal {

// Where a Direct3D viewport goes in GL. GL clips at the edges of its
// viewport; were that the Direct3D viewport itself, with Direct3D's pixel
// centres on GL's, its left and top edges would pass exactly through pixel
// centres, and whether the first column and row are drawn would be each GL
// driver's own tie-break. So the GL viewport starts one pixel further left
// and up (a pixel wider and taller where the driver allows), positions are
// mapped into it, and a scissor keeps the drawing inside the Direct3D viewport.
//
// Direct3D's pixel centres lie on integers, GL's half a pixel further right
// and down. Positions move by a little less than that half (2/256 pixel less
// across, 1/256 less down: whole steps of the 8-bit sub-pixel grid), so an
// edge through a Direct3D pixel centre passes just left of or above GL's
// centre and the tie is not left to the driver: the pixel lies right of a
// left edge or below a top edge (drawn), and right of a right edge or below
// a bottom edge (not drawn), which is Direct3D's top-left rule; so for a
// multisample position on an edge. The two steps differ so that no common
// edge (vertical, horizontal, diagonal) runs along the move and keeps its
// tie; one running 2 across for 1 down does. The price: an edge that passes
// within about 1/128 pixel of a centre may take it the other way, and
// attributes are read that far off their Direct3D place (a texel-exact quad
// stays texel-exact).
constexpr double kPixelCentreOffsetX = 126.0 / 256.0;
constexpr double kPixelCentreOffsetY = 127.0 / 256.0;

struct GlViewport {
    GLint x, y;
    GLsizei width, height;
    // Clip coordinates go from Direct3D's to GL's as x' = x * scale + w * offset
    // (y negated by its scale, since rows are stored top first).
    GLfloat scale[2];
    GLfloat offset[2];
};
GlViewport MapViewport(const D3DVIEWPORT9& viewport, int maxWidth, int maxHeight);

void ApplyRasterizerState(const GlFunctions& gl, const PipelineState& state, const GlViewport& glViewport,
                          bool pretransformed);
void ApplyOutputState(const GlFunctions& gl, const PipelineState& state, const RenderTargets& targets);

}  // namespace d3d9::hal
