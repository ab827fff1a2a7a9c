#include "d3d9/ref/kernels/resolve.h"

#include <bit>

#include "d3d9/ref/kernels/sample_words.h"
#include "d3d9/ref/kernels/x86_intrinsics.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

#ifdef __AVX2__
// Four pixels of four samples each averaged at once, x = 0, 4, 8, ... up to
// `pixels` rounded down to four; returns how many were done. The sums and the
// rounding are the same whole numbers as one pixel at a time.
int AverageFourSampleRow(const std::uint32_t* src, int pixels, std::uint32_t* dst) {
    // Each pixel's bytes sorted by channel: four blues, four greens, ...
    const __m256i byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                               0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i ones8 = _mm256_set1_epi8(1), ones16 = _mm256_set1_epi16(1), two = _mm256_set1_epi32(2);
    // After packing, the pixels lie in the order 0, 2, 1, 3 of the dwords 0, 1, 4, 5.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto average = [&](const std::uint32_t* twoPixels) {
        const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(twoPixels));
        // Byte pairs, then word pairs: each channel's four samples summed in a dword.
        const __m256i sums = _mm256_madd_epi16(
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(samples, byChannel), ones8), ones16);
        return _mm256_srli_epi32(_mm256_add_epi32(sums, two), 2);
    };
    int x = 0;
    for (; x + 4 <= pixels; x += 4, src += 16) {
        const __m256i words = _mm256_packus_epi32(average(src), average(src + 8));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// The same for pixels of three samples, four at a time: each pixel's words
// are read with the next pixel's first, which is masked out, and summed as
// four samples are. Stops one pixel short of the row's end, so that no word
// beyond the row is read. The quotient by three is the exact multiplication
// of AverageRows.
int AverageThreeSampleRow(const std::uint32_t* src, int pixels, std::uint32_t* dst) {
    const __m256i byChannel = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                               0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i three = _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m256i ones8 = _mm256_set1_epi8(1), ones16 = _mm256_set1_epi16(1);
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>((65536 + 2) / 3));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto sums = [&](const std::uint32_t* twoPixels) {
        const __m256i words = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(twoPixels))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(twoPixels + 3)), 1);
        return _mm256_madd_epi16(
            _mm256_maddubs_epi16(_mm256_shuffle_epi8(_mm256_and_si256(words, three), byChannel), ones8), ones16);
    };
    int x = 0;
    for (; x + 5 <= pixels; x += 4, src += 12) {
        // Channel sums of pixels 0, 2 in the low halves and 1, 3 in the high: packing keeps that order.
        const __m256i total = _mm256_add_epi16(_mm256_packus_epi32(sums(src), sums(src + 6)), ones16);
        const __m256i average = _mm256_mulhi_epu16(total, reciprocal);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(average, average), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// The same for pixels of two samples, eight at a time.
int AverageTwoSampleRow(const std::uint32_t* src, int pixels, std::uint32_t* dst) {
    // Each pixel's bytes sorted by channel: its two blues, its two greens, ...
    const __m256i byChannel = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                               0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i ones8 = _mm256_set1_epi8(1), one = _mm256_set1_epi16(1);
    auto average = [&](const std::uint32_t* fourPixels) {
        const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fourPixels));
        const __m256i sums = _mm256_maddubs_epi16(_mm256_shuffle_epi8(samples, byChannel), ones8);
        return _mm256_srli_epi16(_mm256_add_epi16(sums, one), 1);
    };
    int x = 0;
    for (; x + 8 <= pixels; x += 8, src += 16) {
        // Packing works within each 128-bit half: pixels 0, 1, 4, 5, then 2, 3, 6, 7.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(average(src), average(src + 8)), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), bytes);
    }
    return x;
}
#endif

#if defined(__AVX512BW__) && defined(__AVX512VL__)
// Pixels of 5 to 8 samples, four at a time (the 20 to 32 words of two
// vectors), up to `pixels` rounded down to four; returns how many were done.
// Sample s of each pixel is picked out of the run of words, its bytes widened
// and added: the sums and the rounding are the same whole numbers as one pixel
// at a time. (With 9 and more samples only two pixels fit, and one at a time
// is as fast.)
int AverageFewSampleRow(const std::uint32_t* src, int pixels, std::uint32_t n, std::uint32_t* dst) {
    constexpr int kStep = 4;
    const int words = kStep * static_cast<int>(n);
    const auto highWords = static_cast<__mmask16>((1u << (words - 16)) - 1);
    __m512i pick[8];
    for (std::uint32_t s = 0; s < n; ++s) {
        alignas(64) std::int32_t index[16] = {};
        for (int p = 0; p < kStep; ++p) index[p] = p * static_cast<int>(n) + static_cast<int>(s);
        pick[s] = _mm512_load_si512(index);
    }
    const __m512i half = _mm512_set1_epi16(static_cast<short>(n / 2));
    const int shift = std::has_single_bit(n) ? std::countr_zero(n) : -1;
    // See AverageRows for why the product gives the exact quotient.
    const __m512i reciprocal = _mm512_set1_epi16(static_cast<short>((65536 + n - 1) / n));
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + kStep <= pixels; x += kStep, src += words) {
        const __m512i low = _mm512_loadu_si512(src);
        const __m512i high = _mm512_maskz_loadu_epi32(highWords, src + 16);
        // Channel sums in 16-bit lanes, at most 16 x 255: four per pixel.
        __m512i sum = _mm512_setzero_si512();
        for (std::uint32_t s = 0; s < n; ++s) {
            const __m512i samples = _mm512_permutex2var_epi32(low, pick[s], high);
            // The masked extract keeps GCC from warning about the unmasked one.
            sum = _mm512_add_epi16(sum, _mm512_cvtepu8_epi16(_mm512_mask_extracti64x4_epi64(zero, 0xF, samples, 0)));
        }
        const __m512i total = _mm512_add_epi16(sum, half);
        const __m512i average = shift >= 0 ? _mm512_srl_epi16(total, _mm_cvtsi32_si128(shift))
                                           : _mm512_mulhi_epu16(total, reciprocal);
        const __m256i bytes = _mm512_mask_cvtepi16_epi8(zero, 0xFFFFFFFF, average);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}
#endif

}  // namespace

#ifdef SERRIVUE_REF_X86
void AverageRows(const std::uint32_t* color, int width, std::uint32_t n, int rows, std::uint32_t* out,
                 std::size_t pitchInPixels) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i halfWords = _mm_set1_epi16(static_cast<short>(n / 2));
    const int shift = std::has_single_bit(n) ? std::countr_zero(n) : -1;
    // x / n for x = sum + n / 2 <= 15 x 255 + 7 as (x * ceil(2^16 / n)) >> 16: the
    // product is off by less than x / 2^16 < 1 / 16, too little to reach the
    // next whole number for n up to 15, so the quotient is exact.
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>((65536 + n - 1) / n));
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* src = color + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * n;
        std::uint32_t* dst = out + static_cast<std::size_t>(y) * pitchInPixels;
        int x = 0;
#ifdef __AVX2__
        if (n == 4 || n == 2) {
            x = n == 4 ? AverageFourSampleRow(src, width, dst) : AverageTwoSampleRow(src, width, dst);
        } else if (n == 3) {
            x = AverageThreeSampleRow(src, width, dst);
        } else {
#if defined(__AVX512BW__) && defined(__AVX512VL__)
            if (n >= 5 && n <= 8) x = AverageFewSampleRow(src, width, n, dst);
#endif
        }
        src += static_cast<std::size_t>(x) * n;
#endif
        for (; x < width; ++x, src += n) {
            // Channel sums in 16-bit lanes: at most 16 x 255.
            __m128i sum = zero;
            std::uint32_t s = 0;
            // Four samples at a time: two per half of the 16-bit lanes, folded together below.
            for (; s + 4 <= n; s += 4) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + s));
                sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
            }
            if (s < n) {
                // The last one to three samples; the rest of the four read as 0.
                const __m128i four = detail::LoadWords(src + s, (1u << (n - s)) - 1);
                sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
            }
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            // Round to nearest, (sum + n / 2) / n; the average of N equal samples is that sample.
            const __m128i total = _mm_add_epi16(sum, halfWords);
            const __m128i average = shift >= 0 ? _mm_srl_epi16(total, _mm_cvtsi32_si128(shift))
                                               : _mm_mulhi_epu16(total, reciprocal);
            dst[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(average, average)));
        }
    }
}
#else
// The same whole numbers as the x86 form: each channel's sum rounded to
// nearest by a shift, or by the product with ceil(2^16 / n) in 16 bits.
void AverageRows(const std::uint32_t* color, int width, std::uint32_t n, int rows, std::uint32_t* out,
                 std::size_t pitchInPixels) {
    using Four = std::uint32_t __attribute__((vector_size(16)));
    const int shift = std::has_single_bit(n) ? std::countr_zero(n) : -1;
    const std::uint32_t reciprocal = (65536 + n - 1) / n;
    const Four byteShift = {0, 8, 16, 24};
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* src = color + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * n;
        std::uint32_t* dst = out + static_cast<std::size_t>(y) * pitchInPixels;
        for (int x = 0; x < width; ++x, src += n) {
            Four sum = {};
            for (std::uint32_t s = 0; s < n; ++s) sum += ((Four{} + src[s]) >> byteShift) & 0xFF;
            const Four total = (sum + n / 2) & 0xFFFF;
            Four average = shift >= 0 ? total >> shift : (total * reciprocal) >> 16;
            average = average > 255 ? Four{} + 255 : average;
            dst[x] = average[0] | (average[1] << 8) | (average[2] << 16) | (average[3] << 24);
        }
    }
}
#endif

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
