// The depth test and depth writes of one pixel's samples, four samples at a
// time where the pixel has them. Depth is worked out in double precision per
// sample and rounded to the buffer's integer steps.
#pragma once

#include "d3d9/ref/kernels/x86_intrinsics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/kernels/sample_words.h"
#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/sample_patterns.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// A pixel's depth samples in a 16-bit or a 32-bit buffer.
struct DepthSamples {
    std::uint16_t* depth16;  // null for a 32-bit buffer
    std::uint32_t* depth32;
};

namespace detail {

#ifdef SERRIVUE_REF_X86
// Samples s .. s + 3 of a pixel, of which those of `present` are read (the
// others read as 0).
inline __m128i LoadDepth4(const DepthSamples& d, UINT s, unsigned present = 0xF) {
    if (d.depth16 != nullptr) {
        const __m128i four = present == 0xF ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.depth16 + s))
                                            : LoadHalfwords(d.depth16 + s, present);
        return _mm_unpacklo_epi16(four, _mm_setzero_si128());
    }
    return present == 0xF ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(d.depth32 + s))
                          : LoadWords(d.depth32 + s, present);
}

// Writes the samples of `written` among s .. s + 3.
inline void StoreDepth4(const DepthSamples& d, UINT s, __m128i values, unsigned written = 0xF) {
    if (d.depth16 != nullptr) {
        // Signed packing saturates at 32767, so the values travel offset by 32768.
        const __m128i offset = _mm_set1_epi32(0x8000);
        const __m128i packed = _mm_add_epi16(
            _mm_packs_epi32(_mm_sub_epi32(values, offset), _mm_sub_epi32(values, offset)), _mm_set1_epi16(-0x8000));
        if (written == 0xF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d.depth16 + s), packed);
        } else {
            StoreHalfwords(d.depth16 + s, written, packed);
        }
        return;
    }
    if (written == 0xF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d.depth32 + s), values);
    } else {
        StoreWords(d.depth32 + s, written, values);
    }
}
#else
inline FourWords LoadDepth4(const DepthSamples& d, UINT s, unsigned present = 0xF) {
    return d.depth16 != nullptr ? LoadHalfwords(d.depth16 + s, present) : LoadWords(d.depth32 + s, present);
}

inline void StoreDepth4(const DepthSamples& d, UINT s, FourWords values, unsigned written = 0xF) {
    if (d.depth16 != nullptr) {
        // As x86's signed packing of the values offset by 32768, the offset wrapping around.
        using UnsignedFour = std::uint32_t __attribute__((vector_size(16)));
        FourWords offset = reinterpret_cast<FourWords>(reinterpret_cast<UnsignedFour>(values) - 0x8000u);
        offset = offset < -0x8000 ? FourWords{} - 0x8000 : offset;
        offset = offset > 0x7FFF ? FourWords{} + 0x7FFF : offset;
        StoreHalfwords(d.depth16 + s, written, offset + 0x8000);
        return;
    }
    StoreWords(d.depth32 + s, written, values);
}
#endif

}  // namespace detail

// The depth comparison, ready for four samples at a time.
struct DepthComparison {
    std::uint32_t passes;  // ComparisonBits of D3DRS_ZFUNC
    detail::FourWords less, equal, greater;
};

inline DepthComparison MakeDepthComparison(std::uint32_t passes) {
#ifdef SERRIVUE_REF_X86
    return {passes, _mm_set1_epi32((passes & 1) ? -1 : 0), _mm_set1_epi32((passes & 2) ? -1 : 0),
            _mm_set1_epi32((passes & 4) ? -1 : 0)};
#else
    const detail::FourWords none{};
    return {passes, none - ((passes & 1) ? 1 : 0), none - ((passes & 2) ? 1 : 0), none - ((passes & 4) ? 1 : 0)};
#endif
}

namespace detail {

#ifdef SERRIVUE_REF_X86
// Four samples' depths from the pixel's corner depth and their offsets,
// rounded to the nearest step within the buffer's range; four at once with AVX.
[[gnu::always_inline]] inline __m128i RoundDepth4(double cornerDepth, const double* offset, double depthMax) {
#ifdef __AVX2__
    const __m256d z = _mm256_min_pd(_mm256_set1_pd(depthMax),
                                    _mm256_max_pd(_mm256_setzero_pd(),
                                                  _mm256_add_pd(_mm256_set1_pd(cornerDepth), _mm256_loadu_pd(offset))));
    return _mm256_cvttpd_epi32(_mm256_add_pd(z, _mm256_set1_pd(0.5)));
#else
    const __m128d corner = _mm_set1_pd(cornerDepth), zero = _mm_setzero_pd(), top = _mm_set1_pd(depthMax);
    const __m128d half = _mm_set1_pd(0.5);
    auto round = [&](const double* two) {
        const __m128d z = _mm_min_pd(top, _mm_max_pd(zero, _mm_add_pd(corner, _mm_loadu_pd(two))));
        return _mm_cvttpd_epi32(_mm_add_pd(z, half));
    };
    return _mm_unpacklo_epi64(round(offset), round(offset + 2));
#endif
}

// A bit for each of four samples whose new depth z passes against old.
[[gnu::always_inline]] inline std::uint32_t Passing4(const DepthComparison& p, __m128i z, __m128i old) {
    // Values below 2^24 compare correctly as signed numbers.
    const __m128i pass = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(p.less, _mm_cmplt_epi32(z, old)), _mm_and_si128(p.equal, _mm_cmpeq_epi32(z, old))),
        _mm_and_si128(p.greater, _mm_cmpgt_epi32(z, old)));
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(pass)));
}
#else
// As SSE2's: the minimum and maximum keep NaN, which converts to INT_MIN.
[[gnu::always_inline]] inline FourWords RoundDepth4(double cornerDepth, const double* offset, double depthMax) {
    using Double4 = double __attribute__((vector_size(32)));
    Double4 z;
    std::memcpy(&z, offset, sizeof z);
    z = cornerDepth + z;
    z = 0.0 > z ? Double4{} : z;
    z = depthMax < z ? Double4{} + depthMax : z;
    z = z + 0.5;
    const auto inRange = __builtin_convertvector((z > -2147483649.0) & (z < 2147483648.0), FourWords);
    return inRange ? __builtin_convertvector(z, FourWords) : FourWords{} + INT32_MIN;
}

[[gnu::always_inline]] inline std::uint32_t Passing4(const DepthComparison& p, FourWords z, FourWords old) {
    // Values below 2^24 compare correctly as signed numbers.
    const FourWords pass = (p.less & (z < old)) | (p.equal & (z == old)) | (p.greater & (z > old));
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= pass[i] < 0 ? 1u << i : 0u;
    return bits;
}
#endif

}  // namespace detail

// Depth at every sample of a pixel whose top-left corner has depth cornerDepth
// (in buffer steps), into value[0 .. samples); returns the samples of mask that
// pass the test. sampleDepth holds each sample's offset from the corner, and
// it and value hold kMaxSamples entries: the samples go four at a time.
[[gnu::always_inline]] inline std::uint32_t TestDepth(const DepthComparison& p, double cornerDepth,
                                                      const double* sampleDepth, double depthMax, UINT samples,
                                                      std::uint32_t mask, const DepthSamples& d,
                                                      std::uint32_t* value) {
    std::uint32_t passing = 0;
    for (UINT s = 0; s < samples; s += 4) {
        const unsigned wanted = (mask >> s) & 0xF;
        if (wanted == 0) continue;
        const detail::FourWords z = detail::RoundDepth4(cornerDepth, sampleDepth + s, depthMax);
        std::memcpy(value + s, &z, sizeof z);
        passing |= (detail::Passing4(p, z, detail::LoadDepth4(d, s, wanted)) & wanted) << s;
    }
    return passing;
}

// The depth test of a group of neighbouring pixels with N samples each (2 to
// 4), all covered: pixel k has corner depth cornerDepth[k] and its samples
// follow those of pixel k - 1 from `first` on. Returns four pass bits per
// pixel, the first N of them used; value[k] holds pixel k's depths.
template <UINT N>
[[gnu::always_inline]] inline std::uint64_t TestDepthGroup4(const DepthComparison& p,
                                                            const DoubleHalfLanes (&cornerDepth)[2],
                                                            const double* sampleDepth, double depthMax,
                                                            const DepthSamples& first,
                                                            detail::FourWords (&value)[kLanes]) {
    static_assert(N >= 2 && N <= 4);
    constexpr unsigned kPresent = (1u << N) - 1;
    std::uint64_t passing = 0;
    for (int k = 0; k < kLanes; ++k) {
        value[k] = detail::RoundDepth4(cornerDepth[k / kHalfLanes][k % kHalfLanes], sampleDepth, depthMax);
        const std::uint32_t bits = detail::Passing4(p, value[k], detail::LoadDepth4(first, N * k, kPresent));
        passing |= std::uint64_t{bits & kPresent} << (4 * k);
    }
    return passing;
}

// Writes value[s] into every sample s of mask, four samples at a time.
[[gnu::always_inline]] inline void WriteDepth(UINT samples, std::uint32_t mask, const std::uint32_t* value,
                                              const DepthSamples& d) {
    for (UINT s = 0; s < samples; s += 4) {
        const unsigned written = (mask >> s) & 0xF;
        if (written == 0) continue;
        detail::FourWords four;
        std::memcpy(&four, value + s, sizeof four);
        detail::StoreDepth4(d, s, four, written);
    }
}

// The depth test of a group of neighbouring pixels with one sample each, at
// the offset sampleDepth from each pixel's corner depth: a bit for each pixel
// that passes; value holds the depths.
[[gnu::always_inline]] inline unsigned TestDepthGroup1(const DepthComparison& p,
                                                       const DoubleHalfLanes (&cornerDepth)[2], double sampleDepth,
                                                       double depthMax, const DepthSamples& first, IntLanes& value) {
    IntHalfLanes rounded[2];
    for (int h = 0; h < 2; ++h) {
        DoubleHalfLanes z = cornerDepth[h] + sampleDepth;
        z = z < 0.0 ? DoubleHalfLanes{} : z;
        z = depthMax < z ? DoubleHalfLanes{} + depthMax : z;
        rounded[h] = Truncate(z + 0.5);
    }
    value = Join(rounded[0], rounded[1]);
    IntLanes old;
    if (first.depth16 != nullptr) {
        ShortLanes stored;
        std::memcpy(&stored, first.depth16, sizeof stored);
        old = __builtin_convertvector(reinterpret_cast<UShortLanes&>(stored), IntLanes);
    } else {
        std::memcpy(&old, first.depth32, sizeof old);
    }
    // Values below 2^24 compare correctly as signed numbers.
    const IntLanes pass = ((value < old) & ((p.passes & 1) ? -1 : 0)) | ((value == old) & ((p.passes & 2) ? -1 : 0)) |
                          ((value > old) & ((p.passes & 4) ? -1 : 0));
    return Bits(pass);
}

// Writes the depths of TestDepthGroup1 into the pixels whose bits of
// `written` are set.
[[gnu::always_inline]] inline void WriteDepthGroup1(unsigned written, const IntLanes& value,
                                                    const DepthSamples& first) {
    const IntLanes chosen = LaneMask(written);
    if (first.depth16 != nullptr) {
        ShortLanes stored;
        std::memcpy(&stored, first.depth16, sizeof stored);
        stored = __builtin_convertvector(chosen, ShortLanes) ? __builtin_convertvector(value, ShortLanes) : stored;
        std::memcpy(first.depth16, &stored, sizeof stored);
        return;
    }
    IntLanes stored;
    std::memcpy(&stored, first.depth32, sizeof stored);
    stored = chosen ? value : stored;
    std::memcpy(first.depth32, &stored, sizeof stored);
}

// Writes the depths of TestDepthGroup4 into the samples whose bits of
// `written` are set.
template <UINT N>
[[gnu::always_inline]] inline void WriteDepthGroup4(std::uint64_t written, const detail::FourWords (&value)[kLanes],
                                                    const DepthSamples& first) {
    for (int k = 0; k < kLanes; ++k) {
        const auto mask = static_cast<std::uint32_t>((written >> (4 * k)) & 0xF);
        if (mask != 0) detail::StoreDepth4(first, N * k, value[k], mask);
    }
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
