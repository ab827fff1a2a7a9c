/*
 * Picks one table of vector kernels for the whole process and hands it out. ActiveKernels asks
 * ChooseOrExit once, which reads the environment and the processor's features, lets ChooseIsa
 * decide and maps the answer to a table through KernelsFor. Built and Runs answer from the build's
 * macros and the features passed in, so the choice can be tried for any processor.
 */
#include "d3d9/ref/kernels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace d3d9::ref {

// Each set's table, from the folder built once per instruction set; the build
// defines SERRIVUE_REF_WITH_<set> for each set it has.
#ifdef SERRIVUE_REF_WITH_SSE2
namespace isa_sse2 {
// The tables share one name, told apart by namespace; extern makes these declarations of tables
// defined elsewhere.
extern const Kernels kKernels;
}
namespace isa_avx2 {
extern const Kernels kKernels;
}
namespace isa_avx512 {
extern const Kernels kKernels;
}
#endif
#ifdef SERRIVUE_REF_WITH_PORTABLE
namespace isa_portable {
extern const Kernels kKernels;
}
#endif

ProcessorFeatures FeaturesOfThisProcessor() {
    ProcessorFeatures features{};
#if defined(__x86_64__) || defined(__i386__)
    // Needed before __builtin_cpu_supports if this runs ahead of static constructors; repeating it
    // does no harm.
    __builtin_cpu_init();
    features.avx2 = __builtin_cpu_supports("avx2");
    // All four extensions must be present, since a processor may have F without the others.
    features.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
    return features;
}

namespace {

struct IsaName {
    const char* name;  // as SERRIVUE_REF_ISA gives it
    Isa isa;
    const char* needs;  // what the processor must have
};

// Names are matched exactly, case included. The portable set needs nothing: once built, Runs
// always accepts it.
constexpr IsaName kIsaNames[] = {
    {"sse2", Isa::Sse2, "SSE2"},
    {"avx2", Isa::Avx2, "AVX2"},
    {"avx512", Isa::Avx512, "AVX-512 (F, DQ, BW, VL)"},
    {"portable", Isa::Portable, ""},
};

}  // namespace

std::optional<Isa> ChooseIsa(const char* forced, const ProcessorFeatures& features, std::string& refusal) {
    refusal.clear();
    if (forced == nullptr || *forced == '\0') {
        // The x86 sets are built together, so asking for SSE2 answers for all three.
        if (!Built(Isa::Sse2)) return Isa::Portable;
        if (features.avx512) return Isa::Avx512;
        return features.avx2 ? Isa::Avx2 : Isa::Sse2;
    }
    for (const IsaName& n : kIsaNames) {
        if (std::strcmp(forced, n.name) != 0) continue;
        if (Runs(n.isa, features)) return n.isa;
        // Forcing avx2 where it is missing gives "SERRIVUE_REF_ISA=avx2: this processor has no
        // AVX2"; there is no fallback to another set.
        refusal = std::string("SERRIVUE_REF_ISA=") + forced +
                  (Built(n.isa) ? std::string(": this processor has no ") + n.needs : ": not built into this program");
        return std::nullopt;
    }
    refusal = std::string("SERRIVUE_REF_ISA=") + forced + ": not one of sse2, avx2, avx512, portable";
    return std::nullopt;
}

bool Built(Isa isa) {
#ifdef SERRIVUE_REF_WITH_SSE2
    if (isa != Isa::Portable) return true;
#endif
#ifdef SERRIVUE_REF_WITH_PORTABLE
    if (isa == Isa::Portable) return true;
#endif
    return false;
}

bool Runs(Isa isa, const ProcessorFeatures& features) {
    if (!Built(isa)) return false;
    switch (isa) {
        case Isa::Avx512: return features.avx512;
        case Isa::Avx2: return features.avx2;
        default: return true;  // every x86-64 processor has SSE2; the portable set runs anywhere
    }
}

// Checks only that the set is built, not that the processor runs it, so callers need Runs or
// ChooseIsa first.
const Kernels& KernelsFor(Isa isa) {
    switch (isa) {
#ifdef SERRIVUE_REF_WITH_SSE2
        case Isa::Avx512: return isa_avx512::kKernels;
        case Isa::Avx2: return isa_avx2::kKernels;
        case Isa::Sse2: return isa_sse2::kKernels;
#endif
#ifdef SERRIVUE_REF_WITH_PORTABLE
        case Isa::Portable: return isa_portable::kKernels;
#endif
        default: break;
    }
    std::fprintf(stderr, "the reference device has no kernels for this instruction set in this program\n");
    std::abort();
}

namespace {

const Kernels& ChooseOrExit() {
    std::string refusal;
    const std::optional<Isa> isa = ChooseIsa(std::getenv("SERRIVUE_REF_ISA"), FeaturesOfThisProcessor(), refusal);
    if (!isa) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        std::exit(1);
    }
    return KernelsFor(*isa);
}

}  // namespace

const Kernels& ActiveKernels() {
    // A local static is initialized once, even when several threads arrive together; later changes
    // to the environment have no effect.
    static const Kernels& chosen = ChooseOrExit();
    return chosen;
}

}  // namespace d3d9::ref
