/*
 * Digests the render states once into the flags, constants and masks of a pixel pipeline. What the
 * target lacks overrides the states: without depth there is no depth test, and without alpha the
 * alpha byte is fixed.
 */
#include "d3d9/ref/pixel_pipeline.h"

#include "d3d9/ref/fog_factor.h"
#include "d3d9/ref/vertex_processing.h"

#include <cmath>
#include <cstring>

namespace d3d9::ref {

PixelPipeline::PixelPipeline(const PipelineState& state, bool targetHasDepth, bool targetHasAlpha) {
    const DWORD* rs = state.renderStates;
    depthTest = targetHasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    // Depth is written only while the depth test is on, whatever the write state says.
    depthWrite = depthTest && rs[D3DRS_ZWRITEENABLE] != 0;
    depthPasses = ComparisonBits(rs[D3DRS_ZFUNC]);

    fogMode = rs[D3DRS_FOGENABLE] ? rs[D3DRS_FOGTABLEMODE] : D3DFOG_NONE;
    // A table mode that names no formula is no table fog.
    if (!IsFogFormula(fogMode)) fogMode = D3DFOG_NONE;
    // An affine projection leaves w at 1 everywhere, so w cannot tell near from far.
    fogFromDepth = IsAffineProjection(state.projection);
    fogDensity = StateFloat(state, D3DRS_FOGDENSITY);
    fogStart = StateFloat(state, D3DRS_FOGSTART);
    fogEnd = StateFloat(state, D3DRS_FOGEND);
    const DWORD fc = rs[D3DRS_FOGCOLOR];
    fogColor = UnpackColor(fc | 0xFF000000u);
    const VertexFog vertexFog = VertexFogOf(state, LayoutOf(state.fvf));
    vertexFogAttribute = vertexFog.on ? vertexFog.attribute : -1;

    alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    alphaPasses = ComparisonBits(rs[D3DRS_ALPHAFUNC]);
    alphaRef = rs[D3DRS_ALPHAREF] & 0xFF;

    blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    srcBlend = rs[D3DRS_SRCBLEND];
    destBlend = rs[D3DRS_DESTBLEND];
    // With source alpha 1 both pairs reduce to the source: source * 1 + target * 0.
    opaqueSourceReplaces = (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA) ||
                           (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO);

    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    writeMask = ((mask & D3DCOLORWRITEENABLE_RED) ? 0x00FF0000u : 0) |
                ((mask & D3DCOLORWRITEENABLE_GREEN) ? 0x0000FF00u : 0) |
                ((mask & D3DCOLORWRITEENABLE_BLUE) ? 0x000000FFu : 0) |
                // A target without alpha keeps its alpha opaque.
                ((mask & D3DCOLORWRITEENABLE_ALPHA) && targetHasAlpha ? 0xFF000000u : 0);
    fixedBits = targetHasAlpha ? 0 : 0xFF000000u;
    // The three masks split the word without overlap. Red alone on a target with alpha gives
    // writeMask 0x00FF0000, fixedBits 0 and keepMask 0xFF00FFFF.
    keepMask = ~(writeMask | fixedBits);
}

// With row vectors the fourth column yields w, so (0, 0, 0, 1) there gives w = 1 for every point.
// The comparison is exact: 0.9999 in the corner fails.
bool IsAffineProjection(const D3DMATRIX& projection) {
    return projection.m[0][3] == 0.0f && projection.m[1][3] == 0.0f && projection.m[2][3] == 0.0f &&
           projection.m[3][3] == 1.0f;
}

}  // namespace d3d9::ref
