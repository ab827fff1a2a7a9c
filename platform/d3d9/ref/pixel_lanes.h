// Four pixels of a row shaded together, one per SSE lane. Every value is
// worked out with the same single-precision operations, in the same order,
// as for one pixel alone, so a pixel's colour does not depend on its
// neighbours in the group.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "d3d9/ref/color.h"

namespace d3d9::ref {

constexpr int kLanes = 4;

// The channels of four colours, floats in [0, 1] (or 0 .. 255 where a
// function says so).
struct ColorLanes {
    __m128 b, g, r, a;
};

// A texture coordinate set at four pixels and its derivatives on screen.
struct TexCoordLanes {
    __m128 u, v;
    __m128 dudx, dvdx, dudy, dvdy;
};

inline ColorLanes SplatColor(float r, float g, float b, float a) {
    return {_mm_set1_ps(b), _mm_set1_ps(g), _mm_set1_ps(r), _mm_set1_ps(a)};
}

// The same colour in every lane.
inline ColorLanes Splat(const Color& c) {
    return {_mm_shuffle_ps(c.v, c.v, 0x00), _mm_shuffle_ps(c.v, c.v, 0x55), _mm_shuffle_ps(c.v, c.v, 0xAA),
            _mm_shuffle_ps(c.v, c.v, 0xFF)};
}

// The bytes of four A8R8G8B8 words as floats 0 .. 255.
inline ColorLanes UnpackWords(__m128i words) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    return {_mm_cvtepi32_ps(_mm_and_si128(words, byte)),
            _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(words, 8), byte)),
            _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(words, 16), byte)),
            _mm_cvtepi32_ps(_mm_srli_epi32(words, 24))};
}

// Each channel clamped to [0, 1] and rounded to the nearest of 256 steps,
// packed into four A8R8G8B8 words.
inline __m128i PackLanes(const ColorLanes& c) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    auto channel = [&](__m128 x) {
        const __m128 clamped = _mm_min_ps(_mm_max_ps(x, zero), one);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, scale), half));
    };
    return _mm_or_si128(_mm_or_si128(channel(c.b), _mm_slli_epi32(channel(c.g), 8)),
                        _mm_or_si128(_mm_slli_epi32(channel(c.r), 16), _mm_slli_epi32(channel(c.a), 24)));
}

// Floor of values well inside the int range, as int and as float.
inline __m128i FloorLanes(__m128 x, __m128& asFloat) {
    const __m128i truncated = _mm_cvttps_epi32(x);
    const __m128 t = _mm_cvtepi32_ps(truncated);
    const __m128 below = _mm_cmplt_ps(x, t);  // negative values with a fraction
    asFloat = _mm_sub_ps(t, _mm_and_ps(below, _mm_set1_ps(1.0f)));
    return _mm_add_epi32(truncated, _mm_castps_si128(below));  // all-ones lanes subtract one
}

// Lanes of mask taken from a, the others from b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

inline ColorLanes Select(__m128 mask, const ColorLanes& a, const ColorLanes& b) {
    return {Select(mask, a.b, b.b), Select(mask, a.g, b.g), Select(mask, a.r, b.r), Select(mask, a.a, b.a)};
}

// An all-ones lane for each set bit of the four-bit mask.
inline __m128 LaneMask(unsigned bits) {
    return _mm_castsi128_ps(_mm_setr_epi32((bits & 1) ? -1 : 0, (bits & 2) ? -1 : 0, (bits & 4) ? -1 : 0,
                                           (bits & 8) ? -1 : 0));
}

inline float Lane(__m128 v, int i) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return f[i];
}

}  // namespace d3d9::ref
