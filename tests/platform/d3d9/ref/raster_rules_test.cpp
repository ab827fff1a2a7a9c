// Where triangles land: pixel centres, the top-left fill rule, culling,
// clipping against the view volume, and the viewport.
#include <cmath>

#include "ref_fixture.h"

namespace reftest {
namespace {

int CountLit(const std::vector<std::uint32_t>& pixels, std::uint32_t black = 0xFF000000) {
    int n = 0;
    for (std::uint32_t p : pixels) n += p != black;
    return n;
}

TEST(RasterRules, QuadFromOriginToFourCoversExactlyFourByFourPixels) {
    Device dev(8, 8);
    dev.DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
    const auto px = dev.Read();
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            EXPECT_EQ(px[y * 8 + x], (x < 4 && y < 4) ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

TEST(RasterRules, SharedEdgesDrawEveryPixelExactlyOnce) {
    // A fan of triangles around a centre, drawn additively: a pixel drawn twice
    // would read 2, a missed one 0.
    for (float cx : {16.0f, 16.5f, 16.3f}) {
        Device dev(32, 32);
        dev.Clear(0xFF000000);
        dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
        dev.state.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
        dev.state.renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        dev.state.renderStates[D3DRS_DESTBLEND] = D3DBLEND_ONE;
        dev.state.renderStates[D3DRS_ZENABLE] = FALSE;
        std::vector<ScreenVertex> v;
        const int spokes = 13;
        auto rim = [&](int k) {
            // Points on the border of the target, so the fan covers every pixel.
            const double a = 2 * M_PI * k / spokes;
            const double dx = std::cos(a), dy = std::sin(a);
            const double s = 40.0 / std::max(std::abs(dx), std::abs(dy));
            return ScreenVertex{static_cast<float>(cx + dx * s), static_cast<float>(cx + dy * s), 0.5f, 1, 0xFF010101, 0, 0};
        };
        for (int k = 0; k < spokes; ++k) {
            v.push_back({cx, cx, 0.5f, 1, 0xFF010101, 0, 0});
            v.push_back(rim(k));
            v.push_back(rim(k + 1));
        }
        dev.Draw(D3DPT_TRIANGLELIST, v, kScreenFvf);
        for (std::uint32_t p : dev.Read()) ASSERT_EQ(p, 0xFF010101u) << "centre " << cx;
    }
}

TEST(RasterRules, TopLeftRuleOnPixelCentres) {
    // A rectangle whose edges pass exactly through pixel centres: the left and
    // top rows are in, the right and bottom ones out.
    Device dev(8, 8);
    dev.DrawRect(1, 2, 5, 6, 0xFFFFFFFF);
    const auto px = dev.Read();
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 6;
            EXPECT_EQ(px[y * 8 + x] == 0xFFFFFFFFu, inside) << x << "," << y;
        }
}

TEST(RasterRules, CullModesDropTheNamedWinding) {
    struct Case {
        DWORD cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    for (const Case& c : {Case{D3DCULL_NONE, true, true}, Case{D3DCULL_CW, false, true}, Case{D3DCULL_CCW, true, false}}) {
        Device dev(8, 8);
        dev.state.renderStates[D3DRS_CULLMODE] = c.cull;
        // Clockwise on screen (y grows downwards).
        dev.Draw(D3DPT_TRIANGLELIST, std::vector<ScreenVertex>{{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {4, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {0, 4, 0.5f, 1, 0xFFFF0000, 0, 0}}, kScreenFvf);
        // Counter-clockwise.
        dev.Draw(D3DPT_TRIANGLELIST, std::vector<ScreenVertex>{{8, 8, 0.5f, 1, 0xFF00FF00, 0, 0}, {8, 4, 0.5f, 1, 0xFF00FF00, 0, 0}, {4, 8, 0.5f, 1, 0xFF00FF00, 0, 0}}, kScreenFvf);
        const auto px = dev.Read();
        EXPECT_EQ(px[0] == 0xFFFF0000u, c.clockwiseDrawn) << c.cull;
        EXPECT_EQ(px[7 * 8 + 7] == 0xFF00FF00u, c.counterClockwiseDrawn) << c.cull;
    }
}

TEST(RasterRules, StripAlternatesWindingSoAllTrianglesFaceTheSameWay) {
    Device dev(16, 4);
    // A strip of four triangles across the target; every one faces the viewer
    // the same way, so counter-clockwise culling keeps them all.
    std::vector<ScreenVertex> v;
    for (int i = 0; i <= 4; ++i) {
        v.push_back({static_cast<float>(4 * i), 0, 0.5f, 1, 0xFFFFFFFF, 0, 0});
        v.push_back({static_cast<float>(4 * i), 4, 0.5f, 1, 0xFFFFFFFF, 0, 0});
    }
    dev.Draw(D3DPT_TRIANGLESTRIP, v, kScreenFvf);
    EXPECT_EQ(CountLit(dev.Read()), 0) << "this strip winds counter-clockwise";
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_CW;
    dev.Draw(D3DPT_TRIANGLESTRIP, v, kScreenFvf);
    EXPECT_EQ(CountLit(dev.Read()), 64);
}

TEST(RasterRules, ClippingAgainstNearPlaneAndViewVolume) {
    // A world-space quad that reaches behind the camera: the part in front is
    // drawn, nothing wraps around from behind.
    Device dev(64, 64);
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    dev.state.projection = Perspective(static_cast<float>(M_PI / 2), 1.0f, 1.0f, 100.0f);
    // A floor at y = -1 from z = -10 (behind) to z = 50.
    const std::vector<WorldVertex> floor = {
        {-1, -1, -10, 0xFFFFFFFF, 0, 0}, {1, -1, -10, 0xFFFFFFFF, 0, 0}, {-1, -1, 50, 0xFFFFFFFF, 0, 0},
        {1, -1, -10, 0xFFFFFFFF, 0, 0},  {1, -1, 50, 0xFFFFFFFF, 0, 0},  {-1, -1, 50, 0xFFFFFFFF, 0, 0}};
    dev.Draw(D3DPT_TRIANGLELIST, floor, kWorldFvf);
    const auto px = dev.Read();
    // The floor fills the bottom half's centre columns and none of the top half.
    EXPECT_EQ(px[63 * 64 + 32], 0xFFFFFFFFu);
    EXPECT_EQ(px[40 * 64 + 32], 0xFFFFFFFFu);
    for (UINT y = 0; y < 31; ++y)
        for (UINT x = 0; x < 64; ++x) ASSERT_EQ(px[y * 64 + x], 0xFF000000u) << x << "," << y;
    // Near the horizon it narrows to the centre.
    EXPECT_EQ(px[33 * 64 + 2], 0xFF000000u);
}

TEST(RasterRules, HugePreTransformedCoordinatesAreClippedNotWrapped) {
    Device dev(16, 16);
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    dev.Draw(D3DPT_TRIANGLELIST,
             std::vector<ScreenVertex>{{-1e9f, -1e9f, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {1e9f, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {-1e9f, 1e9f, 0.5f, 1, 0xFFFFFFFF, 0, 0}},
             kScreenFvf);
    const auto px = dev.Read();
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    EXPECT_EQ(px[15 * 16], 0xFFFFFFFFu);
    // Not finite positions draw nothing.
    Device dev2(16, 16);
    dev2.Draw(D3DPT_TRIANGLELIST,
              std::vector<ScreenVertex>{{NAN, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {16, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                        {0, 16, 0.5f, 1, 0xFFFFFFFF, 0, 0}},
              kScreenFvf);
    EXPECT_EQ(CountLit(dev2.Read()), 0);
}

TEST(RasterRules, DrawsReadingBeyondTheVertexBufferDrawNothing) {
    Device dev(8, 8);
    dev.DrawRect(-1, -1, 9, 9, 0xFFFFFFFF);
    std::vector<ScreenVertex> three = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {8, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {0, 8, 0.5f, 1, 0xFFFF0000, 0, 0}};
    dev.Draw(D3DPT_TRIANGLELIST, three, kScreenFvf);
    const auto before = dev.Read();
    // Two triangles asked of a buffer that holds one; a stride shorter than the format.
    dev.backend->Draw(dev.state, D3DPT_TRIANGLELIST, 0, 2);
    dev.state.stream0.stride = 12;
    dev.backend->Draw(dev.state, D3DPT_TRIANGLELIST, 0, 1);
    dev.state.stream0.stride = sizeof(ScreenVertex);
    dev.backend->Draw(dev.state, D3DPT_TRIANGLESTRIP, 0xFFFFFFF0u, 100);
    EXPECT_EQ(dev.Read(), before);
}

TEST(RasterRules, ViewportMapsClipSpaceAndScissors) {
    Device dev(32, 32);
    dev.state.viewport = {8, 4, 16, 8, 0.0f, 1.0f};
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    // A clip-space quad larger than the view volume fills exactly the viewport.
    const std::vector<WorldVertex> quad = {{-2, 2, 0.5f, 0xFFFFFFFF, 0, 0}, {2, 2, 0.5f, 0xFFFFFFFF, 0, 0},
                                           {-2, -2, 0.5f, 0xFFFFFFFF, 0, 0}, {2, 2, 0.5f, 0xFFFFFFFF, 0, 0},
                                           {2, -2, 0.5f, 0xFFFFFFFF, 0, 0}, {-2, -2, 0.5f, 0xFFFFFFFF, 0, 0}};
    dev.Draw(D3DPT_TRIANGLELIST, quad, kWorldFvf);
    const auto px = dev.Read();
    for (UINT y = 0; y < 32; ++y)
        for (UINT x = 0; x < 32; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
            ASSERT_EQ(px[y * 32 + x] == 0xFFFFFFFFu, inside) << x << "," << y;
        }
}

TEST(RasterRules, ClearRectanglesAreClippedToViewportAndTarget) {
    Device dev(16, 16, D3DMULTISAMPLE_4_SAMPLES);
    const D3DVIEWPORT9 vp{2, 2, 10, 10, 0, 1};
    const D3DRECT rects[] = {{-5, -5, 4, 4}, {10, 10, 100, 100}};
    dev.backend->Clear(2, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, vp);
    const auto px = dev.Read();
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x) {
            const bool green = (x >= 2 && x < 4 && y >= 2 && y < 4) || (x >= 10 && x < 12 && y >= 10 && y < 12);
            ASSERT_EQ(px[y * 16 + x], green ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

}  // namespace
}  // namespace reftest
