/*
 * Translates the depth, blend and colour-write render states of Direct3D into GL calls for one
 * draw. ApplyOutputState reads the state array, and two lookup functions turn Direct3D's compare
 * and blend constants into GL's. The render targets have a say too: without a depth buffer the
 * depth test stays off, and without writable alpha that channel is masked.
 */
#include "d3d9/hal/pipeline_state.h"

namespace d3d9::hal {

namespace {

GLenum CompareFunction(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        // Takes D3DCMP_ALWAYS and every value not listed above.
        default: return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        // Takes D3DBLEND_ONE and every value not listed above.
        default: return GL_ONE;
    }
}

}  // namespace

void ApplyOutputState(const GlFunctions& gl, const PipelineState& state, const RenderTargets& targets) {
    const DWORD* rs = state.renderStates;
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && targets.HasDepth()) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        // GL writes no depth while the test is disabled, so the compare function and depth mask
        // can keep their old values.
        gl.Disable(GL_DEPTH_TEST);
    }

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        gl.BlendEquation(GL_FUNC_ADD);
    } else {
        gl.Disable(GL_BLEND);
    }

    // An X8R8G8B8 back buffer keeps alpha at 1 (so DESTALPHA reads 1): its
    // alpha is never written.
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // With all four bits set and AlphaWritable false, red, green and blue are written and alpha is
    // not.
    gl.ColorMask((mask & D3DCOLORWRITEENABLE_RED) ? GL_TRUE : GL_FALSE,
                 (mask & D3DCOLORWRITEENABLE_GREEN) ? GL_TRUE : GL_FALSE,
                 (mask & D3DCOLORWRITEENABLE_BLUE) ? GL_TRUE : GL_FALSE,
                 (mask & D3DCOLORWRITEENABLE_ALPHA) && targets.AlphaWritable() ? GL_TRUE : GL_FALSE);
}

}  // namespace d3d9::hal
