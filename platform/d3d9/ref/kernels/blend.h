// Alpha blending of one shaded colour over one sample.
#pragma once

#include <cstdint>

#include "d3d9/ref/color.h"
#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/vector_target.h"

#ifdef SERRIVUE_REF_X86
#include <emmintrin.h>
#endif

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

#ifdef SERRIVUE_REF_X86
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
#else
namespace detail {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// The bytes of an A8R8G8B8 word as floats 0 .. 255.
inline Float4 UnpackFour(std::uint32_t word) {
    const Int4 bytes = (Int4{} + static_cast<std::int32_t>(word)) >> Int4{0, 8, 16, 24};
    return __builtin_convertvector(bytes & 0xFF, Float4);
}

inline Float4 BlendFactor(DWORD blend, Float4 src, Float4 dst) {
    const Float4 full = Float4{} + 255.0f;
    switch (blend) {
        case D3DBLEND_ZERO: return Float4{};
        case D3DBLEND_SRCCOLOR: return src;
        case D3DBLEND_INVSRCCOLOR: return full - src;
        case D3DBLEND_SRCALPHA: return Float4{} + src[3];
        case D3DBLEND_INVSRCALPHA: return full - src[3];
        case D3DBLEND_DESTALPHA: return Float4{} + dst[3];
        case D3DBLEND_INVDESTALPHA: return full - dst[3];
        case D3DBLEND_DESTCOLOR: return dst;
        case D3DBLEND_INVDESTCOLOR: return full - dst;
        default: return full;  // D3DBLEND_ONE
    }
}

}  // namespace detail

// As above; the quotients lie in 0 .. 510, and the clamp to 255 is SSE's
// saturating packs.
inline std::uint32_t Blend(const PixelPipeline& p, std::uint32_t srcWord, std::uint32_t dstWord) {
    using detail::Float4, detail::Int4;
    const Float4 src = detail::UnpackFour(srcWord), dst = detail::UnpackFour(dstWord);
    const Float4 sum =
        (src * detail::BlendFactor(p.srcBlend, src, dst) + dst * detail::BlendFactor(p.destBlend, src, dst)) + 127.0f;
    Int4 result = __builtin_convertvector(sum / 255.0f, Int4);
    result = result > 255 ? Int4{} + 255 : result;
    return static_cast<std::uint32_t>(result[0] | (result[1] << 8) | (result[2] << 16) | (result[3] << 24));
}
#endif

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
