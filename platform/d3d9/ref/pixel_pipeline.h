// What happens to a pixel after coverage: the depth test's settings, table
// fog, the alpha test, alpha blending and the colour write mask, read from the
// render states once per draw.
#pragma once

#include <cstdint>

#include "d3d9/backend.h"
#include "d3d9/ref/texture_sampler.h"

namespace d3d9::ref {

struct PixelPipeline {
    bool depthTest;
    bool depthWrite;
    DWORD depthFunc;

    DWORD fogMode;  // D3DFOG_NONE unless table fog is on
    float fogDensity, fogStart, fogEnd;
    Color fogColor;

    bool alphaTest;
    DWORD alphaFunc;
    std::uint32_t alphaRef;

    bool blend;
    DWORD srcBlend;
    DWORD destBlend;
    std::uint32_t writeMask;  // bits of the A8R8G8B8 word that are written

    PixelPipeline(const PipelineState& state, bool targetHasDepth, bool targetHasAlpha);
};

// The comparison functions of the depth and alpha tests.
inline bool Compare(DWORD func, std::uint32_t value, std::uint32_t reference) {
    switch (func) {
        case D3DCMP_NEVER: return false;
        case D3DCMP_LESS: return value < reference;
        case D3DCMP_EQUAL: return value == reference;
        case D3DCMP_LESSEQUAL: return value <= reference;
        case D3DCMP_GREATER: return value > reference;
        case D3DCMP_NOTEQUAL: return value != reference;
        case D3DCMP_GREATEREQUAL: return value >= reference;
        default: return true;
    }
}

// Mixes the fog colour in by the fog factor at eye-space depth w.
Color ApplyFog(const PixelPipeline& p, const Color& c, float w);

// A colour in [0, 1] per channel as an A8R8G8B8 word, rounded to nearest.
std::uint32_t PackColor(const Color& c);

// The blended A8R8G8B8 word for a source over one destination sample.
std::uint32_t Blend(const PixelPipeline& p, std::uint32_t src, std::uint32_t dst);

}  // namespace d3d9::ref
