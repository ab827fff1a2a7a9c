// Pre-transformed vertices at the edges of what floats hold: rhw 0 (infinite
// w), which real drivers draw, and positions whose clipping would leave values
// that are not numbers, which must neither reach the fixed-point set-up nor
// touch pixels they cannot cover.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/platform/d3d9/ref/ref_fixture.h"

namespace {

using namespace reftest;

constexpr UINT kSize = 32;
constexpr D3DCOLOR kBackground = 0xFF000000;

struct RhwCase {
    const char* name;
    float rhw[3];
};

class InfiniteW : public testing::TestWithParam<RhwCase> {};

// A triangle over the upper-left half of the target, one colour at every
// vertex: whatever the rhw of each vertex, the colour is the same everywhere
// inside (perspective-correct interpolation of equal values), so every covered
// pixel shows it and none shows a value that is not a number.
TEST_P(InfiniteW, TriangleIsDrawnInItsColour) {
    Device device(kSize, kSize);
    const float* rhw = GetParam().rhw;
    const D3DCOLOR colour = 0xFF20C040;
    device.Draw(D3DPT_TRIANGLELIST,
                std::vector<ScreenVertex>{{0, 0, 0.5f, rhw[0], colour, 0, 0},
                                          {kSize, 0, 0.5f, rhw[1], colour, 1, 0},
                                          {0, kSize, 0.5f, rhw[2], colour, 0, 1}},
                kScreenFvf);
    const std::vector<std::uint32_t> pixels = device.Read();
    int covered = 0;
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
            const std::uint32_t pixel = pixels[y * kSize + x] | 0xFF000000;
            const bool inside = x + y + 1 < kSize;
            if (inside) {
                EXPECT_EQ(pixel, colour) << x << ", " << y;
                ++covered;
            } else if (x + y > kSize) {
                EXPECT_EQ(pixel, kBackground) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(covered, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rhw, InfiniteW,
    testing::Values(RhwCase{"AllZero", {0, 0, 0}}, RhwCase{"OneZero", {0, 1, 1}}, RhwCase{"TwoZero", {1, 0, 0}},
                    RhwCase{"NegativeZero", {-0.0f, -0.0f, -0.0f}},
                    RhwCase{"Denormal", {1e-39f, 1e-39f, 1e-39f}},
                    RhwCase{"ZeroBesideLarge", {0, 1e6f, 1e6f}}),
    [](const testing::TestParamInfo<RhwCase>& info) { return std::string(info.param.name); });

struct FarCase {
    const char* name;
    ScreenVertex far;
};

class FarVertex : public testing::TestWithParam<FarCase> {};

// Two ordinary vertices on the right half and one far out (or with an rhw so
// small that 1 / rhw is no float): the triangle may be dropped or drawn
// towards the far vertex, but the pixels left of the two ordinary vertices
// and the whole frame after it stay as they should.
TEST_P(FarVertex, LeavesPixelsItCannotCoverAlone) {
    Device device(kSize, kSize);
    const D3DCOLOR colour = 0xFFFFFFFF;
    ScreenVertex far = GetParam().far;
    far.color = colour;
    device.Draw(D3DPT_TRIANGLELIST,
                std::vector<ScreenVertex>{{20, 4, 0.5f, 1, colour, 0, 0}, far, {20, 28, 0.5f, 1, colour, 0, 1}},
                kScreenFvf);
    device.DrawRect(0, 0, 4, 4, 0xFF0000FF);
    const std::vector<std::uint32_t> pixels = device.Read();
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < 20; ++x) {
            const std::uint32_t expected = x < 4 && y < 4 ? 0xFF0000FF : kBackground;
            EXPECT_EQ(pixels[y * kSize + x] | 0xFF000000, expected) << x << ", " << y;
        }
    }
}

constexpr float kHuge = 1e30f;
constexpr float kMax = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Vertices, FarVertex,
    testing::Values(FarCase{"DenormalRhwFarRight", {kHuge, 16, 0.5f, 1e-39f, 0, 0, 0}},
                    FarCase{"DenormalRhwFarAway", {kHuge, kHuge, 0.5f, 1e-39f, 0, 0, 0}},
                    FarCase{"ZeroRhwFarRight", {kHuge, 16, 0.5f, 0, 0, 0, 0}},
                    FarCase{"LargestFloatRight", {kMax, 16, 0.5f, 1, 0, 0, 0}},
                    FarCase{"LargestFloatDepth", {30, 16, kMax, 1e-39f, 0, 0, 0}},
                    FarCase{"SmallestRhwRight", {1e6f, 16, 0.5f, std::numeric_limits<float>::denorm_min(), 0, 0, 0}}),
    [](const testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

}  // namespace
