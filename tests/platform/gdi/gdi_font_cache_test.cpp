// Fonts share a sized face per request, and glyphs are kept with the face:
// nothing measured or drawn may depend on which fonts came and went before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi_test_support.h"

namespace {

// Checks that fonts made from equal requests share one sized face, and that sharing, deleting and
// recreating fonts leaves their output unchanged. Create turns a Request into a font handle,
// FaceOf looks up the face behind it, and Render captures extent and pixels so that two results
// can be compared as a whole. RenderWithNewFont wraps the full life of a font for tests that need
// only its picture. Sharing is judged by comparing face pointers, and lifetime through weak
// pointers, because a shared pointer held by a test would itself keep the face alive.
struct Request {
    const char* face;
    int height;
    int weight;
    DWORD italic;
};

// A negative height asks for the character height: 8 points at 96 dots per inch is 8 * 96 / 72 =
// 10.67, rounded to 11 pixels.
constexpr Request kOverlay{"Arial", -11, FW_BOLD, 0};

HFONT Create(const Request& request) {
    return CreateFontA(request.height, 0, 0, 0, request.weight, request.italic, 0, 0, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE,
                       request.face);
}

// The returned pointer shares ownership, so a caller that stores it prolongs the life of the face.
// An unknown handle gives null, and two nulls compare equal, so check the handles before comparing
// faces.
std::shared_ptr<gdi::SizedFace> FaceOf(HFONT font) {
    gdi::Font* found = gdi::FindFont(font);
    return found ? found->face : nullptr;
}

std::string PrintableCharacters() {
    std::string text;
    // Ending at 126 lets the last increment reach 127, which still fits a signed char, so the loop
    // terminates.
    for (char c = 32; c <= 126; ++c) text += c;
    return text;
}

// What a font makes of a line: its extent and the picture of it drawn white on
// black, as the overlay paints its glyph atlas.
struct Rendering {
    SIZE extent{};
    std::vector<std::uint32_t> pixels;

    bool operator==(const Rendering& other) const {
        return extent.cx == other.extent.cx && extent.cy == other.extent.cy && pixels == other.pixels;
    }
};

Rendering Render(HFONT font, const std::string& text) {
    // The size is fixed, so anything past column 1400 or row 40 is cut off. Equal fonts are cut
    // off alike and still compare equal.
    DibContext target(1400, 40);
    HGDIOBJ previous = SelectObject(target.dc, font);
    SetTextColor(target.dc, RGB(255, 255, 255));
    SetBkColor(target.dc, RGB(0, 0, 0));
    Rendering rendering;
    EXPECT_EQ(GetTextExtentPoint32A(target.dc, text.c_str(), static_cast<int>(text.size()), &rendering.extent), TRUE);
    EXPECT_EQ(ExtTextOutA(target.dc, 2, 1, ETO_OPAQUE, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr),
              TRUE);
    // The pixels are copied because the bitmap memory goes away with the target when this function
    // returns.
    rendering.pixels.assign(target.pixels, target.pixels + target.width * target.height);
    // A font that is still selected cannot be deleted, so it is taken out here for the caller to
    // delete.
    SelectObject(target.dc, previous);
    return rendering;
}

// Creates a font, renders the text and deletes the font again.
Rendering RenderWithNewFont(const Request& request, const std::string& text) {
    HFONT font = Create(request);
    EXPECT_NE(font, nullptr) << request.face << " " << request.height;
    Rendering rendering = Render(font, text);
    EXPECT_EQ(DeleteObject(font), TRUE);
    return rendering;
}

TEST(GdiFontCache, OnlyFontsFromTheSameRequestShareAFace) {
    struct Case {
        const char* what;
        Request other;
        bool shared;
    };
    const Case cases[] = {
        {"same request", kOverlay, true},
        {"taller", {"Arial", -12, FW_BOLD, 0}, false},
        {"cell height", {"Arial", 11, FW_BOLD, 0}, false},
        {"regular", {"Arial", -11, FW_NORMAL, 0}, false},
        {"italic", {"Arial", -11, FW_BOLD, 1}, false},
        {"other family", {"DejaVu Sans", -11, FW_BOLD, 0}, false},
    };
    for (const Case& c : cases) {
        HFONT first = Create(kOverlay);
        HFONT second = Create(c.other);
        ASSERT_NE(first, nullptr) << c.what;
        ASSERT_NE(second, nullptr) << c.what;
        EXPECT_NE(first, second) << c.what;  // each font is its own GDI object
        // Both fonts are still alive here, so this compares two live faces. The cell height case
        // differs from the overlay font only in the sign of its height, which is enough to need
        // another face.
        EXPECT_EQ(FaceOf(first) == FaceOf(second), c.shared) << c.what;
        DeleteObject(first);
        DeleteObject(second);
    }
}

TEST(GdiFontCache, DeletingOneOfTwoSharingFontsLeavesTheOtherIntact) {
    const std::string text = PrintableCharacters();
    HFONT first = Create(kOverlay);
    HFONT second = Create(kOverlay);
    Rendering expected = Render(first, text);
    EXPECT_TRUE(Render(second, text) == expected);

    ASSERT_EQ(DeleteObject(first), TRUE);
    // The second font now relies on a face it used to share. Had deleting the first font taken the
    // face or its glyphs along, this picture would change.
    EXPECT_TRUE(Render(second, text) == expected);
    ASSERT_EQ(DeleteObject(second), TRUE);
}

TEST(GdiFontCache, FontRecreatedEveryFrameDrawsAsTheFirstDid) {
    const std::string text = PrintableCharacters();
    Rendering first = RenderWithNewFont(kOverlay, text);
    // No font from this request is alive between two frames, so each frame goes through a complete
    // create and delete.
    for (int frame = 1; frame < 4; ++frame) EXPECT_TRUE(RenderWithNewFont(kOverlay, text) == first) << frame;
}

TEST(GdiFontCache, FontsOfDifferentRequestsKeepTheirOwnGlyphs) {
    // Each request draws the text differently.
    const Request requests[] = {kOverlay,
                                {"Arial", -14, FW_BOLD, 0},
                                {"Arial", -11, FW_NORMAL, 0},
                                {"Arial", -11, FW_BOLD, 1},
                                {"DejaVu Sans", -11, FW_BOLD, 0}};
    const std::string text = "Wamx";
    std::vector<HFONT> fonts;
    for (const Request& request : requests) fonts.push_back(Create(request));

    // Drawn in turn twice, so that each font's glyphs are looked up again
    // after every other font cached its own.
    std::vector<Rendering> rounds[2];
    for (std::vector<Rendering>& round : rounds)
        for (HFONT font : fonts) round.push_back(Render(font, text));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        EXPECT_TRUE(rounds[1][i] == rounds[0][i]) << i;
        // Comparing the rounds alone would also pass if all fonts drew with the same glyphs, so
        // every pair of fonts must differ too.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(rounds[0][i] == rounds[0][j]) << i << " and " << j;
    }
    for (HFONT font : fonts) DeleteObject(font);
}

TEST(GdiFontCache, KeepsAnUnusedFaceForTheNextRequestButNotForever) {
    const Request unused{"Arial", -31, FW_NORMAL, 0};
    const Request held{"Arial", -32, FW_NORMAL, 0};
    HFONT heldFont = Create(held);
    // The shared pointer returned by FaceOf is a temporary, so after this line the test no longer
    // owns the face itself.
    std::weak_ptr<gdi::SizedFace> heldFace = FaceOf(heldFont);
    Rendering heldBefore = Render(heldFont, "Hx");

    HFONT font = Create(unused);
    std::weak_ptr<gdi::SizedFace> unusedFace = FaceOf(font);
    DeleteObject(font);
    // Another request comes in between, so the face has to outlast more than an immediate
    // recreation.
    RenderWithNewFont({"Arial", -33, FW_NORMAL, 0}, "Hx");
    font = Create(unused);
    // If the face had been dropped, lock() would give null and could not equal the new font's
    // face, even if that were allocated at the same address.
    EXPECT_EQ(FaceOf(font), unusedFace.lock());
    DeleteObject(font);

    // Many more requests than are kept: the unused face goes, the held one stays.
    for (int height = 40; height < 80; ++height) RenderWithNewFont({"Arial", -height, FW_NORMAL, 0}, "Hx");
    EXPECT_TRUE(unusedFace.expired());
    EXPECT_FALSE(heldFace.expired());
    EXPECT_TRUE(Render(heldFont, "Hx") == heldBefore);
    DeleteObject(heldFont);
}

TEST(GdiFontCache, ManyFontsAliveAtOnceEachKeepTheirFace) {
    constexpr int kFonts = 40;
    std::vector<HFONT> fonts;
    std::vector<Rendering> whileAlive;
    for (int i = 0; i < kFonts; ++i) {
        // Character heights run from 8 to 47 pixels, so 40 different faces are in use together.
        fonts.push_back(Create({"Arial", -(8 + i), FW_NORMAL, 0}));
        ASSERT_NE(fonts.back(), nullptr) << i;
    }
    for (HFONT font : fonts) whileAlive.push_back(Render(font, "Hx"));
    for (HFONT font : fonts) DeleteObject(font);

    for (int i = 0; i < kFonts; ++i) {
        // All the fonts were deleted above, so this holds whether the face was kept or has to be
        // built again.
        EXPECT_TRUE(RenderWithNewFont({"Arial", -(8 + i), FW_NORMAL, 0}, "Hx") == whileAlive[i]) << i;
        if (i > 0) {
            // Neighbouring sizes must look different, otherwise a mix-up between their faces would
            // go unnoticed.
            EXPECT_FALSE(whileAlive[i] == whileAlive[i - 1]) << i;
        }
    }
}

}  // namespace
