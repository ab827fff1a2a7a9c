#include "d3d9/hal/pipeline_state.h"

#include <algorithm>

namespace d3d9::hal {

GlViewport MapViewport(const D3DVIEWPORT9& viewport, int maxWidth, int maxHeight) {
    GlViewport g{};
    g.x = static_cast<GLint>(viewport.X) - 1;
    g.y = static_cast<GLint>(viewport.Y) - 1;
    const double width = viewport.Width, height = viewport.Height;
    const double glWidth = std::max(1.0, std::min(width + 1.0, static_cast<double>(std::max(maxWidth, 1))));
    const double glHeight = std::max(1.0, std::min(height + 1.0, static_cast<double>(std::max(maxHeight, 1))));
    g.width = static_cast<GLsizei>(glWidth);
    g.height = static_cast<GLsizei>(glHeight);
    // Direct3D's x (-1 .. 1 across the viewport, centres on integers) lands at
    // GL window X + (x + 1) / 2 * width + kPixelCentreOffsetX, just short of
    // the GL centre of the same pixel (and so for y).
    g.scale[0] = static_cast<GLfloat>(width / glWidth);
    g.offset[0] = static_cast<GLfloat>((width + 2.0 + 2.0 * kPixelCentreOffsetX - glWidth) / glWidth);
    g.scale[1] = static_cast<GLfloat>(-height / glHeight);
    g.offset[1] = static_cast<GLfloat>((height + 2.0 + 2.0 * kPixelCentreOffsetY - glHeight) / glHeight);
    return g;
}

void ApplyRasterizerState(const GlFunctions& gl, const PipelineState& state, const GlViewport& glViewport,
                          bool pretransformed) {
    const D3DVIEWPORT9& viewport = state.viewport;
    // Rows are stored top first, so the viewport's y needs no flip.
    gl.Viewport(glViewport.x, glViewport.y, glViewport.width, glViewport.height);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y), static_cast<GLsizei>(viewport.Width),
               static_cast<GLsizei>(viewport.Height));
    // Pre-transformed vertices carry their final depth. Drivers draw them
    // whatever their z, with the depth clamped to 0 .. 1: GL must not clip
    // them at the near and far planes.
    if (pretransformed) {
        gl.DepthRange(0.0, 1.0);
        gl.Enable(GL_DEPTH_CLAMP);
    } else {
        gl.DepthRange(viewport.MinZ, viewport.MaxZ);
        gl.Disable(GL_DEPTH_CLAMP);
    }

    // A triangle that runs clockwise on the Direct3D screen (y down) is
    // counter-clockwise in GL's window coordinates, which keep Direct3D's rows.
    gl.FrontFace(GL_CCW);
    switch (state.renderStates[D3DRS_CULLMODE]) {
        case D3DCULL_CW:
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
            break;
        default:
            gl.Disable(GL_CULL_FACE);
            break;
    }

    switch (state.renderStates[D3DRS_FILLMODE]) {
        case D3DFILL_POINT: gl.PolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
        case D3DFILL_WIREFRAME: gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
        default: gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }

    if (state.renderStates[D3DRS_MULTISAMPLEANTIALIAS]) {
        gl.Enable(GL_MULTISAMPLE);
    } else {
        gl.Disable(GL_MULTISAMPLE);
    }
}

}  // namespace d3d9::hal
