// The reference device's vector kernels, built once per instruction set into
// the same program (kernels/), and the one set that draws: chosen once, the
// first time it is asked for, from what the processor offers, or forced by
// SERRIVUE_REF_ISA (sse2, avx2, avx512, portable). Every set gives the same
// pictures. Other processors than x86 (arm64) have the portable set only,
// written with the compiler's vector extensions; an x86 build has it too when
// configured with SERRIVUE_REF_PORTABLE_ON_X86, to compare it with the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "d3d9/ref/pixel_pipeline.h"
#include "d3d9/ref/raster_target.h"
#include "d3d9/ref/texture_stages.h"
#include "d3d9/ref/triangle_setup.h"

namespace d3d9::ref {

enum class Isa { Sse2, Avx2, Avx512, Portable };

struct Kernels {
    Isa isa;
    const char* name;  // "SSE2", "AVX2", "AVX-512", "portable"
    int lanes;         // pixels shaded at once
    void (*rasterizeTriangle)(const Triangle& tri, const RasterTarget& rt, const PixelPipeline& pipeline,
                              const TextureStages& stages, int rowBegin, int rowEnd);
    void (*fillWords)(std::uint32_t* p, std::size_t count, std::uint32_t value);
    void (*fillHalfwords)(std::uint16_t* p, std::size_t count, std::uint16_t value);
    void (*averageRows)(const std::uint32_t* color, int width, std::uint32_t samples, int rows, std::uint32_t* out,
                        std::size_t pitchInPixels);
    // The lane arithmetic on its own, for its tests: e^x of each of n values,
    // and the level of detail 0.5 log2(x) + bias of each where it can be
    // worked out without the C library (sure[i] = 0 where not).
    void (*expOfEach)(const float* x, float* e, std::size_t n);
    void (*levelOfDetailOfEach)(const float* x, std::size_t n, float bias, float* lod, unsigned char* sure);
};

// What the processor can run.
struct ProcessorFeatures {
    bool avx2;
    bool avx512;  // F, DQ, BW and VL
};

ProcessorFeatures FeaturesOfThisProcessor();
// Whether this program has the set, and whether it has it and the processor runs it.
bool Built(Isa isa);
bool Runs(Isa isa, const ProcessorFeatures& features);

constexpr Isa kAllIsas[] = {Isa::Sse2, Isa::Avx2, Isa::Avx512, Isa::Portable};

// The set to draw with: the widest the processor runs, or the one `forced`
// names (the value of SERRIVUE_REF_ISA; null or empty: none). A name that is
// not a set, or a set the processor cannot run, gives no set and the reason
// in `refusal` (one line, without its newline).
std::optional<Isa> ChooseIsa(const char* forced, const ProcessorFeatures& features, std::string& refusal);

const Kernels& KernelsFor(Isa isa);

// The chosen set. The first call chooses; when SERRIVUE_REF_ISA is refused it
// prints the reason on stderr and ends the process with status 1, so the
// programs call it first thing.
const Kernels& ActiveKernels();

}  // namespace d3d9::ref
