#include "d3d9/ref/pixel_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9::ref {

namespace {

float StateFloat(const PipelineState& state, DWORD rs) {
    float f;
    std::memcpy(&f, &state.renderStates[rs], sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

}  // namespace

PixelPipeline::PixelPipeline(const PipelineState& state, bool targetHasDepth, bool targetHasAlpha) {
    const DWORD* rs = state.renderStates;
    depthTest = targetHasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    depthWrite = depthTest && rs[D3DRS_ZWRITEENABLE] != 0;
    depthPasses = ComparisonBits(rs[D3DRS_ZFUNC]);

    fogMode = rs[D3DRS_FOGENABLE] ? rs[D3DRS_FOGTABLEMODE] : D3DFOG_NONE;
    fogDensity = StateFloat(state, D3DRS_FOGDENSITY);
    fogStart = StateFloat(state, D3DRS_FOGSTART);
    fogEnd = StateFloat(state, D3DRS_FOGEND);
    const DWORD fc = rs[D3DRS_FOGCOLOR];
    fogColor = UnpackColor(fc | 0xFF000000u);

    alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    alphaPasses = ComparisonBits(rs[D3DRS_ALPHAFUNC]);
    alphaRef = rs[D3DRS_ALPHAREF] & 0xFF;

    blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    srcBlend = rs[D3DRS_SRCBLEND];
    destBlend = rs[D3DRS_DESTBLEND];
    opaqueSourceReplaces = (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA) ||
                           (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO);

    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    writeMask = ((mask & D3DCOLORWRITEENABLE_RED) ? 0x00FF0000u : 0) |
                ((mask & D3DCOLORWRITEENABLE_GREEN) ? 0x0000FF00u : 0) |
                ((mask & D3DCOLORWRITEENABLE_BLUE) ? 0x000000FFu : 0) |
                // A target without alpha keeps its alpha opaque.
                ((mask & D3DCOLORWRITEENABLE_ALPHA) && targetHasAlpha ? 0xFF000000u : 0);
}

Color ApplyFog(const PixelPipeline& p, const Color& c, float w) {
    float f;
    switch (p.fogMode) {
        case D3DFOG_EXP: f = std::exp(-p.fogDensity * w); break;
        case D3DFOG_EXP2: f = std::exp(-(p.fogDensity * w) * (p.fogDensity * w)); break;
        case D3DFOG_LINEAR:
            f = p.fogEnd != p.fogStart ? (p.fogEnd - w) / (p.fogEnd - p.fogStart) : 1.0f;
            break;
        default: return c;
    }
    f = std::clamp(f, 0.0f, 1.0f);
    // Fog leaves alpha alone.
    const __m128 factor = _mm_setr_ps(f, f, f, 1.0f);
    const __m128 fog = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), factor), p.fogColor.v);
    return {_mm_add_ps(_mm_mul_ps(factor, c.v), fog)};
}

}  // namespace d3d9::ref
