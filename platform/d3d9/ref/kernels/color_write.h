// Colour writes: the shaded colour of a pixel into its covered samples,
// blended with what they hold where the pipeline blends, through the colour
// write mask.
#pragma once


#include <bit>
#include <cstdint>
#include <cstring>

#include "d3d9/ref/kernels/blend.h"
#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/kernels/sample_words.h"
#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/vector_target.h"

#ifdef SERRIVUE_REF_X86
#include <emmintrin.h>
#endif

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace detail {

// Writes value into the samples of `written` among at[0 .. 3], each keeping
// the bits of `keep` of what it held.
[[gnu::always_inline]] inline void WriteFour(std::uint32_t* at, unsigned written, FourWords value, std::uint32_t keep) {
#ifdef SERRIVUE_REF_X86
    if (written == 0xF && keep == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
    } else if (keep == 0) {
        StoreWords(at, written, value);
    } else {
        const __m128i kept = _mm_and_si128(LoadWords(at, written), _mm_set1_epi32(static_cast<int>(keep)));
        StoreWords(at, written, _mm_or_si128(value, kept));
    }
#else
    if (written == 0xF && keep == 0) {
        std::memcpy(at, &value, sizeof value);
    } else if (keep == 0) {
        StoreWords(at, written, value);
    } else {
        StoreWords(at, written, value | (LoadWords(at, written) & static_cast<std::int32_t>(keep)));
    }
#endif
}

// The same word in all four.
inline FourWords FourOf(std::uint32_t value) {
#ifdef SERRIVUE_REF_X86
    return _mm_set1_epi32(static_cast<int>(value));
#else
    return FourWords{} + static_cast<std::int32_t>(value);
#endif
}

}  // namespace detail

// Writes (or blends) the pixel's colour into its covered samples.
[[gnu::always_inline]] inline void WriteColor(const PixelPipeline& pipeline, std::uint32_t src, UINT samples,
                                              std::uint32_t mask, std::uint32_t* dst) {
    const bool blend = pipeline.blend && !(pipeline.opaqueSourceReplaces && (src >> 24) == 0xFF);
    const std::uint32_t keep = pipeline.keepMask;
    if (!blend) {
        const std::uint32_t value = (src & pipeline.writeMask) | pipeline.fixedBits;
        const detail::FourWords four = detail::FourOf(value);
        for (UINT s = 0; s < samples; s += 4) {
            const unsigned written = (mask >> s) & 0xF;
            if (written != 0) detail::WriteFour(dst + s, written, four, keep);
        }
        return;
    }
    std::uint32_t lastDst = 0, lastOut = 0;
    bool haveLast = false;
    for (std::uint32_t m = mask; m != 0; m &= m - 1) {
        const int s = std::countr_zero(m);
        const std::uint32_t old = dst[s];
        if (!haveLast || old != lastDst) {
            // Samples of one pixel mostly hold the same colour, so each blend is reused.
            lastOut = (Blend(pipeline, src, old) & pipeline.writeMask) | pipeline.fixedBits | (old & keep);
            lastDst = old;
            haveLast = true;
        }
        dst[s] = lastOut;
    }
}

// The lanes whose colour must be blended with what the samples hold, by the
// same rule as WriteColor: an opaque source often replaces. Those take the
// general path; the others are written a vector at a time.
inline unsigned BlendedLanes(const PixelPipeline& pipeline, WordLanes colors) {
    if (!pipeline.blend) return 0;
    return pipeline.opaqueSourceReplaces ? Bits(reinterpret_cast<IntLanes>(colors >> 24) != 0xFF)
                                         : (1u << kLanes) - 1;
}

// Writes a group of neighbouring pixels with one sample each: pixel k's
// colour goes into it when bit k of `written` is set.
[[gnu::always_inline]] inline void WriteColorGroup1(const PixelPipeline& pipeline, WordLanes colors, unsigned written,
                                                    std::uint32_t* dst) {
    const unsigned blended = BlendedLanes(pipeline, colors) & written;
    if (const unsigned replaced = written & ~blended; replaced != 0) {
        WordLanes stored;
        std::memcpy(&stored, dst, sizeof stored);
        const WordLanes value = (colors & pipeline.writeMask) | pipeline.fixedBits | (stored & pipeline.keepMask);
        stored = LaneMask(replaced) ? value : stored;
        std::memcpy(dst, &stored, sizeof stored);
    }
    for (unsigned lanes = blended; lanes != 0; lanes &= lanes - 1) {
        const int k = std::countr_zero(lanes);
        WriteColor(pipeline, colors[k], 1, 1, dst + k);
    }
}

// Writes a group of neighbouring pixels with N samples each (2 to 4), whose
// samples follow one another from dst on: pixel k's colour goes into the
// samples of its four bits of `written`.
template <UINT N>
[[gnu::always_inline]] inline void WriteColorGroup4(const PixelPipeline& pipeline, WordLanes colors,
                                                    std::uint64_t written, std::uint32_t* dst) {
    const unsigned blended = BlendedLanes(pipeline, colors);
    const WordLanes values = (colors & pipeline.writeMask) | pipeline.fixedBits;
    for (int k = 0; k < kLanes; ++k) {
        const auto mask = static_cast<std::uint32_t>((written >> (4 * k)) & 0xF);
        if (mask == 0) continue;
        std::uint32_t* const samples = dst + N * k;
        if (blended & (1u << k)) {
            WriteColor(pipeline, colors[k], N, mask, samples);
            continue;
        }
        detail::WriteFour(samples, mask, detail::FourOf(values[k]), pipeline.keepMask);
    }
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
