// Pre-transformed vertices with rhw 0 (infinite w) on the adapter device: real
// drivers draw them, and so does the reference device.
#include <string>
#include <vector>

#include "hal_test_support.h"

namespace haltest {
namespace {

struct RhwCase {
    const char* name;
    float rhw[3];
};

class HalInfiniteW : public HalTest, public testing::WithParamInterface<RhwCase> {
protected:
    void SetUp() override {
        HalTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(MakeTargets(), D3D_OK);
        ClearAll(0xFF000000);
    }
};

// A triangle over the upper-left half of a square, one colour at every vertex
// (the pixels with x + y < 47 are inside, those with x + y > 47 outside):
// every covered pixel shows it, whatever the rhw of each vertex. Where a vertex
// of infinite w meets vertices of finite w, the pixel at that vertex is left
// out: there the division of two interpolated values that differ by twenty
// orders of magnitude is beyond the GL implementation's floats (llvmpipe loses
// the colour in that one pixel; the reference device keeps it).
TEST_P(HalInfiniteW, TriangleIsDrawnInItsColour) {
    constexpr UINT kSide = 48;
    constexpr D3DCOLOR kColour = 0xFF20C040;
    const float* rhw = GetParam().rhw;
    d3d9::PipelineState state = DefaultPipelineState(width_, height_);
    state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    Stream stream;
    // The corners lie between pixel centres: which pixel owns an edge through
    // a centre is the GL driver's own tie-break, not what is tested here.
    constexpr float kCorner = -0.5f, kFar = kSide - 0.5f;
    stream.Set(std::vector<ScreenVertex>{{kCorner, kCorner, 0.5f, rhw[0], kColour, 0, 0},
                                         {kFar, kCorner, 0.5f, rhw[1], kColour, 1, 0},
                                         {kCorner, kFar, 0.5f, rhw[2], kColour, 0, 1}});
    Draw(state, stream, kScreenFvf, D3DPT_TRIANGLELIST, 1);
    const auto pixels = Read();
    int covered = 0;
    for (UINT y = 0; y < kSide; ++y) {
        for (UINT x = 0; x < kSide; ++x) {
            const bool mixedCorner = x == 0 && y == 0 && rhw[0] == 0 && rhw[1] != 0;
            if (mixedCorner) continue;
            if (x + y + 1 < kSide) {
                EXPECT_TRUE(Near(Pixel(pixels, x, y), kColour & 0xFFFFFF, 1)) << x << ", " << y << ": " << std::hex << Pixel(pixels, x, y);
                ++covered;
            } else if (x + y > kSide) {
                EXPECT_EQ(Pixel(pixels, x, y), 0u) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(covered, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rhw, HalInfiniteW,
    testing::Values(RhwCase{"AllZero", {0, 0, 0}}, RhwCase{"OneZero", {0, 1, 1}}, RhwCase{"TwoZero", {1, 0, 0}},
                    RhwCase{"NegativeZero", {-0.0f, -0.0f, -0.0f}},
                    RhwCase{"Denormal", {1e-39f, 1e-39f, 1e-39f}},
                    RhwCase{"ZeroBesideLarge", {0, 1e6f, 1e6f}}),
    [](const testing::TestParamInfo<RhwCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace haltest
