#include "d3d9/ref/kernels/fill.h"

#include <cstring>

#include "d3d9/ref/kernels/x86_intrinsics.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

// Fills words or halfwords with the widest stores the processor has: clears
// touch every sample of the frame, and wide stores fill memory about twice as
// fast as four words at a time. A word holding the value once (or, for
// halfwords, twice) is repeated across each vector.
template <typename T>
void Fill(T* p, std::size_t count, T value) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 2);
    const auto pattern = static_cast<int>(sizeof(T) == 4 ? value : value * 0x10001u);
    std::size_t i = 0;
#if defined(__AVX512F__)
    const __m512i wide = _mm512_set1_epi32(pattern);
    for (; i + 64 / sizeof(T) <= count; i += 64 / sizeof(T)) _mm512_storeu_si512(p + i, wide);
#elif defined(__AVX2__)
    const __m256i wide = _mm256_set1_epi32(pattern);
    for (; i + 32 / sizeof(T) <= count; i += 32 / sizeof(T)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), wide);
    }
#endif
#ifdef SERRIVUE_REF_X86
    const __m128i v = _mm_set1_epi32(pattern);
    for (; i + 16 / sizeof(T) <= count; i += 16 / sizeof(T)) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#else
    using Four = int __attribute__((vector_size(16)));
    const Four v = Four{} + pattern;
    for (; i + 16 / sizeof(T) <= count; i += 16 / sizeof(T)) std::memcpy(p + i, &v, sizeof v);
#endif
    for (; i < count; ++i) p[i] = value;
}

}  // namespace

void FillWords(std::uint32_t* p, std::size_t count, std::uint32_t value) { Fill(p, count, value); }
void FillHalfwords(std::uint16_t* p, std::size_t count, std::uint16_t value) { Fill(p, count, value); }

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
