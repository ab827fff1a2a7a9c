// A group of neighbouring pixels of a row shaded together, one per vector
// lane: sixteen with AVX-512, eight with AVX2, four with SSE2. Every value is
// worked out with the same single-precision operations, in the same order,
// as for one pixel alone, so a pixel's colour does not depend on its
// neighbours in the group or on the group's size. The vectors are the
// compiler's own, one register each.
#pragma once

#include <cstdint>

#ifdef __AVX2__
#include <immintrin.h>
#endif

#include "d3d9/ref/color.h"
#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/vector_target.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

#if defined(__AVX512F__) && defined(__AVX512DQ__)
#define SERRIVUE_LANES_AVX512 1
constexpr int kLanes = 16;
#elif defined(__AVX2__)
constexpr int kLanes = 8;
#else
constexpr int kLanes = 4;
#endif

using FloatLanes = float __attribute__((vector_size(4 * kLanes)));
using IntLanes = std::int32_t __attribute__((vector_size(4 * kLanes)));
using WordLanes = std::uint32_t __attribute__((vector_size(4 * kLanes)));
using DoubleLanes = double __attribute__((vector_size(8 * kLanes)));
using ShortLanes = std::int16_t __attribute__((vector_size(2 * kLanes)));
using UShortLanes = std::uint16_t __attribute__((vector_size(2 * kLanes)));

// A group's doubles fill two registers, and GCC takes a selection (?:)
// between vectors wider than a register apart lane by lane: code that selects
// among doubles works on the two halves of a group, a register each.
constexpr int kHalfLanes = kLanes / 2;
using DoubleHalfLanes = double __attribute__((vector_size(8 * kHalfLanes)));
using IntHalfLanes = std::int32_t __attribute__((vector_size(4 * kHalfLanes)));

// 0, 1, 2, ... : each lane's place in its group.
inline DoubleLanes LaneIndex() {
    DoubleLanes index;
    for (int i = 0; i < kLanes; ++i) index[i] = i;
    return index;
}

// The places of the lanes of half h (0 or 1) of a group.
inline DoubleHalfLanes HalfLaneIndex(int h) {
    DoubleHalfLanes index;
    for (int i = 0; i < kHalfLanes; ++i) index[i] = h * kHalfLanes + i;
    return index;
}

// The lanes of two halves, those of `low` first.
inline IntLanes Join(IntHalfLanes low, IntHalfLanes high) {
#ifdef SERRIVUE_LANES_AVX512
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#elif defined(__AVX2__)
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
#else
    static_assert(kLanes == 4);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
#endif
}

// The channels of a group of colours, floats in [0, 1] (or 0 .. 255 where a
// function says so).
struct ColorLanes {
    FloatLanes b, g, r, a;
};

// A texture coordinate set at a group of pixels and its derivatives on screen.
struct TexCoordLanes {
    FloatLanes u, v;
    FloatLanes dudx, dvdx, dudy, dvdy;
};

inline FloatLanes Splat(float x) { return FloatLanes{} + x; }
inline IntLanes SplatInt(std::int32_t x) { return IntLanes{} + x; }

inline ColorLanes SplatColor(float r, float g, float b, float a) { return {Splat(b), Splat(g), Splat(r), Splat(a)}; }

// The same colour in every lane.
inline ColorLanes Splat(const Color& c) {
#ifdef SERRIVUE_REF_X86
    alignas(16) float f[4];
    _mm_store_ps(f, c.v);
    return {Splat(f[0]), Splat(f[1]), Splat(f[2]), Splat(f[3])};
#else
    // The lanes of Color's vector, of whichever kind (color.h).
    return {Splat(c.v[0]), Splat(c.v[1]), Splat(c.v[2]), Splat(c.v[3])};
#endif
}

// The SSE minimum and maximum: the second operand when the comparison fails
// (as with NaN).
inline FloatLanes Max(FloatLanes a, FloatLanes b) { return a > b ? a : b; }
inline FloatLanes Min(FloatLanes a, FloatLanes b) { return a < b ? a : b; }

inline FloatLanes ToFloat(IntLanes i) { return __builtin_convertvector(i, FloatLanes); }
// Truncated toward zero, for values well inside the int range.
#ifdef SERRIVUE_REF_X86
inline IntLanes Truncate(FloatLanes x) { return __builtin_convertvector(x, IntLanes); }
inline IntLanes Truncate(DoubleLanes x) { return __builtin_convertvector(x, IntLanes); }
inline IntHalfLanes Truncate(DoubleHalfLanes x) { return __builtin_convertvector(x, IntHalfLanes); }
#else
// Values outside the int range, and NaN, give INT_MIN as on x86 (arm64 saturates).
inline IntLanes Truncate(FloatLanes x) {
    const IntLanes inRange = (x >= -2147483648.0f) & (x < 2147483648.0f);
    return inRange ? __builtin_convertvector(x, IntLanes) : SplatInt(INT32_MIN);
}
inline IntLanes Truncate(DoubleLanes x) {
    const auto inRange = __builtin_convertvector((x > -2147483649.0) & (x < 2147483648.0), IntLanes);
    return inRange ? __builtin_convertvector(x, IntLanes) : SplatInt(INT32_MIN);
}
inline IntHalfLanes Truncate(DoubleHalfLanes x) {
    const auto inRange = __builtin_convertvector((x > -2147483649.0) & (x < 2147483648.0), IntHalfLanes);
    return inRange ? __builtin_convertvector(x, IntHalfLanes) : IntHalfLanes{} + INT32_MIN;
}
#endif

// Floor of values well inside the int range, as int and as float.
inline IntLanes FloorLanes(FloatLanes x, FloatLanes& asFloat) {
#ifdef SERRIVUE_LANES_AVX512
    // The masked form keeps GCC from warning about the unmasked one.
    const __m512 v = reinterpret_cast<__m512>(x);
    constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    asFloat = reinterpret_cast<FloatLanes>(_mm512_mask_roundscale_ps(v, 0xFFFF, v, kDown));
    return Truncate(asFloat);
#elif defined(__AVX2__)
    asFloat = reinterpret_cast<FloatLanes>(_mm256_floor_ps(reinterpret_cast<__m256>(x)));
    return Truncate(asFloat);
#else
    const IntLanes truncated = Truncate(x);
    const FloatLanes t = ToFloat(truncated);
    const IntLanes below = x < t;  // negative values with a fraction; -1 where true
    asFloat = below ? t - 1.0f : t;
    return truncated + below;
#endif
}

// A bit for each lane where mask is set.
inline unsigned Bits(IntLanes mask) {
#ifdef SERRIVUE_LANES_AVX512
    return static_cast<unsigned>(_mm512_movepi32_mask(reinterpret_cast<__m512i>(mask)));
#elif defined(__AVX2__)
    return static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(mask)));
#elif defined(SERRIVUE_REF_X86)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));
#else
    unsigned bits = 0;
    for (int i = 0; i < kLanes; ++i) bits |= mask[i] < 0 ? 1u << i : 0u;
    return bits;
#endif
}

// All-ones lanes for the set bits.
inline IntLanes LaneMask(unsigned bits) {
    IntLanes bit;
    for (int i = 0; i < kLanes; ++i) bit[i] = 1 << i;
    return (SplatInt(static_cast<std::int32_t>(bits)) & bit) != 0;
}

inline ColorLanes Select(IntLanes mask, const ColorLanes& a, const ColorLanes& b) {
    return {mask ? a.b : b.b, mask ? a.g : b.g, mask ? a.r : b.r, mask ? a.a : b.a};
}

// The bytes of a group of A8R8G8B8 words as floats 0 .. 255.
inline ColorLanes UnpackWords(WordLanes w) {
    auto channel = [](WordLanes c) { return ToFloat(reinterpret_cast<IntLanes>(c)); };
    return {channel(w & 0xFF), channel((w >> 8) & 0xFF), channel((w >> 16) & 0xFF), channel(w >> 24)};
}

// Each channel clamped to [0, 1] and rounded to the nearest of 256 steps,
// packed into A8R8G8B8 words.
inline WordLanes PackLanes(const ColorLanes& c) {
    auto channel = [](FloatLanes x) {
        const FloatLanes clamped = Min(Max(x, Splat(0.0f)), Splat(1.0f));
        return reinterpret_cast<WordLanes>(Truncate(clamped * 255.0f + 0.5f));
    };
    return channel(c.b) | (channel(c.g) << 8) | (channel(c.r) << 16) | (channel(c.a) << 24);
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
