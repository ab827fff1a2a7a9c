// Where the adapter device puts pixels: Direct3D 9 pixel centres, the
// viewport, clears, culling, depth buffers and multisampling, read back from
// real GL framebuffers.
#include <cstdio>
#include <string>
#include <vector>

#include "hal_test_support.h"
#include "tests/judge/judge_process.h"
#include "tests/support/scratch_folder.h"

namespace haltest {
namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;

class HalRasterization : public HalTest {
protected:
    void SetUp() override {
        HalTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(MakeTargets(), D3D_OK);
        ClearAll(0xFF000000);
        state_ = DefaultPipelineState(width_, height_);
        state_.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    }

    void DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        Stream stream;
        stream.Set(ScreenRect(x0, y0, x1, y1, color, z));
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
    }

    // The columns and rows whose pixels are white.
    struct Extent {
        int left, top, right, bottom;  // right and bottom exclusive; all 0 when nothing is white
        bool operator==(const Extent&) const = default;
    };
    Extent WhiteExtent() {
        const auto pixels = Read();
        Extent e{static_cast<int>(width_), static_cast<int>(height_), 0, 0};
        for (UINT y = 0; y < height_; ++y) {
            for (UINT x = 0; x < width_; ++x) {
                if (Pixel(pixels, x, y) != 0xFFFFFF) continue;
                e = {std::min(e.left, int(x)), std::min(e.top, int(y)), std::max(e.right, int(x) + 1),
                     std::max(e.bottom, int(y) + 1)};
            }
        }
        return e.right == 0 ? Extent{0, 0, 0, 0} : e;
    }

    d3d9::PipelineState state_{};
};


TEST_F(HalRasterization, PixelCentresLieOnIntegerCoordinates) {
    struct Case {
        float x0, y0, x1, y1;
        int left, top, right, bottom;
    };
    // A pixel is covered when its centre (x, y) lies inside. No edge here
    // passes exactly through a centre (see
    // AnEdgeThroughPixelCentresIsDrawnOnceByTheTopLeftRule).
    const Case cases[] = {
        {9.4f, 7.4f, 19.4f, 15.4f, 10, 8, 20, 16},
        {9.6f, 7.6f, 19.6f, 15.6f, 10, 8, 20, 16},
        {9.5f, 7.5f, 19.5f, 15.5f, 10, 8, 20, 16},
        {-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        ClearAll(0xFF000000);
        DrawScreenRect(c.x0, c.y0, c.x1, c.y1, kWhite);
        const Extent got = WhiteExtent();
        EXPECT_TRUE((got == Extent{c.left, c.top, c.right, c.bottom}))
            << "rect (" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") covered [" << got.left << ","
            << got.right << ") x [" << got.top << "," << got.bottom << ")";
    }
}

// Direct3D gives a pixel whose centre lies exactly on an edge to the triangle
// on the edge's right or below it. OpenGL leaves that choice to the
// implementation and promises only that of two triangles sharing the edge
// exactly one draws the pixel; the device moves positions so that the choice
// is Direct3D's on any driver. Four rectangles meeting at pixel centres,
// added up: every pixel inside and on the shared edges is drawn exactly
// once, those on the left and top edges too, and none on the right and
// bottom edges.
TEST_F(HalRasterization, AnEdgeThroughPixelCentresIsDrawnOnceByTheTopLeftRule) {
    constexpr D3DCOLOR kQuarter = 0xFF404040;
    state_.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
    state_.renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    state_.renderStates[D3DRS_DESTBLEND] = D3DBLEND_ONE;
    ClearAll(0xFF000000);
    const float xs[] = {10, 15, 20}, ys[] = {8, 12, 16};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) DrawScreenRect(xs[i], ys[j], xs[i + 1], ys[j + 1], kQuarter);
    }
    const auto pixels = Read();
    for (int y = 0; y < int(height_); ++y) {
        for (int x = 0; x < int(width_); ++x) {
            const bool drawn = x >= 10 && x < 20 && y >= 8 && y < 16;
            EXPECT_EQ(Pixel(pixels, UINT(x), UINT(y)), drawn ? 0x404040u : 0u) << x << ", " << y;
        }
    }
}

TEST_F(HalRasterization, ClipSpaceMapsOntoTheViewportAsDirect3DDoes) {
    // Normalised x = -1 lands on the centre of the viewport's first column,
    // y = +1 on the centre of its first row.
    struct Case {
        D3DVIEWPORT9 viewport;
        float left, top, right, bottom;  // screen coordinates of the rectangle's corners
        Extent expected;
    };
    const Case cases[] = {
        {{0, 0, kWidth, kHeight, 0, 1}, 16.3f, 12.3f, 48.3f, 36.3f, {17, 13, 49, 37}},
        {{0, 0, kWidth, kHeight, 0, 1}, 15.7f, 11.7f, 47.7f, 35.7f, {16, 12, 48, 36}},
        // Cut by the viewport on every side; the viewport's own edges lie on
        // pixel centres, and the viewport's first column and row are inside.
        {{8, 4, 32, 24, 0, 1}, 6.0f, 2.0f, 60.0f, 40.0f, {8, 4, 40, 28}},
    };
    for (const Case& c : cases) {
        ClearAll(0xFF000000);
        state_.viewport = c.viewport;
        const float hw = c.viewport.Width / 2.0f, hh = c.viewport.Height / 2.0f;
        const auto nx = [&](float x) { return (x - c.viewport.X) / hw - 1.0f; };
        const auto ny = [&](float y) { return 1.0f - (y - c.viewport.Y) / hh; };
        const std::vector<SceneVertex> v = {
            {nx(c.left), ny(c.top), 0.5f, kWhite, 0, 0},     {nx(c.right), ny(c.top), 0.5f, kWhite, 0, 0},
            {nx(c.left), ny(c.bottom), 0.5f, kWhite, 0, 0},  {nx(c.right), ny(c.top), 0.5f, kWhite, 0, 0},
            {nx(c.right), ny(c.bottom), 0.5f, kWhite, 0, 0}, {nx(c.left), ny(c.bottom), 0.5f, kWhite, 0, 0},
        };
        Stream stream;
        stream.Set(v);
        Draw(state_, stream, kSceneFvf, D3DPT_TRIANGLELIST, 2);
        const Extent got = WhiteExtent();
        EXPECT_TRUE(got == c.expected) << "covered [" << got.left << "," << got.right << ") x [" << got.top << ","
                                       << got.bottom << ")";
    }
}

TEST_F(HalRasterization, ClearsStayInsideViewportAndRectangles) {
    const D3DVIEWPORT9 viewport{8, 4, 32, 24, 0, 1};
    const D3DRECT rects[] = {{0, 0, 20, 10}, {30, 20, 60, 40}};
    backend_->Clear(2, rects, D3DCLEAR_TARGET, kWhite, 1.0f, viewport);
    const auto pixels = Read();
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const bool inViewport = x >= 8 && x < 40 && y >= 4 && y < 28;
            const bool inRect = (x < 20 && y < 10) || (x >= 30 && y >= 20);
            ASSERT_EQ(Pixel(pixels, x, y), inViewport && inRect ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    }
}

TEST_F(HalRasterization, RightHalfClearLeavesTheLastColumn) {
    const D3DRECT right{kWidth / 2, 0, kWidth - 1, kHeight};
    backend_->Clear(1, &right, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kWhite, 1.0f, state_.viewport);
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, kWidth / 2 - 1, 5), 0u);
    EXPECT_EQ(Pixel(pixels, kWidth / 2, 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(pixels, kWidth - 2, kHeight - 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(pixels, kWidth - 1, 0), 0u);
}

TEST_F(HalRasterization, CullModesFollowScreenWinding) {
    // ScreenRect's triangles run clockwise on the screen.
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    for (const Case& c : {Case{D3DCULL_NONE, true, true}, Case{D3DCULL_CW, false, true},
                          Case{D3DCULL_CCW, true, false}}) {
        ClearAll(0xFF000000);
        state_.renderStates[D3DRS_CULLMODE] = c.cull;
        std::vector<ScreenVertex> clockwise = ScreenRect(4, 4, 20, 20, kWhite);
        std::vector<ScreenVertex> counterClockwise = ScreenRect(30, 4, 46, 20, kWhite);
        std::swap(counterClockwise[1], counterClockwise[2]);
        std::swap(counterClockwise[4], counterClockwise[5]);
        Stream a, b;
        a.Set(clockwise);
        b.Set(counterClockwise);
        Draw(state_, a, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        Draw(state_, b, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        const auto pixels = Read();
        EXPECT_EQ(Pixel(pixels, 12, 12) != 0, c.clockwiseDrawn) << "cull " << c.cull;
        EXPECT_EQ(Pixel(pixels, 38, 12) != 0, c.counterClockwiseDrawn) << "cull " << c.cull;
    }
}

TEST_F(HalRasterization, DepthTestWithTheBuffersPrecision) {
    // 0.25 and 0.25 - 3e-6 are one value in 16 bits and two in 24 bits.
    struct Case {
        D3DFORMAT depth;
        DWORD zenable, zwrite, zfunc;
        float secondZ;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {D3DFMT_D24X8, D3DZB_TRUE, TRUE, D3DCMP_LESS, 0.25f - 3e-6f, kGreen},
        {D3DFMT_D16, D3DZB_TRUE, TRUE, D3DCMP_LESS, 0.25f - 3e-6f, kRed},
        {D3DFMT_D24X8, D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, 0.75f, kRed},
        {D3DFMT_D24X8, D3DZB_FALSE, TRUE, D3DCMP_LESSEQUAL, 0.75f, kGreen},
        {D3DFMT_D24X8, D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL, 0.75f, kGreen},  // the first left no depth
        {D3DFMT_D16, D3DZB_TRUE, TRUE, D3DCMP_GREATER, 0.75f, kGreen},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MakeTargets(D3DMULTISAMPLE_NONE, c.depth), D3D_OK);
        ClearAll(0xFF000000);
        state_.renderStates[D3DRS_ZENABLE] = c.zenable;
        state_.renderStates[D3DRS_ZWRITEENABLE] = c.zwrite;
        state_.renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        DrawScreenRect(4, 4, 30, 30, kRed, 0.25f);
        state_.renderStates[D3DRS_ZWRITEENABLE] = TRUE;
        state_.renderStates[D3DRS_ZFUNC] = c.zfunc;
        DrawScreenRect(4, 4, 30, 30, kGreen, c.secondZ);
        EXPECT_EQ(Pixel(Read(), 10, 10), c.expected & 0xFFFFFF)
            << "depth " << c.depth << " zenable " << c.zenable << " zwrite " << c.zwrite << " func " << c.zfunc;
    }
}

// Resolved pixels of a sloped white edge on black that are neither.
int BlendedPixels(const std::vector<std::uint32_t>& pixels) {
    int between = 0;
    for (std::uint32_t p : pixels) {
        const std::uint32_t g = p >> 8 & 0xFF;
        if (g != 0 && g != 0xFF) ++between;
    }
    return between;
}

// With D3DRS_MULTISAMPLEANTIALIAS FALSE the device calls glDisable(GL_MULTISAMPLE),
// which OpenGL promises draws as without samples; zink (22.3) antialiases
// anyway. Where a driver breaks that promise the case does not pass it off
// as right: the deviation must show by drawing (another edge, one more
// buffer), be the only thing that differs, and be named by the judge's
// probes at the top of its output.
TEST_F(HalRasterization, MultisampledEdgesResolveToIntermediateValues) {
    if (!backend_->SupportsSampleCount(D3DMULTISAMPLE_4_SAMPLES)) GTEST_SKIP() << "no 4-sample buffers";
    const auto drawEdge = [&](D3DMULTISAMPLE_TYPE samples, DWORD antialias, std::vector<ScreenVertex> triangle) {
        EXPECT_EQ(MakeTargets(samples), D3D_OK);
        ClearAll(0xFF000000);
        state_.renderStates[D3DRS_MULTISAMPLEANTIALIAS] = antialias;
        Stream stream;
        stream.Set(triangle);
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 1);
        return BlendedPixels(Read());
    };
    const std::vector<ScreenVertex> probe = {
        {-1, -1, 0.5f, 1, kWhite, 0, 0}, {40, 47, 0.5f, 1, kWhite, 0, 0}, {-1, 47, 0.5f, 1, kWhite, 0, 0}};
    const bool switchIgnored = drawEdge(D3DMULTISAMPLE_4_SAMPLES, FALSE, probe) > 0;
    if (switchIgnored) {
        const std::string deviation = "the driver ignores MULTISAMPLEANTIALIAS = FALSE and antialiases anyway";
        std::printf("known deviation: %s\n", deviation.c_str());
        testsupport::ScratchFolder folder;
        const judgetest::JudgeRun judge = judgetest::RunJudge("pattern --device hal --samples 4", folder.Path());
        EXPECT_EQ(judge.status, 0) << judge.output;
        EXPECT_NE(judge.output.find("\ndeviation: " + deviation + "\n"), std::string::npos) << judge.output;
    }
    struct Case {
        D3DMULTISAMPLE_TYPE samples;
        DWORD antialias;
        bool blended;
    };
    for (const Case& c : {Case{D3DMULTISAMPLE_NONE, TRUE, false}, Case{D3DMULTISAMPLE_4_SAMPLES, TRUE, true},
                          Case{D3DMULTISAMPLE_4_SAMPLES, FALSE, switchIgnored},
                          Case{D3DMULTISAMPLE_NONE, FALSE, false}}) {
        const int between = drawEdge(c.samples, c.antialias, {{2, 2, 0.5f, 1, kWhite, 0, 0},
                                                              {60, 9, 0.5f, 1, kWhite, 0, 0},
                                                              {2, 40, 0.5f, 1, kWhite, 0, 0}});
        EXPECT_EQ(between > 0, c.blended) << c.samples << " samples, antialias " << c.antialias
                                          << (switchIgnored ? " (multisample switch ignored)" : "");
    }
}

TEST_F(HalRasterization, DrawsTakeTheStreamsVerticesFromTheStartVertex) {
    std::vector<ScreenVertex> vertices = ScreenRect(2, 2, 10, 10, kRed);
    const std::vector<ScreenVertex> second = ScreenRect(20, 2, 30, 10, kGreen);
    vertices.insert(vertices.end(), second.begin(), second.end());
    Stream stream;
    stream.Set(vertices);
    d3d9::PipelineState state = state_;
    state.fvf = kScreenFvf;
    state.stream0 = stream.View();
    backend_->Draw(state, D3DPT_TRIANGLELIST, 6, 2);
    auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 5, 5), 0u);
    EXPECT_EQ(Pixel(pixels, 25, 5), 0x00FF00u);

    // A draw that would read past the stream's end draws nothing.
    backend_->Draw(state, D3DPT_TRIANGLELIST, 6, 3);
    backend_->Draw(state, D3DPT_TRIANGLESTRIP, 0, 100);
    pixels = Read();
    EXPECT_EQ(Pixel(pixels, 5, 5), 0u);
}

TEST_F(HalRasterization, ChangedVerticesAreUploadedAgain) {
    Stream stream;
    stream.Set(ScreenRect(2, 2, 10, 10, kRed));
    Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
    stream.Set(ScreenRect(2, 2, 10, 10, kGreen));
    Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
    EXPECT_EQ(Pixel(Read(), 5, 5), 0x00FF00u);
}

}  // namespace
}  // namespace haltest
