// Colours inside the pixel pipeline: four floats in [0, 1] held in one vector
// register, lanes in the byte order of an A8R8G8B8 word in memory (blue,
// green, red, alpha), so that texels unpack without shuffling.
#pragma once

#include <cstdint>

// Shared by every set of kernels (kernels.h), so chosen by the processor alone.
#if defined(__x86_64__) || defined(__i386__)
#define SERRIVUE_COLOR_SSE2 1
#include <emmintrin.h>
#endif

namespace d3d9::ref {

#ifdef SERRIVUE_COLOR_SSE2
struct Color {
    __m128 v;
};

// The bytes of an A8R8G8B8 word as floats 0 .. 255.
inline __m128 UnpackBytes(std::uint32_t word) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(word));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

inline Color UnpackColor(std::uint32_t word) { return {_mm_mul_ps(UnpackBytes(word), _mm_set1_ps(1.0f / 255.0f))}; }

inline Color MakeColor(float r, float g, float b, float a) { return {_mm_setr_ps(b, g, r, a)}; }

inline float AlphaOf(const Color& c) { return _mm_cvtss_f32(_mm_shuffle_ps(c.v, c.v, 0xFF)); }

// Each channel clamped to [0, 1] and rounded to the nearest of 256 steps.
inline std::uint32_t PackColor(const Color& c) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(c.v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128i ints = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i words = _mm_packs_epi32(ints, ints);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

inline Color Mix(const Color& a, const Color& b, float t) {
    return {_mm_add_ps(a.v, _mm_mul_ps(_mm_sub_ps(b.v, a.v), _mm_set1_ps(t)))};
}
#else
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

struct Color {
    Float4 v;
};

inline Float4 UnpackBytes(std::uint32_t word) {
    const Int4 bytes = (Int4{} + static_cast<std::int32_t>(word)) >> Int4{0, 8, 16, 24};
    return __builtin_convertvector(bytes & 0xFF, Float4);
}

inline Color UnpackColor(std::uint32_t word) { return {UnpackBytes(word) * (1.0f / 255.0f)}; }

inline Color MakeColor(float r, float g, float b, float a) { return {Float4{b, g, r, a}}; }

inline float AlphaOf(const Color& c) { return c.v[3]; }

// The clamp keeps SSE's minimum and maximum (NaN gives 0), and the rounded
// values lie in 0 .. 255, where SSE's saturating packs change nothing.
inline std::uint32_t PackColor(const Color& c) {
    const Float4 low = c.v > 0.0f ? c.v : Float4{};
    const Float4 clamped = low < 1.0f ? low : Float4{} + 1.0f;
    const Int4 ints = __builtin_convertvector(clamped * 255.0f + 0.5f, Int4);
    return static_cast<std::uint32_t>(ints[0] | (ints[1] << 8) | (ints[2] << 16) | (ints[3] << 24));
}

inline Color Mix(const Color& a, const Color& b, float t) { return {a.v + (b.v - a.v) * t}; }
#endif

}  // namespace d3d9::ref
