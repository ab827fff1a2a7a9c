// What happens to a pixel after coverage: the depth test's settings, table
// fog, the alpha test, alpha blending and the colour write mask, read from the
// render states once per draw.
#pragma once

#include <algorithm>
#include <cstdint>

#include "d3d9/backend.h"
#include "d3d9/ref/color.h"
#include "d3d9/ref/pixel_lanes.h"
#include "d3d9/ref/texture_sampler.h"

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

// Mixes the fog colour in by the fog factor at each lane's fog distance: the
// depth where fogFromDepth, else the eye-space w.
void ApplyFog(const PixelPipeline& p, FloatLanes depth, FloatLanes w, ColorLanes& c);
// Mixes the fog colour in by an interpolated fog factor (1: none, 0: all fog).
void ApplyFogFactor(const PixelPipeline& p, FloatLanes factor, ColorLanes& c);

namespace detail {

// The blend factor for each channel, as floats 0 .. 255 in the lanes of a colour.
inline __m128 BlendFactor(DWORD blend, __m128 src, __m128 dst) {
    const __m128 full = _mm_set1_ps(255.0f);
    switch (blend) {
        case D3DBLEND_ZERO: return _mm_setzero_ps();
        case D3DBLEND_SRCCOLOR: return src;
        case D3DBLEND_INVSRCCOLOR: return _mm_sub_ps(full, src);
        case D3DBLEND_SRCALPHA: return _mm_shuffle_ps(src, src, 0xFF);
        case D3DBLEND_INVSRCALPHA: return _mm_sub_ps(full, _mm_shuffle_ps(src, src, 0xFF));
        case D3DBLEND_DESTALPHA: return _mm_shuffle_ps(dst, dst, 0xFF);
        case D3DBLEND_INVDESTALPHA: return _mm_sub_ps(full, _mm_shuffle_ps(dst, dst, 0xFF));
        case D3DBLEND_DESTCOLOR: return dst;
        case D3DBLEND_INVDESTCOLOR: return _mm_sub_ps(full, dst);
        default: return full;  // D3DBLEND_ONE
    }
}

}  // namespace detail

// The blended A8R8G8B8 word for a source over one destination sample:
// per channel (src * srcFactor + dst * destFactor) / 255, rounded, saturated.
// The sums are whole numbers below 2^17 and the division is correctly
// rounded, so truncating gives the exact integer result.
inline std::uint32_t Blend(const PixelPipeline& p, std::uint32_t srcWord, std::uint32_t dstWord) {
    const __m128 src = UnpackBytes(srcWord), dst = UnpackBytes(dstWord);
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(src, detail::BlendFactor(p.srcBlend, src, dst)),
                                             _mm_mul_ps(dst, detail::BlendFactor(p.destBlend, src, dst))),
                                  _mm_set1_ps(127.0f));
    const __m128i result = _mm_cvttps_epi32(_mm_div_ps(sum, _mm_set1_ps(255.0f)));
    const __m128i words = _mm_packs_epi32(result, result);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

}  // namespace d3d9::ref
