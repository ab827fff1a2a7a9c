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

std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// The blend factor for one channel (shift selects it) in 0 .. 255.
std::uint32_t Factor(DWORD blend, std::uint32_t src, std::uint32_t dst, int shift) {
    switch (blend) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 255;
        case D3DBLEND_SRCCOLOR: return Channel(src, shift);
        case D3DBLEND_INVSRCCOLOR: return 255 - Channel(src, shift);
        case D3DBLEND_SRCALPHA: return src >> 24;
        case D3DBLEND_INVSRCALPHA: return 255 - (src >> 24);
        case D3DBLEND_DESTALPHA: return dst >> 24;
        case D3DBLEND_INVDESTALPHA: return 255 - (dst >> 24);
        case D3DBLEND_DESTCOLOR: return Channel(dst, shift);
        case D3DBLEND_INVDESTCOLOR: return 255 - Channel(dst, shift);
        default: return 255;
    }
}

}  // namespace

PixelPipeline::PixelPipeline(const PipelineState& state, bool targetHasDepth, bool targetHasAlpha) {
    const DWORD* rs = state.renderStates;
    depthTest = targetHasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    depthWrite = depthTest && rs[D3DRS_ZWRITEENABLE] != 0;
    depthFunc = rs[D3DRS_ZFUNC];

    fogMode = rs[D3DRS_FOGENABLE] ? rs[D3DRS_FOGTABLEMODE] : D3DFOG_NONE;
    fogDensity = StateFloat(state, D3DRS_FOGDENSITY);
    fogStart = StateFloat(state, D3DRS_FOGSTART);
    fogEnd = StateFloat(state, D3DRS_FOGEND);
    const DWORD fc = rs[D3DRS_FOGCOLOR];
    fogColor = {static_cast<float>((fc >> 16) & 0xFF) / 255.0f, static_cast<float>((fc >> 8) & 0xFF) / 255.0f,
                static_cast<float>(fc & 0xFF) / 255.0f, 1.0f};

    alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    alphaFunc = rs[D3DRS_ALPHAFUNC];
    alphaRef = rs[D3DRS_ALPHAREF] & 0xFF;

    blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    srcBlend = rs[D3DRS_SRCBLEND];
    destBlend = rs[D3DRS_DESTBLEND];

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
    return {f * c.r + (1 - f) * p.fogColor.r, f * c.g + (1 - f) * p.fogColor.g, f * c.b + (1 - f) * p.fogColor.b,
            c.a};
}

std::uint32_t PackColor(const Color& c) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

std::uint32_t Blend(const PixelPipeline& p, std::uint32_t src, std::uint32_t dst) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t v = Channel(src, shift) * Factor(p.srcBlend, src, dst, shift) +
                                Channel(dst, shift) * Factor(p.destBlend, src, dst, shift);
        out |= std::min<std::uint32_t>((v + 127) / 255, 255) << shift;
    }
    return out;
}

}  // namespace d3d9::ref
