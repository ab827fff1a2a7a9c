// The portable kernels must give what the x86 instructions give where the
// instructions of other processors differ: conversions of values outside the
// int range (and of NaN) to INT_MIN where arm64 saturates, SSE's minimum and
// maximum with NaN, and saturating packs. This file compiles the portable forms
// into a namespace of its own, so they are checked on every processor; on arm64
// they are the forms that draw.
#define SERRIVUE_REF_PORTABLE 1
#define SERRIVUE_LANES_NAMESPACE portable_under_test

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "d3d9/ref/kernels/blend.h"
#include "d3d9/ref/kernels/depth_test.h"
#include "d3d9/ref/kernels/pixel_lanes.h"

namespace {

namespace ref = d3d9::ref::portable_under_test;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

static_assert(ref::kLanes == 4, "the portable kernels shade four pixels at once");

TEST(PortableKernels, ConvertToIntAsX86Does) {
    struct Case {
        float in[4];
        std::int32_t out[4];
    };
    const Case floats[] = {
        {{2.9f, -2.9f, 0.0f, -0.5f}, {2, -2, 0, 0}},
        {{kNaN, kInf, -kInf, 1e30f}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
        // 2^31 is just outside, -2^31 just inside, 2147483520 the largest float below 2^31.
        {{2147483648.0f, -2147483648.0f, 2147483520.0f, -1e30f}, {INT32_MIN, INT32_MIN, 2147483520, INT32_MIN}},
    };
    for (const Case& c : floats) {
        const ref::IntLanes out = ref::Truncate(ref::FloatLanes{c.in[0], c.in[1], c.in[2], c.in[3]});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.out[i]) << c.in[i];
    }
    struct DoubleCase {
        double in[4];
        std::int32_t out[4];
    };
    const DoubleCase doubles[] = {
        {{2147483647.9, -2147483648.9, 65535.5, -0.9}, {2147483647, INT32_MIN, 65535, 0}},
        {{2147483648.0, -2147483649.0, std::nan(""), 1e300}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
    };
    for (const DoubleCase& c : doubles) {
        const ref::IntLanes out = ref::Truncate(ref::DoubleLanes{c.in[0], c.in[1], c.in[2], c.in[3]});
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.out[i]) << c.in[i];
    }
}

TEST(PortableKernels, MinimumAndMaximumGiveTheSecondOperandWhereTheComparisonFails) {
    const ref::FloatLanes a{kNaN, 1.0f, kNaN, -0.0f}, b{0.5f, kNaN, kNaN, 0.0f};
    const ref::FloatLanes most = ref::Max(a, b), least = ref::Min(a, b);
    EXPECT_EQ(most[0], 0.5f);
    EXPECT_TRUE(std::isnan(most[1]));
    EXPECT_TRUE(std::isnan(most[2]));
    EXPECT_FALSE(std::signbit(most[3]));  // -0 > +0 fails: +0
    EXPECT_EQ(least[0], 0.5f);
    EXPECT_TRUE(std::isnan(least[1]));
    EXPECT_FALSE(std::signbit(least[3]));
    // Packing clamps NaN to 0 and what lies outside [0, 1] to its ends.
    const ref::WordLanes packed = ref::PackLanes({ref::FloatLanes{kNaN, 2.0f, -1.0f, 0.5f},
                                                  ref::FloatLanes{0.0f, 1.0f, kInf, -kInf}, ref::Splat(kNaN),
                                                  ref::Splat(1.0f)});
    EXPECT_EQ(packed[0], 0xFF000000u);
    EXPECT_EQ(packed[1], 0xFF00FFFFu);
    EXPECT_EQ(packed[2], 0xFF00FF00u);
    EXPECT_EQ(packed[3], 0xFF000080u);
}

TEST(PortableKernels, DepthRoundsAndPacksAsSse2Does) {
    const double offsets[4] = {0.0, 0.25, -1e9, 1e9};
    // NaN passes SSE2's minimum and maximum and converts to INT_MIN.
    const ref::detail::FourWords nan = ref::detail::RoundDepth4(std::nan(""), offsets, 65535.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nan[i], INT32_MIN) << i;
    const ref::detail::FourWords z = ref::detail::RoundDepth4(100.3, offsets, 65535.0);
    EXPECT_EQ(z[0], 100);
    EXPECT_EQ(z[1], 101);
    EXPECT_EQ(z[2], 0);
    EXPECT_EQ(z[3], 65535);

    // Halfwords go through SSE2's signed pack of the values less 32768, which
    // wraps for the lowest ints: INT_MIN stores 65535.
    std::uint16_t depth16[4] = {1, 2, 3, 4};
    const ref::DepthSamples d{depth16, nullptr};
    ref::detail::StoreDepth4(d, 0, ref::detail::FourWords{INT32_MIN, 70000, -5, 40000});
    EXPECT_EQ(depth16[0], 0xFFFF);
    EXPECT_EQ(depth16[1], 0xFFFF);
    EXPECT_EQ(depth16[2], 0);
    EXPECT_EQ(depth16[3], 40000);
    // Only the samples named are written.
    ref::detail::StoreDepth4(d, 0, ref::detail::FourWords{7, 8, 9, 10}, 0b0101);
    EXPECT_EQ(depth16[0], 7);
    EXPECT_EQ(depth16[1], 0xFFFF);
    EXPECT_EQ(depth16[2], 9);
    EXPECT_EQ(depth16[3], 40000);
}

TEST(PortableKernels, BlendingSaturatesEachChannel) {
    auto pipeline = [](DWORD src, DWORD dest) {
        d3d9::PipelineState state{};
        state.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
        state.renderStates[D3DRS_SRCBLEND] = src;
        state.renderStates[D3DRS_DESTBLEND] = dest;
        return d3d9::ref::PixelPipeline(state, false, true);
    };
    d3d9::ref::PixelPipeline p = pipeline(D3DBLEND_ONE, D3DBLEND_ONE);
    // (255 * 255 + 200 * 255 + 127) / 255 = 455 -> 255; (16 * 255 + 32 * 255 + 127) / 255 = 48.
    EXPECT_EQ(ref::Blend(p, 0xFF10FF10u, 0xC820C820u), 0xFF30FF30u);
    p = pipeline(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // Alpha 0x80 = 128: (255 * 128 + 0 * 127 + 127) / 255 = 128.
    EXPECT_EQ(ref::Blend(p, 0x80FFFFFFu, 0x00000000u) & 0xFFFFFF, 0x808080u);
}

}  // namespace
