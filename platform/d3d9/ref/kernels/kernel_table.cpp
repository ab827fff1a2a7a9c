// This instruction set's entry in the table of kernels (d3d9/ref/kernels.h).
#include <cstddef>

#include "d3d9/ref/kernels.h"
#include "d3d9/ref/kernels/fill.h"
#include "d3d9/ref/kernels/lane_exp.h"
#include "d3d9/ref/kernels/lane_level.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/kernels/rasterizer.h"
#include "d3d9/ref/kernels/resolve.h"
#include "d3d9/ref/vector_target.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace {

#ifndef SERRIVUE_REF_X86
constexpr Isa kIsa = Isa::Portable;
constexpr const char* kName = "portable";
#elif defined(SERRIVUE_LANES_AVX512)
// Tested before __AVX2__, which compilers also define when building for AVX-512; the other order
// would label sixteen-lane code as AVX2.
constexpr Isa kIsa = Isa::Avx512;
constexpr const char* kName = "AVX-512";
#elif defined(__AVX2__)
constexpr Isa kIsa = Isa::Avx2;
constexpr const char* kName = "AVX2";
#else
constexpr Isa kIsa = Isa::Sse2;
constexpr const char* kName = "SSE2";
#endif

// The n values in groups of kLanes, the last group padded with its first values.
FloatLanes Group(const float* x, std::size_t n, std::size_t first) {
    FloatLanes lanes{};
    // With n = 5 and four lanes, the group at first = 4 reads x[4], x[0], x[1], x[2]. n must not
    // be 0 here; the callers' loops do not run in that case.
    for (int i = 0; i < kLanes; ++i) lanes[i] = x[(first + static_cast<std::size_t>(i)) % n];
    return lanes;
}

void ExpOfEach(const float* x, float* e, std::size_t n) {
    for (std::size_t first = 0; first < n; first += kLanes) {
        const FloatLanes result = ExpLanes(Group(x, n, first));
        // Results of the padding lanes are dropped, so e needs room for n floats only.
        for (int i = 0; i < kLanes && first + static_cast<std::size_t>(i) < n; ++i) e[first + i] = result[i];
    }
}

void LevelOfDetailOfEach(const float* x, std::size_t n, float bias, float* lod, unsigned char* sure) {
    constexpr unsigned kAll = (1u << kLanes) - 1;
    for (std::size_t first = 0; first < n; first += kLanes) {
        FloatLanes result{};
        // When |bias| is above 64 or NaN this returns 0 and leaves result at zero, so every sure
        // flag of the group is 0.
        const unsigned bits = LevelOfDetailWithoutLog2(Group(x, n, first), bias, kAll, result);
        for (int i = 0; i < kLanes && first + static_cast<std::size_t>(i) < n; ++i) {
            lod[first + i] = result[i];
            // 1 where lod stands in for the library's value, 0 where it must not be relied on.
            sure[first + i] = (bits >> i) & 1;
        }
    }
}

}  // namespace

// A namespace-scope const is local to its file by default; this declaration gives the table
// external linkage.
extern const Kernels kKernels;
const Kernels kKernels = {kIsa,      kName,         kLanes,      &RasterizeTriangle,
                          &FillWords, &FillHalfwords, &AverageRows, &ExpOfEach,
                          &LevelOfDetailOfEach};

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
