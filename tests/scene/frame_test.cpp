// RenderFrame: background, tube, spoke fan, texture pipeline states and
// overlay, checked on pixels read back from the reference device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "d3dx9/d3dx9.h"
#include "device/device.h"
#include "scene/frame.h"
#include "tests/scene/reference_image.h"
#include "tests/support/program_fixture.h"

using testsupport::Blue;
using testsupport::Frame;
using testsupport::Green;
using testsupport::ProgramTest;
using testsupport::Red;

namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;

class FrameTest : public ProgramTest {};

// Loose limits let the blended edges of letters count. White fails on its blue and black on its
// red, so neither half of the background is taken for text.
bool IsYellowish(std::uint32_t pixel) { return Red(pixel) > 160 && Green(pixel) > 160 && Blue(pixel) < 96; }

// Where the tube's far (narrow) end lies on the screen, from the transforms
// the frame set: the centre of the narrow ring, at height 32 in object space.
std::pair<double, double> FarEndOnScreen(int width, int height) {
    // Reads what the last frame left in the device, so a tube frame must have been drawn before.
    // After a spokes frame all three matrices are the identity and the result means nothing.
    D3DMATRIX world, view, projection;
    g_device->GetTransform(D3DTS_WORLD, &world);
    g_device->GetTransform(D3DTS_VIEW, &view);
    g_device->GetTransform(D3DTS_PROJECTION, &projection);
    double v[4] = {0.0, 32.0, 0.0, 1.0};
    for (const D3DMATRIX* m : {&world, &view, &projection}) {
        double out[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                // Direct3D multiplies a row vector from the left, so the sum runs down a column,
                // and the matrices apply in the order world, view, projection.
                out[c] += v[r] * m->m[r][c];
            }
        }
        // Copied back only when all four sums are done, since each of them needs the old v.
        std::memcpy(v, out, sizeof v);
    }
    // The perspective divide, which brings the point into the range -1 to 1 of the visible screen.
    const double x = v[0] / v[3];
    const double y = v[1] / v[3];
    // Screen rows grow downwards, so y is flipped. The 0.5 is taken off because pixel centres lie
    // on integers: x = 0 on a screen 800 wide gives 399.5, midway between columns 399 and 400.
    return {(x + 1.0) * 0.5 * width - 0.5, (1.0 - y) * 0.5 * height - 0.5};
}

TEST_F(FrameTest, BackgroundHalvesWithBlackLastColumn) {
    struct Case {
        int width, height;
        bool tube;
    };
    // The odd width checks the rounding of the middle: 641 / 2 is 320, so columns 320 to 639 are
    // white and column 640 is black.
    for (const Case c : {Case{800, 600, true}, Case{800, 600, false}, Case{641, 480, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.tube ? " tube" : " spokes"));
        OpenProgram(c.width, c.height);
        g_drawTube = c.tube;
        const Frame frame = DrawFrame();
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        const int half = c.width / 2;
        // Columns near both edges and around the middle, clear of the objects.
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y) {
            // Two columns of the black half, its last one, the last white one and the black column
            // at the right edge.
            for (int x : {0, 40, half - 1, c.width - 2, c.width - 1}) {
                // The column just left of the middle is checked only without the tube, in rows 0
                // to 3 above the spokes.
                if (x == half - 1 && (c.tube || y > 3)) {
                    continue;  // the objects cover the middle
                }
                const std::uint32_t expected = (x >= half && x < c.width - 1) ? White : Black;
                // The comparison adds 0 or 1, so a broken frame gives one failure with a count
                // instead of one for each pixel.
                wrong += frame.At(x, y) != expected;
            }
        }
        // Above the spoke fan the top rows are background all across.
        for (int y = 0; y < 4 && !c.tube; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint32_t expected = (x >= half && x < c.width - 1) ? White : Black;
                wrong += frame.At(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The program's objects are released while their window still exists. The next round opens
        // a new window, and the null keeps the old handle from being used again.
        ReleaseAll();
        DestroyWindow(window);
        window = nullptr;
    }
}

TEST_F(FrameTest, BlockedFrameLeavesTheBackBufferAlone) {
    OpenProgram();
    // Magenta is in neither half of the background, so even a frame that painted only its
    // background would be noticed.
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    g_renderBlocked = true;
    // The overlay is asked for as well, so the block must hold back the text along with the scene.
    const Frame frame = DrawFrame(true);
    int notMagenta = 0;
    for (std::uint32_t pixel : frame.pixels) {
        notMagenta += pixel != 0xFF00FF;
    }
    EXPECT_EQ(notMagenta, 0);
}

// The picture's black cells are transparent: the background shows through
// them, so the tube shows pure black only over the black half.
TEST_F(FrameTest, TubeShowsTheBackgroundThroughTheBlackCells) {
    OpenProgram();
    const Frame frame = DrawFrame();
    const auto [farX, farY] = FarEndOnScreen(frame.width, frame.height);
    int blackOnLeft = 0, whiteOnRight = 0, blackOnRight = 0, textured = 0;
    // A band across the tube's near wall, below the far end.
    for (int y = static_cast<int>(farY) + 60; y < frame.height - 10; ++y) {
        // Stops before the last column: it is black by design and would count as black on the
        // right half.
        for (int x = 0; x < frame.width - 1; ++x) {
            const std::uint32_t pixel = frame.At(x, y);
            const bool left = x < frame.width / 2;
            blackOnLeft += left && pixel == Black;
            blackOnRight += !left && pixel == Black;
            whiteOnRight += !left && pixel == White;
            textured += pixel != Black && pixel != White;
        }
    }
    // The lower limits make sure that the band really crosses the tube, with picture cells and
    // see-through cells in both halves.
    EXPECT_GT(textured, 20000);
    EXPECT_GT(blackOnLeft, 2000);
    EXPECT_GT(whiteOnRight, 2000);
    // The decisive check: black cells drawn opaque would show up here as black on the white half.
    EXPECT_EQ(blackOnRight, 0);
}

// With the twin on the tube (key C) and point mip filtering, the levels show
// as green, red and blue rings, smaller towards the far end.
TEST_F(FrameTest, ColouredLevelsNarrowTowardsTheFarEnd) {
    OpenProgram();
    // The twin's levels differ in colour, so each pixel tells which mip level it was taken from.
    std::swap(g_tubeTexture, g_spareTexture);
    const Frame frame = DrawFrame();
    const auto [farX, farY] = FarEndOnScreen(frame.width, frame.height);
    // Distances from the far end of the pure green and pure blue pixels (the
    // picture has pure red bars of its own, so red is counted, not placed).
    std::vector<double> green, blue;
    long red = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.At(x, y);
            // Exact comparison works because point filtering takes a single texel of a single
            // level. Blended levels would give mixed colours.
            if (pixel == 0x00FF00) {
                green.push_back(std::hypot(x - farX, y - farY));
            } else if (pixel == 0x0000FF) {
                blue.push_back(std::hypot(x - farX, y - farY));
            }
            red += pixel == 0xFF0000;
        }
    }
    // Must hold before outerEdge runs, since it indexes into the sorted distances and an empty
    // vector has no element to return.
    ASSERT_GT(green.size(), 1000u);
    ASSERT_GT(blue.size(), 1000u);
    // The outer edge of each colour: level 1 (green) reaches further out than
    // level 3 (blue), and both stay well inside the tube's near end.
    auto outerEdge = [](std::vector<double>& distances) {
        std::sort(distances.begin(), distances.end());
        // Takes the distance that 95 in 100 pixels stay below, not the largest, so a few stray
        // pixels cannot move the edge: of 2000 distances it is element 1900. Sorting changes the
        // order only, so the sizes used further down still hold.
        return distances[distances.size() * 95 / 100];
    };
    const double greenEdge = outerEdge(green);
    const double blueEdge = outerEdge(blue);
    EXPECT_GT(greenEdge, blueEdge * 1.5);
    EXPECT_LT(greenEdge, frame.height / 2.0);

    // The plain texture shows none of these pure colours in such numbers.
    std::swap(g_tubeTexture, g_spareTexture);
    // Drawn after swapping the textures back, with everything else unchanged, so the colours
    // counted here come from the plain picture.
    const Frame plain = DrawFrame();
    long plainGreen = 0, plainBlue = 0, plainRed = 0;
    for (std::uint32_t pixel : plain.pixels) {
        plainGreen += pixel == 0x00FF00;
        plainBlue += pixel == 0x0000FF;
        plainRed += pixel == 0xFF0000;
    }
    // With 5000 green pixels in the coloured frame, the plain one must have fewer than 500.
    EXPECT_LT(plainGreen, static_cast<long>(green.size()) / 10);
    EXPECT_LT(plainBlue, static_cast<long>(blue.size()) / 10);
    // Both frames contain the picture's red bars, so red must exceed the plain count by a margin
    // instead of being compared with a fraction.
    EXPECT_GT(red, plainRed + 1000);
}

// Exponential fog in red grows with distance: the far end turns red, the
// near wall hardly changes.
TEST_F(FrameTest, FogTurnsTheFarEndRed) {
    OpenProgram();
    const Frame clear = DrawFrame();
    // The clear frame is already taken. The new fog value is set before the reset and the second
    // frame drawn after it, the same order as in the test against the reference pictures.
    g_fog = 1;
    ASSERT_EQ(ResetDevice(window), S_OK);
    const Frame fogged = DrawFrame();
    const auto [farX, farY] = FarEndOnScreen(clear.width, clear.height);

    auto redness = [](const Frame& frame, int x0, int y0, int size) {
        double sum = 0.0;
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) {
                const std::uint32_t p = frame.At(x, y);
                // Red less the mean of green and blue: any grey, white included, gives 0, pure red
                // 255 and yellow 127.5. Fog turning white to red therefore raises the value,
                // although the red channel stays at 255.
                sum += Red(p) - (Green(p) + Blue(p)) / 2.0;
            }
        }
        // The mean for one pixel, so the limits below do not depend on the size of the square.
        return sum / (size * size);
    };
    const int size = 16;
    // The square is centred on the far end sideways and begins 4 rows below it.
    const int farX0 = static_cast<int>(farX) - size / 2;
    const int farY0 = static_cast<int>(farY) + 4;
    // Subtracting the same square of the clear frame removes the red that the picture itself has
    // there.
    const double farGain = redness(fogged, farX0, farY0, size) - redness(clear, farX0, farY0, size);
    // The near square covers columns 200 to 215, beginning 40 rows above the bottom of the screen.
    const double nearGain = redness(fogged, 200, clear.height - 40, size) - redness(clear, 200, clear.height - 40, size);
    EXPECT_GT(farGain, 40.0);
    EXPECT_LT(nearGain, farGain / 2);
}

// Each spoke shows its vertices' colours, interpolated across it.
TEST_F(FrameTest, SpokesShowTheirVertexColours) {
    OpenProgram();
    g_drawTube = false;
    const Frame frame = DrawFrame();

    // Must match the layout of the program's spoke vertices, because the buffer is copied into it
    // as raw bytes.
    struct SpokeVertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
    };
    void* data = nullptr;
    ASSERT_EQ(g_spokesVB->Lock(0, 0, &data, D3DLOCK_READONLY), S_OK);
    // 60 spokes of 3 vertices each. No vertex is shared, so spoke k begins at element 3 * k.
    std::vector<SpokeVertex> vertices(180);
    std::memcpy(vertices.data(), data, 180 * sizeof(SpokeVertex));
    g_spokesVB->Unlock();

    int checked = 0;
    for (int k = 0; k < 60; ++k) {
        const SpokeVertex* v = &vertices[3 * k];
        const double cx = (v[0].x + v[1].x + v[2].x) / 3.0;
        const double cy = (v[0].y + v[1].y + v[2].y) / 3.0;
        // Only where the wedge is wide enough that the centroid's pixel lies
        // well inside it.
        bool inside = true;
        for (int e = 0; e < 3; ++e) {
            const SpokeVertex& a = v[e];
            const SpokeVertex& b = v[(e + 1) % 3];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // The cross product is twice the area of the triangle formed by edge and centroid.
            // Divided by the edge's length it gives the height: for an edge from (0, 0) to (10, 0)
            // and a centroid at (4, 3), 30 / 10 = 3.
            const double distance = std::abs((b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x)) / length;
            // Rounding the centroid to a pixel moves it by at most about 0.71, so a distance above
            // 2 to each edge keeps that pixel well inside the spoke.
            inside = inside && distance > 2.0;
        }
        if (!inside) {
            continue;
        }
        // The colour interpolated at the centre of the pixel nearest the
        // centroid (pixel centres lie on integer coordinates).
        const int x = static_cast<int>(std::lround(cx));
        const int y = static_cast<int>(std::lround(cy));
        // Twice the signed area. Its sign depends on the winding but cancels in both weights, so
        // spokes of either direction work.
        const double area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
        // The weight of vertex 1, as w2 is that of vertex 2: at vertex 1 they are 1 and 0, at
        // vertex 0 both are 0. The remainder up to 1 belongs to vertex 0.
        const double w1 = ((x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (y - v[0].y)) / area;
        const double w2 = ((v[1].x - v[0].x) * (y - v[0].y) - (x - v[0].x) * (v[1].y - v[0].y)) / area;
        const double weights[3] = {1.0 - w1 - w2, w1, w2};
        const std::uint32_t pixel = frame.At(x, y);
        // Red, green and blue in turn. The alpha of the vertex colour is not compared.
        for (int shift : {16, 8, 0}) {
            double expected = 0.0;
            for (int i = 0; i < 3; ++i) {
                expected += weights[i] * ((v[i].colour >> shift) & 0xFF);
            }
            // The expected value is a fraction and the pixel a whole number, so the limit leaves
            // room for rounding and a small interpolation error.
            EXPECT_NEAR((pixel >> shift) & 0xFF, expected, 1.5) << "spoke " << k << " at " << x << ", " << y;
        }
        ++checked;
    }
    // Guards against a pass in which nearly all spokes were skipped as too narrow: more than half
    // of the 60 must have been compared.
    EXPECT_GT(checked, 30);
}

TEST_F(FrameTest, TextureOnStageOneDrawsAsOnStageZero) {
    OpenProgram();
    for (int filter : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "filter " << filter);
        g_filterMode = filter;
        g_textureStage = 0;
        const Frame stage0 = DrawFrame();
        g_textureStage = 1;
        const Frame stage1 = DrawFrame();
        // All pixels must be equal, without tolerance, in each of the three filter modes.
        EXPECT_TRUE(stage0.pixels == stage1.pixels);
    }
}

// The texture-stage, sampler and texture bindings a frame leaves behind.
TEST_F(FrameTest, PipelineStatesPerFilterModeAndStage) {
    OpenProgram();
    struct Expected {
        DWORD mag, min, mip, anisotropy;
    };
    // Indexed by g_filterMode: point, linear, anisotropic. The last row reads g_maxAnisotropy, so
    // the table has to be built after OpenProgram.
    const Expected filters[] = {
        {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, 1},
        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, g_maxAnisotropy},
    };
    // With a maximum of 1 the anisotropic row would ask for the same level as the others, and the
    // check could not tell them apart.
    ASSERT_GT(g_maxAnisotropy, 1u);
    // All 12 combinations run on one device without a reset, so each frame must undo what the one
    // before it set. After tube, stage 1, filter 2 come the spokes with stage 0, filter 0: sampler
    // 1 must be back at point filtering and its texture gone.
    for (bool tube : {true, false}) {
        for (int stage : {0, 1}) {
            for (int filter : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << (tube ? "tube" : "spokes") << ", stage " << stage << ", filter "
                                                << filter);
                g_drawTube = tube;
                g_textureStage = stage;
                g_filterMode = filter;
                // Drawn with the overlay, so the states checked are those left once the text has
                // been drawn too.
                DrawFrame(true);
                for (DWORD s = 0; s < D3D_SAMPLER_COUNT; ++s) {
                    // Stage 0 counts as drawing in both settings, stage 1 only when it is chosen.
                    const bool drawing = s == 0 || s == static_cast<DWORD>(stage);
                    const Expected want = drawing ? filters[filter] : filters[0];
                    DWORD value = 0;
                    g_device->GetSamplerState(s, D3DSAMP_MAGFILTER, &value);
                    EXPECT_EQ(value, want.mag) << "sampler " << s;
                    g_device->GetSamplerState(s, D3DSAMP_MINFILTER, &value);
                    EXPECT_EQ(value, want.min) << "sampler " << s;
                    g_device->GetSamplerState(s, D3DSAMP_MIPFILTER, &value);
                    EXPECT_EQ(value, want.mip) << "sampler " << s;
                    g_device->GetSamplerState(s, D3DSAMP_MAXANISOTROPY, &value);
                    EXPECT_EQ(value, want.anisotropy) << "sampler " << s;
                    g_device->GetSamplerState(s, D3DSAMP_MIPMAPLODBIAS, &value);
                    EXPECT_EQ(value, 0u) << "sampler " << s;

                    IDirect3DBaseTexture9* bound = nullptr;
                    g_device->GetTexture(s, &bound);
                    // The spokes leave no texture bound, although their drawing stages still get
                    // the chosen filter.
                    EXPECT_EQ(bound, tube && drawing ? g_tubeTexture : nullptr) << "stage " << s;
                    // GetTexture adds a reference for the caller. Without the release each pass
                    // would keep the texture alive after the program lets go of it.
                    if (bound != nullptr) {
                        bound->Release();
                    }
                }
                for (DWORD s = 0; s < D3D_TEXTURESTAGE_COUNT; ++s) {
                    const bool drawing = s == 0 || s == static_cast<DWORD>(stage);
                    // Only the alpha operation depends on whether the stage draws. The other
                    // values are the same for every stage.
                    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> states[] = {
                        {D3DTSS_TEXCOORDINDEX, 0},
                        {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
                        {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                        {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                        {D3DTSS_COLORARG2, D3DTA_CURRENT},
                        {D3DTSS_ALPHAOP, drawing ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE},
                        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                        {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
                    };
                    for (const auto& [type, want] : states) {
                        DWORD value = 0;
                        g_device->GetTextureStageState(s, type, &value);
                        EXPECT_EQ(value, want) << "stage " << s << ", state " << type;
                    }
                }
            }
        }
    }
    // Read once, after the last combination. With these two factors a texel of alpha 0 adds
    // nothing and keeps the whole background, which is how the picture's black cells become
    // transparent.
    DWORD value = 0;
    g_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);
    g_device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, D3DBLEND_SRCALPHA);
    g_device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, D3DBLEND_INVSRCALPHA);
}

TEST_F(FrameTest, SceneAndSpokeTransforms) {
    OpenProgram();
    DrawFrame();
    D3DXMATRIX expected;
    D3DMATRIX actual;
    // Built with the D3DX function and compared byte by byte, so another angle or a different way
    // of calculating fails even on a small rounding difference.
    D3DXMatrixRotationX(&expected, 2.0f);
    g_device->GetTransform(D3DTS_WORLD, &actual);
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0);
    // The angle is a quarter of pi, or 45 degrees, and the aspect ratio is 1 whatever the window's
    // size.
    D3DXMatrixPerspectiveFovLH(&expected, 0.7853982f, 1.0f, 1.0f, 100.0f);
    g_device->GetTransform(D3DTS_PROJECTION, &actual);
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0);

    // The same device goes from tube to spokes, so the tube's matrices must be replaced and not
    // just left unused.
    g_drawTube = false;
    DrawFrame();
    D3DXMatrixIdentity(&expected);
    for (D3DTRANSFORMSTATETYPE type : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        g_device->GetTransform(type, &actual);
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << "transform " << type;
    }
}

// The overlay draws the status line and the second block in yellow at the top
// left, and nothing when there is no font object.
TEST_F(FrameTest, OverlayBlocksAtTheTopLeft) {
    OpenProgram();
    g_drawTube = false;
    // Both frames show the same scene and differ only in the text, so each difference between them
    // comes from the overlay.
    const Frame withText = DrawFrame(true);
    const Frame without = DrawFrame(false);
    auto yellowRows = [](const Frame& frame, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 380; ++x) {
                count += IsYellowish(frame.At(x, y));
            }
        }
        return count;
    };
    // The bands are rows 0 to 15 for the status line and 20 to 89 for the block. The minimum
    // counts only show that text is there, not what it says.
    EXPECT_GT(yellowRows(withText, 0, 16), 50) << "status line";
    EXPECT_GT(yellowRows(withText, 20, 90), 200) << "memory, stage, speed and sequence block";
    EXPECT_EQ(yellowRows(without, 0, 90), 0);
    // From row 100 down the frames must agree in each pixel: the text neither reaches that far nor
    // changes how the scene is drawn.
    for (int y = 100; y < without.height; ++y) {
        for (int x = 0; x < without.width; ++x) {
            ASSERT_EQ(withText.At(x, y), without.At(x, y)) << x << ", " << y;
        }
    }
}

// Whole frames against the reference pictures.
TEST_F(FrameTest, FramesMatchTheReferencePictures) {
    struct Case {
        const char* name;
        int samples;
        bool tube;
        int filter;
        bool twin;
        int fog;
    };
    // The columns follow the struct: name, samples, tube, filter, twin, fog. The row tube_fog is
    // thus the tube with no multisampling, linear filter, plain texture and fog on.
    const Case cases[] = {
        {"tube_point", 0, true, 0, false, 0},   {"tube_linear", 0, true, 1, false, 0},
        {"tube_anisotropic", 0, true, 2, false, 0}, {"tube_coloured_levels", 0, true, 0, true, 0},
        {"tube_fog", 0, true, 1, false, 1},     {"spokes", 0, false, 0, false, 0},
        {"spokes_4_samples", 4, false, 0, false, 0}, {"tube_4_samples", 4, true, 1, false, 0},
    };
    OpenProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Samples and fog are set before the reset. The sample count belongs to the back buffer,
        // which Direct3D 9 can change only by a reset.
        g_fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(c.samples);
        g_fog = c.fog;
        ASSERT_EQ(ResetDevice(window), S_OK);
        g_drawTube = c.tube;
        g_filterMode = c.filter;
        // The swap exchanges two globals and is undone after drawing, or the following cases would
        // show the wrong texture.
        if (c.twin) {
            std::swap(g_tubeTexture, g_spareTexture);
        }
        // A mismatch does not end the test, so the textures are still swapped back and the
        // remaining pictures compared.
        EXPECT_TRUE(MatchesReference(c.name, DrawFrame()));
        if (c.twin) {
            std::swap(g_tubeTexture, g_spareTexture);
        }
    }
}

// The second overlay block, composed from the figures of the moment.
TEST_F(FrameTest, FiguresBlockText) {
    OpenProgram();
    struct Case {
        UINT initial, current;
        int stage, speed, length, left;
        const char* text;
    };
    // Traced through the second case: 5000000 - 1000000 = 4000000 bytes, and the current picture
    // is the length less those left, 30 - 30 = 0. The first gives 25 - 0 = 25 and the third 5 - 2
    // = 3.
    const Case cases[] = {
        {1000, 1000, 0, 100, 25, 0,
         "0 bytes used for FSAA\ntexture stage: 0\n(LEFT/RIGHT) animation speed: 100\n(UP/DOWN) number of pics in a "
         "sequence: 25\n(current 25)"},
        {5000000, 1000000, 1, 7, 30, 30,
         "4000000 bytes used for FSAA\ntexture stage: 1\n(LEFT/RIGHT) animation speed: 7\n(UP/DOWN) number of pics "
         "in a sequence: 30\n(current 0)"},
        // More memory after the reset than at creation: printed negative.
        {1000, 1512, 0, 1, 5, 2,
         "-512 bytes used for FSAA\ntexture stage: 0\n(LEFT/RIGHT) animation speed: 1\n(UP/DOWN) number of pics in a "
         "sequence: 5\n(current 3)"},
    };
    for (const Case& c : cases) {
        // The block is composed from these globals alone, so no frame is drawn between the cases.
        // The memory figures are unsigned and their difference must be printed as signed: 1000 -
        // 1512 would otherwise appear as 4294966784.
        g_initialTextureMem = c.initial;
        g_currentTextureMem = c.current;
        g_textureStage = c.stage;
        g_animSpeed = c.speed;
        g_sequenceLength = c.length;
        g_picturesLeft = c.left;
        char block[256];
        ComposeFiguresBlock(block);
        EXPECT_STREQ(block, c.text);
    }
    // The last case leaves 2 here, so the count goes back to 0 before the fixture takes over
    // again.
    g_picturesLeft = 0;
}

}  // namespace
