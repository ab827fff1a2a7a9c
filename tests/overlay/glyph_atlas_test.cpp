// Building the glyph atlas on the reference device: its size, the cells'
// layout, the texels, the device-limit shrink and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "forwarding_device.h"
#include "overlay/atlas_texel.h"
#include "overlay_test_support.h"
#include "testhooks/testhooks.h"
#include "tests/support/device_fixture.h"

namespace {

using overlaytest::CellOf;

// Builds the font's atlas on a reference device and compares the result with values reached by
// another path: GDI measurements taken anew, glyphs painted into a separate bitmap, or worked
// numbers. A test constructs an OverlayFont, calls BuildAtlas, reads the public fields or the
// texture, and ends with ReleaseAtlas, because a built font holds a texture and a device pointer.
// The limit tests put a ForwardingDevice between the font and the device, and the failure test
// switches a fault on around a single build.
class GlyphAtlas : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.ok()); }

    testsupport::TestDevice device;
};

// The margins are 0.3 times the x-height, rounded up: 10 gives 3 exactly, 13 gives 3.9 and so 4,
// 14 gives 4.2 and so 5. The last case tells rounding up from rounding to nearest.
TEST_F(GlyphAtlas, MarginIsThreeTenthsOfTheXHeightRoundedUp) {
    struct Case {
        DWORD pointSize;
        LONG xHeight;
        DWORD margin;
    };
    const Case cases[] = {{6, 10, 3}, {8, 13, 4}, {9, 14, 5}};
    for (const Case& c : cases) {
        // The margins follow from these x-heights, so an Arial with other metrics stops the test
        // here instead of failing the margin check.
        ASSERT_EQ(overlaytest::Measure("Arial", c.pointSize, true).Of('x').cy, c.xHeight) << c.pointSize;
        OverlayFont font("Arial", c.pointSize, FontBold);
        ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
        EXPECT_EQ(font.cellMargin, c.margin) << c.pointSize;
        font.ReleaseAtlas();
    }
}

// A cell is the GDI extent widened by the margin on the left and right, with none above or below.
// Its edges are stored as fractions of the side, and since the side is 256, a power of two,
// multiplying back gives whole texels and the floats can be compared exactly.
TEST_F(GlyphAtlas, CellsHoldTheMeasuredBoxesWithTheirMargins) {
    OverlayFont font("Arial", 8, FontBold);
    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    overlaytest::Measurements measured = overlaytest::Measure("Arial", 8, true);
    EXPECT_EQ(font.device, device.get());
    EXPECT_EQ(font.atlasWidth, 256u);
    EXPECT_EQ(font.atlasHeight, 256u);
    EXPECT_EQ(font.glyphScale, 1.0f);
    const float margin = static_cast<float>(font.cellMargin);

    for (char c = 32; c <= 126; ++c) {
        overlaytest::CellTexels cell = CellOf(font, c);
        SIZE size = measured.Of(c);
        EXPECT_EQ(cell.right - cell.left, static_cast<float>(size.cx) + 2 * margin) << c;
        EXPECT_EQ(cell.bottom - cell.top, static_cast<float>(size.cy)) << c;
        EXPECT_GE(cell.left, 0.0f) << c;
        EXPECT_LE(cell.right, static_cast<float>(font.atlasWidth)) << c;
        // The space is laid out first, so it sits in the corner and has no predecessor to compare
        // with.
        if (c == 32) {
            EXPECT_EQ(cell.left, 0.0f);
            EXPECT_EQ(cell.top, 0.0f);
            continue;
        }
        // Cells on a row touch; a new row starts one blank texel row lower.
        overlaytest::CellTexels before = CellOf(font, static_cast<char>(c - 1));
        if (cell.top == before.top) {
            EXPECT_EQ(cell.left, before.right) << c;
        } else {
            EXPECT_EQ(cell.left, 0.0f) << c;
            EXPECT_EQ(cell.top, before.bottom + 1) << c;
            // The glyph did not fit after the previous one.
            EXPECT_GT(before.right + static_cast<float>(size.cx) + 2 * margin, static_cast<float>(font.atlasWidth))
                << c;
        }
    }
    font.ReleaseAtlas();
}

// The row test is strict: with this font one glyph's right margin ends
// exactly at the atlas edge, and it stays on its row.
TEST_F(GlyphAtlas, GlyphEndingExactlyAtTheRightEdgeStaysOnItsRow) {
    OverlayFont font("Arial", 8, FontBold);
    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    int atEdge = 0;
    for (char c = 33; c <= 126; ++c) {
        // Element 2 is the right edge as a fraction of the side, so 1.0 is the atlas edge itself.
        // Element 1 is the top, and index c - 33 is the character before, which is why the loop
        // starts at 33.
        if (font.glyphCells[c - 32][2] != 1.0f) continue;
        ++atEdge;
        EXPECT_EQ(font.glyphCells[c - 32][1], font.glyphCells[c - 33][1]) << c;
    }
    // Without this count the test would pass when no glyph reached the edge. A glyph moved to the
    // next row would start at 0 and no longer end at 1.0, so the loop would skip it.
    EXPECT_EQ(atEdge, 1);
    font.ReleaseAtlas();
}

TEST_F(GlyphAtlas, IsTheSmallestSquareOfPowerOfTwoSideThatHoldsTheGlyphs) {
    struct Case {
        DWORD pointSize;
        DWORD side;
    };
    const Case cases[] = {{4, 128}, {8, 256}, {15, 512}, {32, 1024}};
    for (const Case& c : cases) {
        OverlayFont font("Arial", c.pointSize, 0);
        ASSERT_EQ(font.BuildAtlas(device.get()), S_OK) << c.pointSize;
        EXPECT_EQ(font.atlasWidth, c.side) << c.pointSize;
        EXPECT_EQ(font.atlasHeight, c.side) << c.pointSize;
        D3DSURFACE_DESC desc{};
        // Asks the texture itself, since the font's fields could disagree with it. A4R4G4B4 takes
        // 16 bits a texel, which is what lets ReadAtlas read the rows as WORDs.
        ASSERT_EQ(font.atlasTexture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.side);
        EXPECT_EQ(desc.Height, c.side);
        EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(font.atlasTexture->GetLevelCount(), 1u);
        font.ReleaseAtlas();
    }
}

TEST_F(GlyphAtlas, DeviceLimitShrinksTheGlyphsUntilTheyFit) {
    struct Case {
        const char* face;
        DWORD pointSize;
        DWORD style;
        DWORD maxTextureWidth;
        // The first scale is the limit over a larger power of two, 128/256 = 0.5 or 99/128, about
        // 0.773. A further try multiplies it by 0.9, giving 0.45 and then 0.405. The factors stay
        // written out because the comparison is exact and a rounded decimal could differ in the
        // last bit.
        float glyphScale;
        bool rowsEndAtBottom;
    };
    // Each of these needs a 256 atlas at full density.
    const Case cases[] = {
        {"Arial", 8, FontBold, 128, 0.5f, false},
        {"Arial", 13, FontBold, 128, 0.5f * 0.9f, false},
        {"Times New Roman", 15, FontBold, 128, 0.5f * 0.9f * 0.9f, false},
        // The rows end exactly at the bottom edge at the first try, which fits.
        {"Arial", 7, 0, 99, 99.0f / 128.0f, true},
    };
    for (const Case& c : cases) {
        // Declared before the font so that it outlives it: the font keeps a pointer to the device
        // it was built on.
        ForwardingDevice limited(device.get());
        limited.maxTextureWidth = c.maxTextureWidth;
        OverlayFont font(c.face, c.pointSize, c.style);
        ASSERT_EQ(font.BuildAtlas(&limited), S_OK) << c.face << " " << c.pointSize;
        EXPECT_EQ(font.glyphScale, c.glyphScale) << c.face << " " << c.pointSize;
        EXPECT_EQ(font.atlasWidth, c.maxTextureWidth);
        EXPECT_EQ(font.atlasHeight, c.maxTextureWidth);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(font.atlasTexture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.maxTextureWidth);
        float lowest = 0;
        for (char ch = 32; ch <= 126; ++ch) lowest = std::max(lowest, CellOf(font, ch).bottom);
        EXPECT_LE(lowest, static_cast<float>(c.maxTextureWidth));
        // Compares two truth values, so a row ending at the limit is demanded in the last case and
        // ruled out in the others. With the scale still at 99/128, it shows that a bottom edge
        // equal to the height counts as fitting.
        EXPECT_EQ(lowest == static_cast<float>(c.maxTextureWidth), c.rowsEndAtBottom);
        font.ReleaseAtlas();
    }
}

TEST_F(GlyphAtlas, DeviceTooSmallForAnyFontFailsWithoutATexture) {
    ForwardingDevice limited(device.get());
    limited.maxTextureWidth = 8;
    OverlayFont font("Arial", 8, FontBold);
    EXPECT_EQ(font.BuildAtlas(&limited), E_FAIL);
    EXPECT_EQ(font.atlasTexture, nullptr);
    // A failed build leaves the device set, so ReleaseAtlas is needed after a failure too; it
    // clears the pointer.
    EXPECT_EQ(font.device, &limited);
    EXPECT_EQ(font.ReleaseAtlas(), S_OK);
    EXPECT_EQ(font.device, nullptr);
}

TEST_F(GlyphAtlas, TexelsAreTheGdiGlyphsAsWhiteWithCoverageAlpha) {
    OverlayFont font("Arial", 8, FontBold);
    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    std::vector<WORD> texels = overlaytest::ReadAtlas(font);
    ASSERT_EQ(texels.size(), 256u * 256u);

    // Paint the same glyphs at the cells' places, independently.
    HDC dc = CreateCompatibleDC(nullptr);
    // The height is 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks for the character
    // height instead of the cell height. Antialiased quality gives grey levels, equal in the three
    // colour channels.
    HFONT gdiFont = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "Arial");
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, and 32-bit rows need no padding, so pixel i
    // and texel i are the same place in the two 256 by 256 images.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 256, -256, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previousFont = SelectObject(dc, gdiFont);
    HGDIOBJ previousBitmap = SelectObject(dc, dib);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    for (char c = 32; c <= 126; ++c) {
        overlaytest::CellTexels cell = CellOf(font, c);
        // The pen goes one margin in from the cell's left edge, because the cell's box includes
        // the margin before the glyph.
        ExtTextOutA(dc, static_cast<int>(cell.left) + static_cast<int>(font.cellMargin), static_cast<int>(cell.top),
                    ETO_OPAQUE, nullptr, &c, 1, nullptr);
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int inked = 0;
    for (size_t i = 0; i < texels.size(); ++i) {
        // White on black makes the low byte, the blue channel, equal to the coverage.
        ASSERT_EQ(texels[i], AtlasTexel(static_cast<BYTE>(pixels[i] & 0xFF))) << "texel " << i % 256 << ","
                                                                                << i / 256;
        ASSERT_TRUE(texels[i] == 0 || (texels[i] & 0x0FFF) == 0x0FFF);
        inked += texels[i] != 0;
    }
    // Two blank images would also match texel for texel, so a minimum of ink is required.
    EXPECT_GT(inked, 500);
    // A GDI object must not be deleted while it is selected, so the previous ones go back into the
    // context first.
    SelectObject(dc, previousBitmap);
    SelectObject(dc, previousFont);
    DeleteObject(dib);
    DeleteObject(gdiFont);
    DeleteDC(dc);
    font.ReleaseAtlas();
}

TEST_F(GlyphAtlas, RebuildingGivesTheSameAtlas) {
    OverlayFont font("Arial", 8, FontBold);
    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    const DWORD width = font.atlasWidth;
    const DWORD margin = font.cellMargin;
    float cells[96][4];
    std::memcpy(cells, font.glyphCells, sizeof cells);
    std::vector<WORD> texels = overlaytest::ReadAtlas(font);
    ASSERT_EQ(font.ReleaseAtlas(), S_OK);
    EXPECT_EQ(font.atlasTexture, nullptr);
    EXPECT_EQ(font.device, nullptr);

    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    EXPECT_EQ(font.atlasWidth, width);
    EXPECT_EQ(font.atlasHeight, width);
    EXPECT_EQ(font.cellMargin, margin);
    // Characters 32 to 126 fill 95 rows; the 96th is copied above but not compared.
    EXPECT_EQ(std::memcmp(cells, font.glyphCells, 95 * sizeof cells[0]), 0);
    EXPECT_EQ(overlaytest::ReadAtlas(font), texels);
    font.ReleaseAtlas();
}

TEST_F(GlyphAtlas, FailuresCleanUpAndReportAndKeepWhatWasCreated) {
    struct Case {
        const char* what;
        testhooks::Fault fault;
        HRESULT result;
        // Tells how far the build got: the texture exists by the time the DIB section and the lock
        // are tried, and it stays with the font until ReleaseAtlas.
        bool textureKept;
    };
    const Case cases[] = {
        {"font", testhooks::Fault::CreateFont, E_FAIL, false},
        {"texture", testhooks::Fault::CreateTexture, D3DERR_OUTOFVIDEOMEMORY, false},  // the device's own
        {"DIB section", testhooks::Fault::CreateDIBSection, E_FAIL, true},
        {"lock", testhooks::Fault::LockTexture, E_FAIL, true},
    };
    for (const Case& c : cases) {
        OverlayFont font("Arial", 8, FontBold);
        testhooks::FailAlways(c.fault, true);
        HRESULT hr = font.BuildAtlas(device.get());
        // The fault goes off before the checks, so the release and the second build below run
        // without it.
        testhooks::FailAlways(c.fault, false);
        EXPECT_EQ(hr, c.result) << c.what;
        EXPECT_EQ(font.device, device.get()) << c.what;
        EXPECT_EQ(font.atlasTexture != nullptr, c.textureKept) << c.what;
        EXPECT_EQ(font.ReleaseAtlas(), S_OK);
        EXPECT_EQ(font.atlasTexture, nullptr);
        EXPECT_EQ(font.device, nullptr);
        // Nothing was left selected or locked: the next build succeeds.
        ASSERT_EQ(font.BuildAtlas(device.get()), S_OK) << c.what;
        font.ReleaseAtlas();
    }
}

}  // namespace
