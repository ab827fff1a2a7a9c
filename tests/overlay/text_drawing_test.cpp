// Drawing strings: the quads' places and atlas coordinates, batching, the
// flags, and the states around a string. Vertices are read at each draw.
#include <gtest/gtest.h>

#include <string>

#include "forwarding_device.h"
#include "overlay_test_support.h"
#include "testhooks/testhooks.h"
#include "tests/support/device_fixture.h"

namespace {

// Draws strings through a ForwardingDevice that records the draw calls and their vertices, and
// compares these with positions computed from GDI widths, the cell margin and the atlas cells. The
// fixture builds the atlas, which gives the font its device, and after that the device resources
// that DrawString needs. State checks go to the device behind the spy, either after the call or
// from inside a draw through onDraw. The spy gathers draws over a whole test, so tests that check
// several strings' draws one by one clear the list in between.
constexpr D3DCOLOR kYellow = 0xFFFFFF00;

class TextDrawing : public testing::Test {
protected:
    // BuildAtlas comes first because CreateDeviceResources takes no device and depends on the one
    // the build stored. The font gets the spy, so its calls can be observed, while the scene is
    // opened directly on the device behind it.
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        ASSERT_EQ(font.BuildAtlas(&spy), S_OK);
        ASSERT_EQ(font.CreateDeviceResources(), S_OK);
        margin = static_cast<float>(font.cellMargin);
        device->BeginScene();
    }
    // Undoes SetUp in reverse. Tests that have already released the atlas or the resources still
    // pass through here, which works because a second release finds nothing to do.
    void TearDown() override {
        device->EndScene();
        font.ReleaseDeviceResources();
        font.ReleaseAtlas();
    }

    // The quads drawn, one per visible glyph: its six vertices.
    std::vector<std::vector<OverlayVertex>> Quads() const {
        std::vector<OverlayVertex> all = spy.DrawnVertices();
        std::vector<std::vector<OverlayVertex>> quads;
        // Steps over six vertices at a time, two triangles per glyph, across batch borders: the
        // vertices of the draws are joined first, so quad 50 of a long string is the first of its
        // second batch.
        for (size_t i = 0; i + 6 <= all.size(); i += 6) quads.emplace_back(all.begin() + i, all.begin() + i + 6);
        return quads;
    }
    // The left edge of a quad (its second vertex is the top-left corner).
    static float Left(const std::vector<OverlayVertex>& quad) { return quad[1].x; }
    static float Top(const std::vector<OverlayVertex>& quad) { return quad[1].y; }

    // The order of these members matters: the spy wraps the device and the font is built on the
    // spy, so they are constructed in this order and destroyed in reverse. The 320 by 240 target
    // is what the centring test computes with.
    testsupport::TestDevice device{{.type = D3DDEVTYPE_REF, .width = 320, .height = 240}};
    ForwardingDevice spy{device.get()};
    OverlayFont font{"Arial", 8, FontBold};
    // Must name the same face, size and weight as the font above, or the expected widths no longer
    // apply.
    overlaytest::Measurements measured = overlaytest::Measure("Arial", 8, true);
    float margin = 0;
};

TEST_F(TextDrawing, GlyphQuadCoversItsCellAtTheGivenPosition) {
    ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "H", 0), S_OK);
    ASSERT_EQ(spy.draws.size(), 1u);
    EXPECT_EQ(spy.draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(spy.draws[0].startVertex, 0u);
    EXPECT_EQ(spy.draws[0].primitiveCount, 2u);
    std::vector<OverlayVertex> quad = Quads().at(0);

    const float* cell = font.glyphCells['H' - 32];
    const float w = static_cast<float>(measured.Of('H').cx) + 2 * margin;
    const float h = static_cast<float>(measured.Of('H').cy);
    // Direct3D 9 puts pixel centres at whole coordinates, so a quad is moved by half a pixel to
    // map texels to pixels one to one: x 2.0 becomes 1.5 and y 0.0 becomes -0.5. The margin is
    // then taken off so that the glyph itself starts at the pen; with a margin of 4 the left edge
    // is -2.5.
    const float left = 1.5f - margin, top = -0.5f, right = left + w, bottom = top + h;
    // The two triangles share the diagonal from top left to bottom right and both run clockwise on
    // the screen, which Direct3D's default culling keeps. The texture corners follow the same
    // order.
    const float expected[6][4] = {{left, bottom, cell[0], cell[3]},  {left, top, cell[0], cell[1]},
                                  {right, bottom, cell[2], cell[3]}, {right, top, cell[2], cell[1]},
                                  {right, bottom, cell[2], cell[3]}, {left, top, cell[0], cell[1]}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
        EXPECT_EQ(quad[i].u, expected[i][2]) << i;
        EXPECT_EQ(quad[i].v, expected[i][3]) << i;
        EXPECT_EQ(quad[i].z, 0.9f);
        EXPECT_EQ(quad[i].rhw, 1.0f);
        EXPECT_EQ(quad[i].colour, kYellow);
    }
}

// A full batch is 50 glyphs, which is 100 triangles or 300 vertices. The cases sit on the borders:
// exactly 50 or 100 glyphs must not be followed by an empty draw, 51 leaves one glyph of 2
// triangles for a second draw, and an empty string draws nothing.
TEST_F(TextDrawing, FiftyGlyphsMakeOneBatch) {
    struct Case {
        std::string text;
        std::vector<UINT> triangles;
    };
    const Case cases[] = {
        {"", {}},
        {std::string(50, 'x'), {100}},
        {std::string(51, 'x'), {100, 2}},
        {std::string(100, 'x'), {100, 100}},
        {std::string(60, ' ') + std::string(50, 'x'), {100}},  // spaces do not count
    };
    for (const Case& c : cases) {
        spy.draws.clear();
        ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, c.text.c_str(), 0), S_OK);
        std::vector<UINT> triangles;
        for (const ForwardingDevice::Draw& draw : spy.draws) triangles.push_back(draw.primitiveCount);
        EXPECT_EQ(triangles, c.triangles) << c.text.size() << " characters";
    }
}

// The pen moves by the bare GDI width, while a quad is wider by two margins, so neighbouring quads
// overlap: with a margin of 4, by 8 pixels.
TEST_F(TextDrawing, PenAdvancesByTheMeasuredWidths) {
    struct Case {
        const char* text;
        float secondGlyphOffset;  // from the first glyph's left edge
    };
    const float a = static_cast<float>(measured.Of('a').cx);
    const float space = static_cast<float>(measured.Of(' ').cx);
    // Some literals are split before the b, since a hex escape would otherwise take that letter as
    // another digit. Where char is signed, the codes 0x80 and 0xFF are negative, so they also test
    // that such values do not reach the glyph table.
    const Case cases[] = {
        {"ab", a},
        {"a b", a + space},
        {"a  b", a + 2 * space},
        {"a\tb", a},                  // control characters neither draw nor move
        {"a\x01\x1f" "b", a},
        {"a\x7f\x80\xff" "b", a},     // nor do codes from 127 up
    };
    for (const Case& c : cases) {
        spy.draws.clear();
        ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, c.text, 0), S_OK);
        auto quads = Quads();
        // A skipped character must leave no quad behind, not even an empty one, so the count is
        // exactly two.
        ASSERT_EQ(quads.size(), 2u) << c.text;
        EXPECT_EQ(Left(quads[0]), 1.5f - margin) << c.text;
        EXPECT_EQ(Left(quads[1]) - Left(quads[0]), c.secondGlyphOffset) << c.text;
        EXPECT_EQ(Top(quads[1]), Top(quads[0])) << c.text;
    }
}

// The quads are a, b, c, d, e at indices 0 to 4. Three newlines come before the e, so it stands
// three line heights down: the empty line takes a full line. The height is that of the space.
TEST_F(TextDrawing, NewlineStartsTheNextLineUnderTheFirst) {
    ASSERT_EQ(font.DrawString(2.0f, 20.0f, kYellow, "ab\ncd\n\ne", 0), S_OK);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 5u);
    const float lineHeight = static_cast<float>(measured.Of(' ').cy);
    EXPECT_EQ(Left(quads[2]), Left(quads[0]));
    EXPECT_EQ(Top(quads[2]), Top(quads[0]) + lineHeight);
    EXPECT_EQ(Left(quads[4]), Left(quads[0]));
    EXPECT_EQ(Top(quads[4]), Top(quads[0]) + 3 * lineHeight);
}

// A centred direction ignores the coordinate passed for it, while the other one still counts: x 6
// gives 5.5 before the margin, y 8 gives 7.5.
TEST_F(TextDrawing, CentringUsesTheViewportAndTheFirstLine) {
    const float ab = static_cast<float>(measured.Of('a').cx + measured.Of('b').cx);
    const float lineHeight = static_cast<float>(measured.Of(' ').cy);
    struct Case {
        const char* text;
        DWORD flags;
        float left, top;  // of the first glyph quad
    };
    // The second case starts where the first does, although its other line is longer. In the last
    // case the first line is empty and has width 0, so the start is 320 / 2 = 160, and the visible
    // line below begins there instead of being centred by its own width.
    const Case cases[] = {
        {"ab", TextCenterHorizontal, (320 - ab) / 2 - margin - 0.5f, 7.5f},
        {"ab\nlonger line", TextCenterHorizontal, (320 - ab) / 2 - margin - 0.5f, 7.5f},
        {"ab", TextCenterVertical, 5.5f - margin, (240 - lineHeight) / 2 - 0.5f},
        {"\nab", TextCenterHorizontal, 160 - margin - 0.5f, 8.0f + lineHeight - 0.5f},
    };
    for (const Case& c : cases) {
        spy.draws.clear();
        ASSERT_EQ(font.DrawString(6.0f, 8.0f, kYellow, c.text, c.flags), S_OK);
        auto quads = Quads();
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(Left(quads[0]), c.left) << c.text << " flags " << c.flags;
        EXPECT_EQ(Top(quads[0]), c.top) << c.text << " flags " << c.flags;
        // Every line starts where the first did.
        if (quads.size() > 2) {
            EXPECT_EQ(Left(quads[2]), Left(quads[0])) << c.text;
        }
    }
}

// The caller's states, set to values the text states differ from.
struct CallerStates {
    // Sets the states directly on the device, so a text state left behind after DrawString shows
    // up as a difference in Expect. The two must cover the same states with the same values.
    static void Set(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture) {
        device->SetTexture(0, texture);
        for (const auto& [state, value] : kRender) device->SetRenderState(state, value);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
    static void Expect(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture) {
        IDirect3DBaseTexture9* bound = nullptr;
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, texture);
        // GetTexture adds a reference, which has to be given back or the texture would outlive the
        // test.
        if (bound) bound->Release();
        for (const auto& [state, value] : kRender) {
            DWORD now = 0;
            device->GetRenderState(state, &now);
            EXPECT_EQ(now, value) << "render state " << state;
        }
        EXPECT_EQ(Stage(device, 0, D3DTSS_COLOROP), D3DTOP_SELECTARG1);
        EXPECT_EQ(Stage(device, 0, D3DTSS_COLORARG2), D3DTA_CURRENT);
        EXPECT_EQ(Stage(device, 1, D3DTSS_COLOROP), D3DTOP_MODULATE);
        EXPECT_EQ(Sampler(device, D3DSAMP_MINFILTER), D3DTEXF_ANISOTROPIC);
        EXPECT_EQ(Sampler(device, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
        EXPECT_EQ(Sampler(device, D3DSAMP_MIPFILTER), D3DTEXF_LINEAR);
    }
    static DWORD Stage(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
        DWORD value = 0;
        device->GetTextureStageState(stage, type, &value);
        return value;
    }
    static DWORD Sampler(IDirect3DDevice9* device, D3DSAMPLERSTATETYPE type) {
        DWORD value = 0;
        device->GetSamplerState(0, type, &value);
        return value;
    }
    // Shared by Set and Expect, so a render state added here is both set and checked. The colour
    // write mask 0x7 allows red, green and blue but not alpha.
    static constexpr std::pair<D3DRENDERSTATETYPE, DWORD> kRender[] = {
        {D3DRS_ZENABLE, TRUE},         {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_FOGENABLE, TRUE},       {D3DRS_COLORWRITEENABLE, 0x7},
    };
};

TEST_F(TextDrawing, CallerStatesComeBackAfterAString) {
    IDirect3DTexture9* other = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), S_OK);
    for (DWORD flags : {DWORD{0}, TextLinearFilter}) {
        // The empty string takes the path without a draw, which has to give the states back as
        // well.
        for (const char* text : {"", "Text"}) {
            // Set anew for each combination, so a state lost in one pass is not carried into the
            // next.
            CallerStates::Set(device.get(), other);
            ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, text, flags), S_OK);
            CallerStates::Expect(device.get(), other);
        }
    }
    other->Release();
}

TEST_F(TextDrawing, TextStatesHoldWhileTheGlyphsAreDrawn) {
    struct Seen {
        DWORD zEnable, alphaTest, minFilter;
        IDirect3DBaseTexture9* texture;
    };
    auto seenAtDraw = [&](DWORD flags) {
        // Anisotropic is neither of the filters expected below, so both point and linear must come
        // from DrawString. Depth testing is switched on for the same reason, because FALSE is
        // expected.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        spy.draws.clear();
        Seen seen{};
        // Reads the states from inside the draw call, since they are put back by the time
        // DrawString returns.
        spy.onDraw = [&] {
            device->GetRenderState(D3DRS_ZENABLE, &seen.zEnable);
            device->GetRenderState(D3DRS_ALPHATESTENABLE, &seen.alphaTest);
            device->GetSamplerState(0, D3DSAMP_MINFILTER, &seen.minFilter);
            device->GetTexture(0, &seen.texture);
            // Gives back the reference from GetTexture; the pointer is kept just for comparing
            // with the atlas.
            if (seen.texture) seen.texture->Release();
        };
        EXPECT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", flags), S_OK);
        // The callback refers to the local seen, which is gone once this lambda returns, so it
        // must not stay installed.
        spy.onDraw = nullptr;
        return seen;
    };
    Seen point = seenAtDraw(0);
    EXPECT_EQ(point.zEnable, FALSE);
    EXPECT_EQ(point.alphaTest, TRUE);
    EXPECT_EQ(point.minFilter, D3DTEXF_POINT);
    EXPECT_EQ(point.texture, font.atlasTexture);
    EXPECT_EQ(seenAtDraw(TextLinearFilter).minFilter, D3DTEXF_LINEAR);
}

TEST_F(TextDrawing, DepthTestStyleSwitchesDepthTestingOn) {
    font.ReleaseDeviceResources();
    // The flag changes between release and creation, so that the text states are made anew with
    // it. Changing the flag alone is not what this test covers.
    font.styleFlags |= FontDepthTest;
    ASSERT_EQ(font.CreateDeviceResources(), S_OK);
    DWORD zEnable = 0;
    spy.onDraw = [&] { device->GetRenderState(D3DRS_ZENABLE, &zEnable); };
    // Starts from the opposite value, so TRUE at the draw can be credited to the font.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), S_OK);
    EXPECT_EQ(zEnable, TRUE);
}

TEST_F(TextDrawing, TargetWithoutBlendingGetsHardEdgedText) {
    IDirect3D9* real = nullptr;
    ASSERT_EQ(device->GetDirect3D(&real), S_OK);
    ForwardingDirect3D direct3D(real);
    // From here on the spy hands out this wrapper, whose answers about formats the test controls.
    spy.direct3D = &direct3D;
    DWORD blending = 0;
    spy.onDraw = [&] { device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending); };
    for (bool refuse : {false, true}) {
        direct3D.refuseFormats = refuse;
        // The resources are recreated for each answer, so that the changed answer can reach the
        // font.
        font.ReleaseDeviceResources();
        ASSERT_EQ(font.CreateDeviceResources(), S_OK);
        // The caller's blending is the opposite of what the draw should see, so neither result can
        // be left over from before.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, refuse ? TRUE : FALSE);
        ASSERT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), S_OK);
        EXPECT_EQ(blending, refuse ? FALSE : TRUE) << refuse;
    }
    EXPECT_EQ(direct3D.references(), 1u);  // every reference taken was given back
    real->Release();
}

TEST_F(TextDrawing, MissingResourcesOrLockDrawNothingAndKeepTheStates) {
    IDirect3DTexture9* other = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), S_OK);
    CallerStates::Set(device.get(), other);

    // Fails a single lock. The string must then report E_FAIL and still put the caller's states
    // back.
    testhooks::FailNext(testhooks::Fault::LockVertexBuffer);
    EXPECT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), E_FAIL);
    CallerStates::Expect(device.get(), other);

    font.ReleaseDeviceResources();
    EXPECT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), E_FAIL);
    CallerStates::Expect(device.get(), other);

    // The vertex buffer fails to be created, and the three pointers are null afterwards: a failed
    // creation leaves nothing half made, and drawing is refused as before.
    testhooks::FailNext(testhooks::Fault::CreateVertexBuffer);
    EXPECT_TRUE(FAILED(font.CreateDeviceResources()));
    EXPECT_EQ(font.vertexBuffer, nullptr);
    EXPECT_EQ(font.savedState, nullptr);
    EXPECT_EQ(font.textState, nullptr);
    EXPECT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), E_FAIL);
    // The list is not cleared in this test, so this covers the failed calls above together.
    EXPECT_TRUE(spy.draws.empty());

    // After the atlas is released there is no device to draw with.
    ASSERT_EQ(font.CreateDeviceResources(), S_OK);
    font.ReleaseAtlas();
    EXPECT_EQ(font.DrawString(2.0f, 0.0f, kYellow, "x", 0), E_FAIL);
    EXPECT_TRUE(spy.draws.empty());
    CallerStates::Expect(device.get(), other);
    other->Release();
}

}  // namespace
