// Fonts, text measuring and text drawing into a DIB section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gdi_test_support.h"
#include "testhooks/testhooks.h"

namespace {

// A device context with one font selected, freed in order at the end.
struct FontContext {
    // The target must stay declared before previousFont, whose initialiser selects the font into
    // the target's context. It is also destroyed last, so that context still exists in the
    // destructor body.
    DibContext target;
    HFONT font;
    HGDIOBJ previousFont;

    // Takes over the font: the caller must not delete it.
    explicit FontContext(HFONT f, int width = 64, int height = 32)
        : target(width, height), font(f), previousFont(SelectObject(target.dc, f)) {}
    ~FontContext() {
        SelectObject(target.dc, previousFont);
        DeleteObject(font);
    }

    SIZE Extent(const std::string& text) {
        // Starting at -1 keeps a call that writes nothing from passing for a width of zero, which
        // is the right answer for empty text.
        SIZE size{-1, -1};
        EXPECT_EQ(GetTextExtentPoint32A(target.dc, text.c_str(), static_cast<int>(text.size()), &size), TRUE);
        return size;
    }
};

// A pixel reads 0x00RRGGBB, the reverse of the order in a colour made with RGB.
unsigned Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
unsigned Green(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
unsigned Blue(std::uint32_t pixel) { return pixel & 0xFF; }

struct InkBox {
    // The limits start inside out, so the first ink pixel sets all four. Without ink the box stays
    // that way and its height is negative.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
    int Height() const { return bottom - top + 1; }
};

// Anything that is not black counts as ink, faint edges included, so this needs a black
// background.
InkBox InkOf(const DibContext& target) {
    InkBox box;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            if (target.At(x, y) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(GdiFont, ArialResolvesToAFaceWithArialMetrics) {
    FontContext bold(CreateOverlayArial());
    ASSERT_NE(bold.font, nullptr);
    // The cell of the 8-point bold font is 13 pixels high, as on Windows.
    EXPECT_EQ(bold.Extent("x").cy, 13);

    // Advance widths in Arial's font units (2048 to the em), at 11 pixels to the em.
    struct Case {
        const char* text;
        int boldUnits;
        int regularUnits;
    };
    const Case cases[] = {{"x", 1139, 1024}, {"H", 1479, 1479}, {"i", 569, 455},
                          {"m", 1821, 1706}, {"W", 1933, 1933}, {" ", 569, 569}};
    FontContext regular(CreateOverlayArial(-11, FW_NORMAL));
    for (const Case& c : cases) {
        // Each advance is rounded to whole pixels: a bold m is 1821 * 11 / 2048 = 9.78, so 10, and
        // a regular one is 9.16, so 9. The regular x comes to exactly 5.5 and rounds up to 6.
        EXPECT_EQ(bold.Extent(c.text).cx, std::lround(c.boldUnits * 11.0 / 2048)) << "bold " << c.text;
        EXPECT_EQ(regular.Extent(c.text).cx, std::lround(c.regularUnits * 11.0 / 2048)) << "regular " << c.text;
    }
}

TEST(GdiFont, NegativeHeightIsTheCharacterHeight) {
    // A capital of Arial is 1466/2048 of the em high: 8 pixels at an em of 11,
    // where an em of 10 or 12 would give 7 or 9.
    FontContext context(CreateOverlayArial(), 32, 16);
    SetTextColor(context.target.dc, RGB(255, 255, 255));
    SetBkColor(context.target.dc, RGB(0, 0, 0));
    ASSERT_EQ(ExtTextOutA(context.target.dc, 2, 0, ETO_OPAQUE, nullptr, "H", 1, nullptr), TRUE);
    InkBox ink = InkOf(context.target);
    // 1466 * 11 / 2048 is 7.87, so the letter fills 8 rows. With ascent 10 the baseline lies below
    // row 9, which makes those rows 2 to 9.
    EXPECT_EQ(ink.Height(), 8);
    // The capital stands on the baseline: ascent 10 of the 13-pixel cell.
    EXPECT_EQ(ink.bottom, 9);
}

TEST(GdiFont, PositiveHeightIsTheCellHeight) {
    // A positive height counts the whole cell, so 13 asks for roughly the size that -11 gives. The
    // result may be one pixel off.
    for (int height : {13, 20, 31}) {
        FontContext context(CreateOverlayArial(height));
        EXPECT_NEAR(context.Extent("x").cy, height, 1) << height;
    }
}

TEST(GdiFont, ItalicFaceSlants) {
    FontContext context(CreateOverlayArial(-24, FW_NORMAL, 1), 32, 32);
    SetTextColor(context.target.dc, RGB(255, 255, 255));
    ASSERT_EQ(ExtTextOutA(context.target.dc, 8, 0, 0, nullptr, "l", 1, nullptr), TRUE);
    InkBox ink = InkOf(context.target);
    // Finds the leftmost ink of a row, or -1 if the row has none.
    auto firstInk = [&](int y) {
        for (int x = 0; x < context.target.width; ++x)
            if (context.target.At(x, y) != 0) return x;
        return -1;
    };
    // The letter is a single stem. Upright, it would start at about the same column in both rows,
    // while a slant moves the top to the right.
    EXPECT_GT(firstInk(ink.top), firstInk(ink.bottom) + 2);
}

TEST(GdiFont, HonoursTheCreateFontFault) {
    // The fault is used up by the next font creation, so the second attempt works.
    testhooks::FailNext(testhooks::Fault::CreateFont);
    EXPECT_EQ(CreateOverlayArial(), nullptr);
    HFONT font = CreateOverlayArial();
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
}

TEST(GdiTextExtent, WidthIsTheSumOfTheAdvances) {
    FontContext context(CreateOverlayArial());
    const std::string text = "Serrivue 4x FSAA";
    long sum = 0;
    // Advances are rounded before they are added and no pair is moved closer together. Three bold
    // m's therefore measure 30 pixels, not the 29 that rounding 29.34 at the end would give.
    for (char c : text) sum += context.Extent(std::string(1, c)).cx;
    SIZE whole = context.Extent(text);
    EXPECT_EQ(whole.cx, sum);
    EXPECT_EQ(whole.cy, 13);
    EXPECT_EQ(context.Extent("").cx, 0);
}

TEST(GdiTextOut, OpaqueFillsExactlyTheCharacterCell) {
    FontContext context(CreateOverlayArial());
    DibContext& target = context.target;
    // The marker differs from both black and the fill colour, so a gap inside the cell and a spill
    // outside it are both noticed.
    constexpr std::uint32_t kMarker = 0x00ABCDEF;
    std::fill(target.pixels, target.pixels + target.width * target.height, kMarker);
    SIZE cell = context.Extent(" ");
    SetBkColor(target.dc, RGB(0, 0, 255));
    ASSERT_EQ(ExtTextOutA(target.dc, 3, 2, ETO_OPAQUE, nullptr, " ", 1, nullptr), TRUE);
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            // The far edges are exclusive. A space is 3 pixels wide and 13 high, so the fill
            // covers columns 3 to 5 and rows 2 to 14.
            bool inCell = x >= 3 && x < 3 + cell.cx && y >= 2 && y < 2 + cell.cy;
            ASSERT_EQ(target.At(x, y), inCell ? 0x000000FFu : kMarker) << x << "," << y;
        }
}

TEST(GdiTextOut, GlyphBlendsTextColourOverBackground) {
    FontContext context(CreateOverlayArial());
    DibContext& target = context.target;
    SIZE cell = context.Extent("Hx");
    SetTextColor(target.dc, RGB(255, 0, 0));
    SetBkColor(target.dc, RGB(0, 0, 255));
    ASSERT_EQ(ExtTextOutA(target.dc, 4, 1, ETO_OPAQUE, nullptr, "Hx", 2, nullptr), TRUE);
    int full = 0, partial = 0;
    for (int y = 1; y < 1 + cell.cy; ++y)
        for (int x = 4; x < 4 + cell.cx; ++x) {
            std::uint32_t pixel = target.At(x, y);
            EXPECT_EQ(Green(pixel), 0u);
            // Where ink covers a share a of the pixel, red is 255a and blue 255(1 - a), so they
            // add up to 255, give or take one for rounding. Neither colour has any green.
            EXPECT_NEAR(static_cast<int>(Red(pixel) + Blue(pixel)), 255, 1) << x << "," << y;
            full += Red(pixel) == 255;
            partial += Red(pixel) > 0 && Red(pixel) < 255;
        }
    EXPECT_GT(full, 0);
    EXPECT_GT(partial, 0);  // antialiased edges
}

TEST(GdiTextOut, WithoutOpaqueOnlyTheInkChangesPixels) {
    FontContext context(CreateOverlayArial());
    DibContext& target = context.target;
    SetTextColor(target.dc, RGB(255, 255, 255));
    // No background is painted, so the black that the bitmap starts with shows around and through
    // the letters.
    ASSERT_EQ(ExtTextOutA(target.dc, 0, 0, 0, nullptr, "x x", 3, nullptr), TRUE);
    InkBox ink = InkOf(target);
    // Two x's of Arial's x-height (1062/2048 em, 6 pixels) on the baseline.
    EXPECT_EQ(ink.Height(), 6);
    EXPECT_EQ(ink.bottom, 9);
    // The right edge of the ink is inclusive and the text starts at column 0, so ink may reach at
    // most one column past the measured width.
    EXPECT_LE(ink.right, context.Extent("x x").cx);
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            std::uint32_t pixel = target.At(x, y);
            // White over black must give pure greys, which rules out coloured edges from smoothing
            // each channel separately.
            EXPECT_TRUE(Red(pixel) == Green(pixel) && Green(pixel) == Blue(pixel));
        }
}

TEST(GdiTextOut, DrawsNothingOutsideTheBitmap) {
    FontContext context(CreateOverlayArial(), 8, 8);
    SetTextColor(context.target.dc, RGB(255, 255, 255));
    // The text starts above and to the left of the bitmap and runs past its right edge. The second
    // call overruns the right and bottom edges. Text that is partly outside is cut off and does
    // not count as a failure.
    EXPECT_EQ(ExtTextOutA(context.target.dc, -5, -5, ETO_OPAQUE, nullptr, "WWWW", 4, nullptr), TRUE);
    EXPECT_EQ(ExtTextOutA(context.target.dc, 6, 6, ETO_OPAQUE, nullptr, "WWWW", 4, nullptr), TRUE);
}

}  // namespace
