// What happens to a pixel after coverage: the depth test's settings, table
// fog, the alpha test, alpha blending and the colour write mask, read from the
// render states once per draw.
#pragma once

#include <algorithm>
#include <cstdint>

#include "d3d9/backend.h"
#include "d3d9/ref/color.h"

namespace d3d9::ref {

struct PixelPipeline {
    bool depthTest;
    bool depthWrite;
    std::uint32_t depthPasses;  // ComparisonBits of D3DRS_ZFUNC

    DWORD fogMode;  // D3DFOG_NONE unless table fog is on
    // The fog distance is the pixel's depth (0 to 1) when the projection is
    // affine, its eye-space w otherwise.
    bool fogFromDepth;
    float fogDensity, fogStart, fogEnd;
    Color fogColor;
    // The attribute holding a fog factor decided per vertex; -1 without one.
    int vertexFogAttribute;

    bool alphaTest;
    std::uint32_t alphaPasses;  // ComparisonBits of D3DRS_ALPHAFUNC
    std::uint32_t alphaRef;

    bool blend;
    DWORD srcBlend;
    DWORD destBlend;
    // Blending an opaque source gives the source back exactly (source-alpha
    // blending: (src * 255 + dst * 0 + 127) / 255 = src), so it can be skipped.
    bool opaqueSourceReplaces;
    std::uint32_t writeMask;  // bits of the A8R8G8B8 word that are written
    // Bits every sample holds whatever is drawn: the alpha of a target without
    // alpha is always opaque. With them, a sample can often be written without
    // reading it first.
    std::uint32_t fixedBits;
    std::uint32_t keepMask;  // bits of the old sample that stay

    PixelPipeline(const PipelineState& state, bool targetHasDepth, bool targetHasAlpha);
};

// The depth and alpha tests' comparison function as three bits: passes when less (bit 0), equal
// (bit 1), greater (bit 2).
inline std::uint32_t ComparisonBits(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER: return 0;
        case D3DCMP_LESS: return 1;
        case D3DCMP_EQUAL: return 2;
        case D3DCMP_LESSEQUAL: return 3;
        case D3DCMP_GREATER: return 4;
        case D3DCMP_NOTEQUAL: return 5;
        case D3DCMP_GREATEREQUAL: return 6;
        default: return 7;
    }
}

inline bool Passes(std::uint32_t comparisonBits, std::uint32_t value, std::uint32_t reference) {
    const int order = (value > reference) - (value < reference);  // -1, 0, 1
    return (comparisonBits >> (order + 1)) & 1;
}

// True when the projection keeps w at 1 (its last column is 0, 0, 0, 1): then
// table fog goes by depth, as drivers do.
bool IsAffineProjection(const D3DMATRIX& projection);

}  // namespace d3d9::ref
