// Which instruction set the reference device draws with: the widest the
// processor runs unless SERRIVUE_REF_ISA names one, and a name that is not a
// set, or a set the processor cannot run, refused with the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "d3d9/ref/kernels.h"

namespace {

using d3d9::ref::Isa;
using d3d9::ref::ProcessorFeatures;

TEST(IsaChoice, TakesTheWidestOrTheForcedSetAndRefusesTheRest) {
    // The flags stand for AVX2 and AVX-512 in that order, so the three processors run one, two and
    // all three of the sets.
    constexpr ProcessorFeatures kNehalem{false, false}, kHaswell{true, false}, kIceLake{true, true};
    // A row expects either a set and no refusal text, or no set and the complete text.
    struct Case {
        const char* forced;
        ProcessorFeatures features;
        std::optional<Isa> chosen;
        const char* refusal;
    };
    // Names match exactly: capitals, a shortened name and a trailing blank are refused. Those rows
    // use the processor that runs every set, so the name alone is the reason. A known name the
    // processor cannot run gets a different text.
    const Case cases[] = {
        {nullptr, kNehalem, Isa::Sse2, ""},
        {nullptr, kHaswell, Isa::Avx2, ""},
        {nullptr, kIceLake, Isa::Avx512, ""},
        {"", kIceLake, Isa::Avx512, ""},
        {"sse2", kIceLake, Isa::Sse2, ""},
        {"sse2", kNehalem, Isa::Sse2, ""},
        {"avx2", kIceLake, Isa::Avx2, ""},
        {"avx2", kHaswell, Isa::Avx2, ""},
        {"avx512", kIceLake, Isa::Avx512, ""},
        {"avx2", kNehalem, std::nullopt, "SERRIVUE_REF_ISA=avx2: this processor has no AVX2"},
        {"avx512", kHaswell, std::nullopt, "SERRIVUE_REF_ISA=avx512: this processor has no AVX-512 (F, DQ, BW, VL)"},
        {"avx512", kNehalem, std::nullopt, "SERRIVUE_REF_ISA=avx512: this processor has no AVX-512 (F, DQ, BW, VL)"},
        {"AVX2", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=AVX2: not one of sse2, avx2, avx512"},
        {"avx", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=avx: not one of sse2, avx2, avx512"},
        {"avx2 ", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=avx2 : not one of sse2, avx2, avx512"},
        {"neon", kNehalem, std::nullopt, "SERRIVUE_REF_ISA=neon: not one of sse2, avx2, avx512"},
    };
    for (const Case& c : cases) {
        // An unset variable is a null pointer, from which no std::string may be built, so it gets
        // a label of its own.
        SCOPED_TRACE(std::string(c.forced ? c.forced : "(unset)") + " on " +
                     (c.features.avx512 ? "AVX-512" : c.features.avx2 ? "AVX2" : "SSE2"));
        // Starts with text in it, so a successful choice must clear the string and a refusal must
        // replace it, not append to it.
        std::string refusal = "left over";
        EXPECT_EQ(d3d9::ref::ChooseIsa(c.forced, c.features, refusal), c.chosen);
        EXPECT_EQ(refusal, c.refusal);
    }
}

TEST(IsaChoice, EachSetIsTheOneItNames) {
    struct Case {
        Isa isa;
        const char* name;
        int lanes;
    };
    // Lanes are 32-bit values per register: 128 / 32 = 4, 256 / 32 = 8 and 512 / 32 = 16. The loop
    // reads these fields and calls no drawing kernel.
    for (const Case& c : {Case{Isa::Sse2, "SSE2", 4}, Case{Isa::Avx2, "AVX2", 8}, Case{Isa::Avx512, "AVX-512", 16}}) {
        const d3d9::ref::Kernels& kernels = d3d9::ref::KernelsFor(c.isa);
        EXPECT_EQ(kernels.isa, c.isa) << c.name;
        EXPECT_STREQ(kernels.name, c.name);
        EXPECT_EQ(kernels.lanes, c.lanes) << c.name;
    }
}

}  // namespace
