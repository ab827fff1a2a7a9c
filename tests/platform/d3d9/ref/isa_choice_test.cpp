// Which instruction set the reference device draws with: the widest the
// processor runs unless SERRIVUE_REF_ISA names one, and a name that is not a
// set, or a set the processor cannot run, refused with the reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "d3d9/ref/kernels.h"

namespace {

using d3d9::ref::Isa;
using d3d9::ref::ProcessorFeatures;

// The x86 sets exist in x86 programs only.
#if defined(__x86_64__) || defined(__i386__)
TEST(IsaChoice, TakesTheWidestOrTheForcedSetAndRefusesTheRest) {
    // The flags are AVX2, then AVX-512. SSE2 has none, since it is the set chosen when both are
    // false.
    constexpr ProcessorFeatures kNehalem{false, false}, kHaswell{true, false}, kIceLake{true, true};
    struct Case {
        // Null stands for a variable that is not set; the empty string must give the same choice.
        const char* forced;
        ProcessorFeatures features;
        std::optional<Isa> chosen;
        const char* refusal;
    };
    // Names must match exactly: capitals, a shortened name and a trailing space are all refused as
    // unknown. A known name that the processor cannot run gets a different reason, which says what
    // is missing.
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
        {"AVX2", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=AVX2: not one of sse2, avx2, avx512, portable"},
        {"avx", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=avx: not one of sse2, avx2, avx512, portable"},
        {"avx2 ", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=avx2 : not one of sse2, avx2, avx512, portable"},
        {"neon", kNehalem, std::nullopt, "SERRIVUE_REF_ISA=neon: not one of sse2, avx2, avx512, portable"},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the unset case gets a label of
        // its own.
        SCOPED_TRACE(std::string(c.forced ? c.forced : "(unset)") + " on " +
                     (c.features.avx512 ? "AVX-512" : c.features.avx2 ? "AVX2" : "SSE2"));
        // Starts with text so that a successful choice has to empty it; an untouched string would
        // otherwise pass for no refusal.
        std::string refusal = "left over";
        EXPECT_EQ(d3d9::ref::ChooseIsa(c.forced, c.features, refusal), c.chosen);
        EXPECT_EQ(refusal, c.refusal);
    }
}
#endif

TEST(IsaChoice, EachSetIsTheOneItNames) {
    struct Case {
        Isa isa;
        const char* name;
        // Lanes are 32-bit values: 128, 256 and 512 bits hold 4, 8 and 16 of them.
        int lanes;
    };
    for (const Case& c : {Case{Isa::Sse2, "SSE2", 4}, Case{Isa::Avx2, "AVX2", 8}, Case{Isa::Avx512, "AVX-512", 16},
                          Case{Isa::Portable, "portable", 4}}) {
        // Being built in is enough, even if this processor cannot run the set, because only the
        // fields of its table are read and none of its kernels is called.
        if (!d3d9::ref::Built(c.isa)) continue;
        const d3d9::ref::Kernels& kernels = d3d9::ref::KernelsFor(c.isa);
        EXPECT_EQ(kernels.isa, c.isa) << c.name;
        EXPECT_STREQ(kernels.name, c.name);
        EXPECT_EQ(kernels.lanes, c.lanes) << c.name;
    }
}

// The portable set draws on processors other than x86, which have no other;
// an x86 program has it only when built with SERRIVUE_REF_PORTABLE_ON_X86,
// and never chooses it of itself.
TEST(IsaChoice, ElsewhereThePortableSet) {
    constexpr ProcessorFeatures kNone{false, false}, kIceLake{true, true};
    // Asked of the library and not of the compiler's macros, so the expectations below follow what
    // was really built in. SSE2 stands for all the x86 sets.
    const bool x86 = d3d9::ref::Built(Isa::Sse2), portable = d3d9::ref::Built(Isa::Portable);
    ASSERT_TRUE(x86 || portable);
    // The same rows serve both kinds of build: the portable set is either chosen with no refusal,
    // or nothing is chosen and the reason is given.
    const std::optional<Isa> portableOrNot = portable ? std::optional<Isa>(Isa::Portable) : std::nullopt;
    const char* portableRefusal = portable ? "" : "SERRIVUE_REF_ISA=portable: not built into this program";
    struct Case {
        const char* forced;
        ProcessorFeatures features;
        std::optional<Isa> chosen;
        std::string refusal;
    };
    std::vector<Case> cases = {
        {"portable", kNone, portableOrNot, portableRefusal},
        {"portable", kIceLake, portableOrNot, portableRefusal},
        {"Portable", kNone, std::nullopt, "SERRIVUE_REF_ISA=Portable: not one of sse2, avx2, avx512, portable"},
    };
    // Without the x86 sets, their names are still known but refused as not built in, even when the
    // processor features passed would allow AVX-512.
    if (!x86) {
        cases.push_back({nullptr, kNone, Isa::Portable, ""});
        cases.push_back({"", kNone, Isa::Portable, ""});
        cases.push_back({"sse2", kNone, std::nullopt, "SERRIVUE_REF_ISA=sse2: not built into this program"});
        cases.push_back({"avx512", kIceLake, std::nullopt, "SERRIVUE_REF_ISA=avx512: not built into this program"});
    } else {
        // Holds whether or not the portable set is built in as well.
        cases.push_back({nullptr, kNone, Isa::Sse2, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced ? c.forced : "(unset)");
        std::string refusal = "left over";
        // This call fills refusal, so it has to come before the comparison of the text.
        EXPECT_EQ(d3d9::ref::ChooseIsa(c.forced, c.features, refusal), c.chosen);
        EXPECT_EQ(refusal, c.refusal);
    }
}

}  // namespace
