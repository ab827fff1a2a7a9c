// Masked loads and stores of up to four neighbouring samples of a pixel,
// words (colour, 32-bit depth) or halfwords (16-bit depth): only the elements
// whose bits are set are read or written, so a pixel's last samples never
// touch the next pixel's, which may belong to another thread's band.
#pragma once

#include <cstdint>

#include "d3d9/ref/kernels/x86_intrinsics.h"

#include "d3d9/ref/kernels/lanes_namespace.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {
namespace detail {

#ifdef SERRIVUE_REF_X86
// Four samples' words (or halfwords, widened) in one register.
using FourWords = __m128i;
#else
using FourWords = std::int32_t __attribute__((vector_size(16)));
#endif

#ifndef SERRIVUE_REF_X86
inline FourWords LoadWords(const std::uint32_t* p, unsigned bits) {
    FourWords four = {};
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) four[i] = static_cast<std::int32_t>(p[i]);
    }
    return four;
}
inline void StoreWords(std::uint32_t* p, unsigned bits, FourWords values) {
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) p[i] = static_cast<std::uint32_t>(values[i]);
    }
}
// Unlike the x86 forms, these two hold four halfwords widened to words.
inline FourWords LoadHalfwords(const std::uint16_t* p, unsigned bits) {
    FourWords four = {};
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) four[i] = p[i];
    }
    return four;
}
inline void StoreHalfwords(std::uint16_t* p, unsigned bits, FourWords values) {
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) p[i] = static_cast<std::uint16_t>(values[i]);
    }
}
#elif defined(__AVX512VL__) && defined(__AVX512BW__)
inline __m128i LoadWords(const std::uint32_t* p, unsigned bits) {
    return _mm_maskz_loadu_epi32(static_cast<__mmask8>(bits), p);
}
inline void StoreWords(std::uint32_t* p, unsigned bits, __m128i values) {
    _mm_mask_storeu_epi32(p, static_cast<__mmask8>(bits), values);
}
inline __m128i LoadHalfwords(const std::uint16_t* p, unsigned bits) {
    return _mm_maskz_loadu_epi16(static_cast<__mmask8>(bits), p);
}
inline void StoreHalfwords(std::uint16_t* p, unsigned bits, __m128i values) {
    _mm_mask_storeu_epi16(p, static_cast<__mmask8>(bits), values);
}
#else
#ifdef __AVX2__
inline __m128i WordMask(unsigned bits) {
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), _mm_setr_epi32(1, 2, 4, 8)),
                           _mm_setr_epi32(1, 2, 4, 8));
}
inline __m128i LoadWords(const std::uint32_t* p, unsigned bits) {
    return _mm_maskload_epi32(reinterpret_cast<const int*>(p), WordMask(bits));
}
inline void StoreWords(std::uint32_t* p, unsigned bits, __m128i values) {
    _mm_maskstore_epi32(reinterpret_cast<int*>(p), WordMask(bits), values);
}
#else
inline __m128i LoadWords(const std::uint32_t* p, unsigned bits) {
    alignas(16) std::uint32_t four[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) four[i] = p[i];
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(four));
}
inline void StoreWords(std::uint32_t* p, unsigned bits, __m128i values) {
    alignas(16) std::uint32_t four[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(four), values);
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) p[i] = four[i];
    }
}
#endif
inline __m128i LoadHalfwords(const std::uint16_t* p, unsigned bits) {
    alignas(16) std::uint16_t eight[8] = {};
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) eight[i] = p[i];
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(eight));
}
inline void StoreHalfwords(std::uint16_t* p, unsigned bits, __m128i values) {
    alignas(16) std::uint16_t eight[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(eight), values);
    for (int i = 0; i < 4; ++i) {
        if (bits & (1u << i)) p[i] = eight[i];
    }
}
#endif

}  // namespace detail
}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
