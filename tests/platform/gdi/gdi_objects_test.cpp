// Device contexts, object selection and deletion, DIB sections and MulDiv.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gdi_test_support.h"
#include "testhooks/testhooks.h"

namespace {

// Tests rounding, context attributes, object lifetime and bitmap memory through the GDI calls
// themselves. The selection tests pin down one ownership rule: an object selected into a context
// cannot be deleted until another replaces it or the context is deleted. The bitmap tests build
// their descriptions with Header32, where a negative height means that the top row comes first in
// memory, and then read and write pixels through the pointer that CreateDIBSection hands back.
// That pointer is valid only until the bitmap is deleted.
BITMAPINFO Header32(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TEST(GdiMulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // Failure is reported as -1, both for a zero denominator and for a result that does not fit.
    // In the last case the product is 2^32, so it has to be held in more than 32 bits before
    // dividing by 8 gives 0x20000000.
    const Case cases[] = {
        {8, 96, 72, 11},         // the overlay's 8-point font at 96 dpi (10.67)
        {8, 48, 72, 5},          // 5.33
        {8, 43, 72, 5},          // 4.78
        {3, 1, 2, 2},            // 1.5 rounds up
        {-3, 1, 2, -2},          // -1.5 rounds away from zero
        {3, 1, -2, -2},
        {5, 1, 4, 1},            // 1.25
        {7, 1, 4, 2},            // 1.75
        {1, 1, 0, -1},           // no denominator
        {0x40000000, 4, 2, -1},  // 2^31 does not fit
        {0x40000000, 4, 8, 0x20000000},  // the product exceeds 32 bits, the result does not
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(GdiDeviceContext, ReportsScreenDensityAndKeepsAttributes) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    // Each setter returns the value it replaces. The first call therefore shows the default, black
    // text here and a white background below, and the second shows that the first value was
    // stored.
    EXPECT_EQ(SetTextColor(dc, RGB(255, 255, 255)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    // The three flags are all zero, so this sets the default alignment and expects to find it
    // already in place.
    EXPECT_EQ(SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP), 0u);
    EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(GdiSelection, ReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT first = CreateOverlayArial();
    HFONT second = CreateOverlayArial(-20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // A new context already has a font and a bitmap selected. The handles returned here and below
    // are needed to put them back later.
    HGDIOBJ stockFont = SelectObject(dc, first);
    ASSERT_NE(stockFont, nullptr);
    EXPECT_EQ(SelectObject(dc, second), first);

    BITMAPINFO info = Header32(4, -4);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ stockBitmap = SelectObject(dc, bitmap);
    ASSERT_NE(stockBitmap, nullptr);
    EXPECT_NE(stockBitmap, stockFont);

    // Objects still selected are not deleted; selecting the old ones back frees them.
    EXPECT_EQ(DeleteObject(second), FALSE);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    // Selecting the stock font returns the font it displaces and lifts the hold on it, so the same
    // deletion that was refused above succeeds below.
    EXPECT_EQ(SelectObject(dc, stockFont), second);
    EXPECT_EQ(SelectObject(dc, stockBitmap), bitmap);
    EXPECT_EQ(DeleteObject(first), TRUE);
    EXPECT_EQ(DeleteObject(second), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);  // a stale handle is refused, not freed twice
    EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(GdiSelection, DeletingTheContextReleasesItsSelections) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateOverlayArial();
    SelectObject(dc, font);
    EXPECT_EQ(DeleteObject(font), FALSE);
    // The font was never selected back out. Deleting the context ends the hold but not the font,
    // which is why the next deletion still finds an object to free.
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteObject(font), TRUE);
}

TEST(GdiDibSection, TopDownRowsStartBlack) {
    DibContext context(5, 3);
    ASSERT_NE(context.bitmap, nullptr);
    ASSERT_NE(context.pixels, nullptr);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(context.pixels[i], 0u);

    // Painting the first row of the cell lands in the first row of memory.
    HFONT font = CreateOverlayArial();
    HGDIOBJ previous = SelectObject(context.dc, font);
    // RGB keeps red in its low byte while the bitmap keeps blue there, so 10, 20, 30 has to be
    // stored as 0x0A, 0x14, 0x1E from the high end down.
    SetBkColor(context.dc, RGB(10, 20, 30));
    // A space has no ink, so its cell shows the plain background colour.
    ASSERT_EQ(ExtTextOutA(context.dc, 0, 0, ETO_OPAQUE, nullptr, " ", 1, nullptr), TRUE);
    EXPECT_EQ(context.At(0, 0), 0x000A141Eu);  // blue, green, red from the low byte up
    SelectObject(context.dc, previous);
    DeleteObject(font);
}

TEST(GdiDibSection, RefusesWhatItCannotMakeAndHonoursTheFault) {
    struct Case {
        const char* what;
        BITMAPINFO info;
    };
    BITMAPINFO twentyFourBit = Header32(4, -4);
    twentyFourBit.bmiHeader.biBitCount = 24;
    BITMAPINFO noWidth = Header32(0, -4);
    BITMAPINFO noHeight = Header32(4, 0);
    // This would need about 2^64 bytes. Multiplied in 32 bits the size would wrap to 4 and look
    // acceptable, so the check needs wider arithmetic.
    BITMAPINFO tooLarge = Header32(0x7FFFFFFF, -0x7FFFFFFF);
    const Case cases[] = {{"24-bit", twentyFourBit}, {"no width", noWidth}, {"no height", noHeight},
                          {"too large", tooLarge}};
    for (const Case& c : cases) {
        // The pointer starts out non-null, so finding null afterwards proves that the failing call
        // cleared it. The value is only compared, not dereferenced.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }

    BITMAPINFO good = Header32(4, -4);
    void* bits = reinterpret_cast<void*>(1);
    // The fault hits one call only: the first creation fails although its description is valid,
    // and the identical one after it succeeds.
    testhooks::FailNext(testhooks::Fault::CreateDIBSection);
    EXPECT_EQ(CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    HBITMAP bitmap = CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    EXPECT_NE(bits, nullptr);
    DeleteObject(bitmap);
}

// Pictures made and deleted in turn, as the overlay makes its atlas every
// frame: each new one reads black, whatever an earlier one of the same size
// was painted with, and none shares memory with a picture still alive.
TEST(GdiDibSection, EachNewPictureStartsBlackAfterOthersWereDeleted) {
    struct Case {
        const char* what;
        LONG width, height;            // the painted picture, deleted before the next
        LONG nextWidth, nextHeight;
    };
    // Sizes are chosen so that memory from the first picture could be used again for the second:
    // 16 by 8 and 8 by 16 both hold 128 pixels, and 32 by 32 holds 1024, more than the 128 that
    // follow.
    const Case cases[] = {
        {"same top-down size", 16, -8, 16, -8},
        {"same bottom-up size", 16, 8, 16, 8},
        {"bottom-up after top-down", 16, -8, 16, 8},
        {"same pixel count, other shape", 16, -8, 8, -16},
        {"smaller after larger", 32, -32, 16, -8},
    };
    for (const Case& c : cases) {
        const BITMAPINFO first = Header32(c.width, c.height);
        void* bits = nullptr;
        HBITMAP painted = CreateDIBSection(nullptr, &first, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(painted, nullptr) << c.what;
        // The height may be negative to mark the row order, so its absolute value gives the number
        // of rows.
        const std::size_t paintedCount = static_cast<std::size_t>(c.width) * std::abs(c.height);
        // Every byte is set, including the high one that carries no colour, so a leftover of any
        // kind would show up in the count below.
        std::fill_n(static_cast<std::uint32_t*>(bits), paintedCount, 0xFFFFFFFFu);
        ASSERT_EQ(DeleteObject(painted), TRUE) << c.what;

        const BITMAPINFO next = Header32(c.nextWidth, c.nextHeight);
        // The old pointer became invalid with the deletion above, and this call replaces it.
        HBITMAP fresh = CreateDIBSection(nullptr, &next, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(fresh, nullptr) << c.what;
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        const std::size_t count = static_cast<std::size_t>(c.nextWidth) * std::abs(c.nextHeight);
        EXPECT_EQ(std::count(pixels, pixels + count, 0u), static_cast<std::ptrdiff_t>(count)) << c.what;
        DeleteObject(fresh);
    }
}

TEST(GdiDibSection, LivePicturesNeverShareMemory) {
    const BITMAPINFO info = Header32(8, -8);
    constexpr std::size_t kCount = 64;
    void* bitsA = nullptr;
    void* bitsB = nullptr;
    HBITMAP a = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bitsA, nullptr, 0);
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bitsB, nullptr, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The pattern is neither black nor the white painted later, so both a cleared and an
    // overwritten picture would be noticed.
    std::fill_n(static_cast<std::uint32_t*>(bitsB), kCount, 0x00112233u);

    // A picture still selected into a context is not deleted, and keeps its memory.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, b);
    EXPECT_EQ(DeleteObject(b), FALSE);
    // Only the memory of this picture becomes free for reuse, as deleting the other was refused
    // just before.
    ASSERT_EQ(DeleteObject(a), TRUE);

    void* bitsC = nullptr;
    void* bitsD = nullptr;
    HBITMAP c = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bitsC, nullptr, 0);
    HBITMAP d = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bitsD, nullptr, 0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(bitsC, bitsB);
    EXPECT_NE(bitsD, bitsB);
    EXPECT_NE(bitsC, bitsD);
    // Painting happens after the last picture was made. Different start addresses could still
    // overlap, so the contents of the other two are checked as well.
    std::fill_n(static_cast<std::uint32_t*>(bitsC), kCount, 0xFFFFFFFFu);
    const auto* pixelsB = static_cast<const std::uint32_t*>(bitsB);
    const auto* pixelsD = static_cast<const std::uint32_t*>(bitsD);
    EXPECT_EQ(std::count(pixelsB, pixelsB + kCount, 0x00112233u), static_cast<std::ptrdiff_t>(kCount));
    EXPECT_EQ(std::count(pixelsD, pixelsD + kCount, 0u), static_cast<std::ptrdiff_t>(kCount));

    // The bitmap has to leave the context before it can be deleted below.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(b);
    DeleteObject(c);
    DeleteObject(d);
}

}  // namespace
