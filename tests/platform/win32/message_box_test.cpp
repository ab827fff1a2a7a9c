// The message box of our own: its layout on screens of every size, its
// picture (text, icon, button) as drawn with our GDI text, and what happens
// where no box can be shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/serrivue.h"
#include "testhooks/testhooks.h"
#include "win32/message_box_drawing.h"
#include "win32/message_box_layout.h"
#include "win32/win32.h"

namespace {

// Tests the message box in three stages: wrapping text into lines, laying those lines out with
// icon and button, and drawing the result into a pixel picture. The layout gets its text widths
// through a callback onto BoxTextMeasure, and the same object is later handed to the drawing, so
// measured room and drawn ink can be compared. One table of screens, owners and frames feeds both
// the geometry test and the pixel test; another feeds the icon test. The last test takes the path
// where no box is shown and the text goes to standard error.
int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Wrapping may swallow the spaces and newlines at which it breaks, so both sides of the comparison
// are stripped of them before checking that the other characters survive in order.
std::string WithoutSpaces(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

// Builds newline-separated paragraphs of numbered words, with no newline at the end: Paragraphs(2,
// 3) gives "word0 word1 word2", a newline, and the same again. The numbers make a lost or swapped
// word show up in the comparison.
std::string Paragraphs(int count, int words) {
    std::string text;
    for (int p = 0; p < count; ++p) {
        if (p > 0) text += '\n';
        for (int w = 0; w < words; ++w) text += (w > 0 ? " " : "") + std::string("word") + std::to_string(w);
    }
    return text;
}

// The owner rectangle counts only when withOwner is set; otherwise the layout receives a null
// owner and the box is centred on the screen. The frame holds the thickness of each side, not a
// position: left and top are subtracted from the client area, right and bottom are added to it.
struct LayoutCase {
    const char* name;
    std::string text;
    RECT screen;
    bool withOwner;
    RECT owner;
    win32::WindowFrame frame;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// The callback captures this and measures with the fixture's own text object, so it must not
// outlive the fixture.
class MessageBoxLayoutTest : public testing::TestWithParam<LayoutCase> {
protected:
    win32::BoxTextMeasure text;
    win32::MeasureLine measure = [this](int em, std::string_view line) { return text.Measure(em, line); };
};

TEST_P(MessageBoxLayoutTest, WholeTextInsideTheBoxAndTheBoxOnScreen) {
    const LayoutCase& c = GetParam();
    win32::MessageBoxLayout layout;
    ASSERT_TRUE(
        win32::LayOutMessageBox(c.text, true, c.screen, c.withOwner ? &c.owner : nullptr, c.frame, measure, layout));

    // The box, its frame included, lies on the screen.
    EXPECT_GE(layout.client.left - c.frame.left, c.screen.left);
    EXPECT_GE(layout.client.top - c.frame.top, c.screen.top);
    EXPECT_LE(layout.client.right + c.frame.right, c.screen.right);
    EXPECT_LE(layout.client.bottom + c.frame.bottom, c.screen.bottom);

    // Every line fits its place in the text, which lies inside the box above
    // the button and beside the icon; lines side by side do not overlap.
    RECT client{0, 0, Width(layout.client), Height(layout.client)};
    // Line origins are relative to the client area, whereas layout.client is in screen
    // coordinates; that is why a client rectangle starting at 0, 0 is made for the checks below.
    for (const win32::BoxLine& line : layout.lines) {
        EXPECT_LE(text.Measure(layout.em, line.text).cx, line.room) << line.text;
        EXPECT_GE(line.origin.x, layout.text.left) << line.text;
        EXPECT_LE(line.origin.x + line.room, layout.text.right) << line.text;
        EXPECT_GE(line.origin.y, layout.text.top) << line.text;
        EXPECT_LE(line.origin.y + layout.lineHeight, layout.text.bottom) << line.text;
        // In a layout with columns, several lines share the same y. Such a pair must be disjoint
        // in x, whichever of the two comes first; lines at different heights are skipped, as is
        // the line itself.
        for (const win32::BoxLine& other : layout.lines) {
            if (&other == &line || other.origin.y != line.origin.y) continue;
            EXPECT_TRUE(other.origin.x >= line.origin.x + line.room || line.origin.x >= other.origin.x + other.room)
                << "'" << line.text << "' and '" << other.text << "' overlap";
        }
    }
    EXPECT_GE(layout.text.left, layout.icon.right);
    EXPECT_LE(layout.text.right, client.right);
    EXPECT_GE(layout.text.top, 0);
    EXPECT_LE(layout.text.bottom, layout.button.top);
    EXPECT_LE(layout.icon.bottom, layout.button.top);
    EXPECT_GE(layout.button.left, 0);
    EXPECT_LE(layout.button.right, client.right);
    EXPECT_LE(layout.button.bottom, client.bottom);

    // No word is lost or changed by wrapping.
    std::string joined;
    for (const win32::BoxLine& line : layout.lines) joined += line.text;
    EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(c.text));

    // Where the screen leaves room, the box is centred over its owner.
    const RECT& centre = c.withOwner ? c.owner : c.screen;
    // These are the outer edges with the frame added, because it is the framed box that must be
    // centred.
    int outerLeft = layout.client.left - c.frame.left, outerRight = layout.client.right + c.frame.right;
    int outerTop = layout.client.top - c.frame.top, outerBottom = layout.client.bottom + c.frame.bottom;
    // Centring is demanded only if the box would then fit the screen on all four sides. An owner
    // at 900, 700 to 1100, 900 has its centre at y 800, already below a screen that ends at 768,
    // so the check is skipped there. The extra 1 in the lower two conditions rounds odd sizes up.
    bool roomAround = (centre.left + centre.right) / 2 - (outerRight - outerLeft) / 2 >= c.screen.left &&
                      (centre.top + centre.bottom) / 2 - (outerBottom - outerTop) / 2 >= c.screen.top &&
                      (centre.left + centre.right) / 2 + (outerRight - outerLeft + 1) / 2 <= c.screen.right &&
                      (centre.top + centre.bottom) / 2 + (outerBottom - outerTop + 1) / 2 <= c.screen.bottom;
    if (roomAround) {
        // Comparing sums of edges avoids halving. A width of 101 centred on 400 runs from 350 to
        // 451 and sums to 801 against 800, hence the tolerance of 1.
        EXPECT_NEAR(outerLeft + outerRight, centre.left + centre.right, 1);
        EXPECT_NEAR(outerTop + outerBottom, centre.top + centre.bottom, 1);
    }
}

// Draws the box and checks what the eye would: each line's ink shows, and no
// text runs into the margins or under the button, so nothing is cut off.
TEST_P(MessageBoxLayoutTest, DrawnTextStaysInItsPlace) {
    const LayoutCase& c = GetParam();
    win32::MessageBoxLayout layout;
    ASSERT_TRUE(
        win32::LayOutMessageBox(c.text, true, c.screen, c.withOwner ? &c.owner : nullptr, c.frame, measure, layout));
    win32::BoxPicture picture;
    ASSERT_TRUE(win32::DrawMessageBox(layout, win32::BoxIcon::Error, text, picture));
    // The picture covers the client area without the frame, so layout coordinates can be used
    // directly as pixel coordinates; the helpers below depend on that.
    ASSERT_EQ(picture.width, Width(layout.client));
    ASSERT_EQ(picture.height, Height(layout.client));

    // Counts a pixel as ink only if red, green and blue are all below 128. A strongly coloured
    // pixel with one bright channel therefore does not pass for text.
    auto dark = [&](int x, int y) {
        std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
        return ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
    };
    // Right and bottom are exclusive, and the area is clipped to the picture, so an empty or
    // outside area counts 0 rather than reading past the pixels.
    auto inkIn = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x) count += dark(x, y);
        return count;
    };
    for (const win32::BoxLine& line : layout.lines) {
        int top = line.origin.y, bottom = line.origin.y + layout.lineHeight;
        // Blank lines and lines of spaces leave no ink to look for, but they still go through the
        // check for stray ink after them.
        if (line.text.find_first_not_of(' ') != std::string::npos) {
            EXPECT_GT(inkIn(line.origin.x, top, line.origin.x + line.room, bottom), 0) << "'" << line.text << "'";
        }
        // Up to the next column, nothing of the line shows.
        int next = picture.width;
        // Finds the nearest column starting further right. Without this limit the ink of a
        // neighbouring column would be mistaken for this line running on; with no such column the
        // search goes to the picture's edge.
        for (const win32::BoxLine& other : layout.lines)
            if (other.origin.x > line.origin.x) next = std::min(next, static_cast<int>(other.origin.x));
        EXPECT_EQ(inkIn(line.origin.x + line.room, top, next, bottom), 0) << "'" << line.text << "' runs on";
    }
    // The right margin and the band between the text and the button.
    EXPECT_EQ(inkIn(layout.text.right, 0, picture.width, layout.button.top), 0);
    EXPECT_EQ(inkIn(layout.text.left, layout.text.bottom, picture.width, layout.button.top), 0);
}

// Has no space to break at, so on the screen 320 wide it forces a break inside the word.
std::string VeryLongWord() { return std::string(300, 'W'); }

// The cases go from ample room to screens smaller than the owner, and include screens whose origin
// is not 0, where mixing up screen and client coordinates would show. GoogleTest accepts only
// letters, digits and underscores in the generated names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Screens, MessageBoxLayoutTest,
    testing::Values(
        LayoutCase{"UsageTextOverTheWindow", UsageText, {0, 0, 1024, 768}, true, {0, 0, 800, 600}, {}},
        LayoutCase{"UsageTextOnASmallScreen", UsageText, {0, 0, 640, 480}, true, {0, 0, 800, 600}, {}},
        LayoutCase{
            "UsageTextOnATinyScreenWithFrames", UsageText, {0, 0, 400, 320}, true, {0, 0, 800, 600}, {4, 24, 4, 4}},
        LayoutCase{"UsageTextInColumnsOnAMiniatureScreen", UsageText, {0, 0, 320, 200}, true, {0, 0, 800, 600}, {}},
        LayoutCase{"UsageTextOnAPanelledScreen", UsageText, {0, 40, 800, 600}, true, {0, 0, 800, 600}, {}},
        LayoutCase{"LongParagraphsOnASmallScreen", Paragraphs(4, 90), {0, 0, 640, 480}, true, {0, 0, 800, 600}, {}},
        LayoutCase{"OneVeryLongWord", VeryLongWord(), {0, 0, 320, 240}, false, {}, {}},
        LayoutCase{
            "ShortTextNearTheScreenEdge", "Short.", {0, 0, 1024, 768}, true, {900, 700, 1100, 900}, {2, 20, 2, 2}},
        LayoutCase{"ShortTextWithoutOwner", "Short.", {100, 0, 1124, 768}, false, {}, {}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A line that fits keeps its runs of spaces exactly. An empty paragraph still gives one empty
// line, not none, so blank lines keep their place in the box.
TEST(MessageBoxWrapTest, KeepsFittingLinesAsWrittenAndBreaksOnlyWhereNeeded) {
    win32::BoxTextMeasure text;
    win32::MeasureLine measure = [&text](int em, std::string_view line) { return text.Measure(em, line); };
    EXPECT_EQ(win32::WrapParagraph("'a'  -  two  spaces", 12, 1000, measure),
              std::vector<std::string>{"'a'  -  two  spaces"});
    // Takes the wider of the two expected lines, so both fit whatever the font's metrics are,
    // without a fixed pixel width in the test.
    int width = std::max(text.Measure(12, "alpha beta").cx, text.Measure(12, "gamma delta").cx);
    EXPECT_EQ(win32::WrapParagraph("alpha beta gamma delta", 12, width, measure),
              (std::vector<std::string>{"alpha beta", "gamma delta"}));
    EXPECT_EQ(win32::WrapParagraph("", 12, width, measure), std::vector<std::string>{""});
    for (const std::string& piece : win32::WrapParagraph(std::string(40, 'm'), 12, width, measure))
        EXPECT_LE(text.Measure(12, piece).cx, width) << piece;
}

// The sample points are fractions of the icon's width and height, so they do not depend on its
// pixel size.
struct IconCase {
    const char* name;
    UINT style;
    win32::BoxIcon icon;
    std::uint32_t shape;  // colour of the icon's body
    std::uint32_t mark;   // colour of its mark
    float markX, markY;   // a point on the mark, in the icon's unit square
    float bodyX, bodyY;   // a point on the body off the mark
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxIconTest : public testing::TestWithParam<IconCase> {};

// Follows one style through the whole chain: the style picks the icon, the layout reserves its
// place, and the drawing is sampled at one point of the body and one of the mark. Comparing exact
// colours requires points away from blended edges.
TEST_P(MessageBoxIconTest, StyleAsksForTheIconThatIsDrawn) {
    const IconCase& c = GetParam();
    EXPECT_EQ(win32::IconOfStyle(c.style), c.icon);

    win32::BoxTextMeasure text;
    win32::MeasureLine measure = [&text](int em, std::string_view line) { return text.Measure(em, line); };
    win32::MessageBoxLayout layout;
    ASSERT_TRUE(win32::LayOutMessageBox("Text", c.icon != win32::BoxIcon::None, RECT{0, 0, 1024, 768}, nullptr, {},
                                        measure, layout));
    win32::BoxPicture picture;
    ASSERT_TRUE(win32::DrawMessageBox(layout, c.icon, text, picture));
    // Maps a fraction to a pixel by truncating: with an icon 32 wide, u = 0.5 gives column 16 and
    // u = 0.15 gives column 4. A fraction of 1 would land just outside the icon.
    auto at = [&](float u, float v) {
        int x = layout.icon.left + static_cast<int>(u * static_cast<float>(Width(layout.icon)));
        int y = layout.icon.top + static_cast<int>(v * static_cast<float>(Height(layout.icon)));
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    };
    // Counts pixels whose strongest and weakest channels differ by more than 60. Black, white and
    // every grey have a difference of 0, so plain text and background drop out.
    int coloured = 0;
    for (std::uint32_t p : picture.pixels) {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60;
    }
    if (c.icon == win32::BoxIcon::None) {
        // Without an icon the expected count is two nested outlines, each one pixel thick. The
        // outer has 2 * (W + H - 2) pixels and the one inset by a pixel 2 * (W + H - 6); a button
        // of 80 by 24 would give 204 + 196 = 400.
        EXPECT_EQ(Width(layout.icon), 0);
        // Only the button's frame has colour.
        EXPECT_EQ(coloured, 2 * (Width(layout.button) + Height(layout.button) - 2) +
                                2 * (Width(layout.button) + Height(layout.button) - 6));
        return;
    }
    EXPECT_EQ(Width(layout.icon), 32);
    EXPECT_EQ(at(c.bodyX, c.bodyY), c.shape);
    EXPECT_EQ(at(c.markX, c.markY), c.mark);
}

// Information and Question share both colours, so the point 0.36, 0.39 tells their pictures apart:
// it lies on the body in the first and on the mark in the second. The zeros for None are never
// sampled, as that case returns early.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxIconTest,
                         testing::Values(IconCase{"Error", MB_ICONERROR, win32::BoxIcon::Error, win32::kErrorRed,
                                                  win32::kMarkWhite, 0.5f, 0.5f, 0.5f, 0.15f},
                                         IconCase{"Warning", MB_ICONWARNING, win32::BoxIcon::Warning,
                                                  win32::kWarningYellow, win32::kBoxText, 0.5f, 0.5f, 0.5f, 0.88f},
                                         IconCase{"Information", MB_ICONINFORMATION, win32::BoxIcon::Information,
                                                  win32::kInformationBlue, win32::kMarkWhite, 0.5f, 0.6f, 0.36f, 0.39f},
                                         IconCase{"Question", MB_ICONQUESTION, win32::BoxIcon::Question,
                                                  win32::kInformationBlue, win32::kMarkWhite, 0.36f, 0.39f, 0.8f, 0.5f},
                                         IconCase{"None", MB_OK, win32::BoxIcon::None, 0, 0, 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

// The result 0 differs from any button's answer. The caption comes first on its own line, then the
// text with its line break kept and a newline added at the end.
TEST(MessageBoxTest, TextGoesToStandardErrorWhereNoBoxCanBeShown) {
    // The tests run on SDL's offscreen driver: a box there would be seen by nobody.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "first line\nsecond line", "the caption", MB_ICONERROR), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the caption\nfirst line\nsecond line\n");
}

}  // namespace
