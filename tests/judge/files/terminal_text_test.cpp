// Text printed on a terminal: no control or bidi character gets through,
// and a long text is cut with an ellipsis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "judge/cli/option_values.h"
#include "judge/output/terminal_text.h"

namespace {

// Pairs of input and expected output check how TerminalText replaces and cuts text meant for a
// terminal, with TerminalLines doing the same line by line. The later tests cover the command
// line's value parsers, which give no value for text they do not accept, and the helpers that drop
// repeated counts and find a file extension.
struct Case {
    std::string in;
    std::string out;
};

TEST(TerminalText, ReplacesEveryUnsafeCharacter) {
    const Case cases[] = {
        {"plain llvmpipe (LLVM 15)", "plain llvmpipe (LLVM 15)"},
        {"bell\a escape\x1b[2J", "bell? escape?[2J"},
        {"line\nbreak\ttab\r", "line?break?tab?"},
        {"del\x7f", "del?"},
        {"csi \xc2\x9b" "2J", "csi ?2J"},
        {"c1 \xc2\x80 \xc2\x9f", "c1 ? ?"},
        {"rtl \xe2\x80\xae" "evil \xe2\x80\xaa \xe2\x81\xa6 \xe2\x81\xa9", "rtl ?evil ? ? ?"},
        {"raw c1 \x9b byte", "raw c1 ? byte"},
        {"overlong \xc0\xaf", "overlong ??"},
        {"grüße, Straße", "grüße, Straße"},
    };
    for (const Case& c : cases) EXPECT_EQ(judge::TerminalText(c.in, 100), c.out) << c.in;
}

TEST(TerminalText, CutsALongTextWithAnEllipsis) {
    // The limit counts characters and includes the ellipsis: 5 leaves four letters and the mark,
    // while a text of exactly 5 is untouched.
    EXPECT_EQ(judge::TerminalText("abcdefgh", 5), "abcd\u2026");
    EXPECT_EQ(judge::TerminalText("abcde", 5), "abcde");
    EXPECT_EQ(judge::TerminalText(std::string(40 << 20, 'x'), 1000).size(), 999u + 3u);
}

TEST(TerminalText, LinesKeepTheirBreaksAndAreCutOneByOne) {
    // The limit of 4 applies to each line by itself, and tabs survive here although TerminalText
    // replaces them.
    EXPECT_EQ(judge::TerminalLines("a\tb\nccccccc\nd\xe2\x80\xae\n", 4), "a\tb\nccc\u2026\nd?\n");
}

TEST(OptionValues, NumbersAreTakenOnlyInPlainDecimal) {
    EXPECT_EQ(judge::StrictInteger("8", 2, 1024), 8);
    EXPECT_EQ(judge::StrictInteger("-1", -5, 5), -1);
    // "1" and "2000" are well written but lie outside 2 to 1024, and the twenty nines do not fit
    // 64 bits.
    for (const char* bad : {"", " 8", "8 ", "0x10", "+8", "8.0", "1e2", "99999999999999999999", "1", "2000"}) {
        EXPECT_FALSE(judge::StrictInteger(bad, 2, 1024).has_value()) << bad;
    }
    EXPECT_EQ(judge::StrictNumber("100"), 100.0);
    EXPECT_EQ(judge::StrictNumber("0.5e1"), 5.0);
    EXPECT_EQ(judge::StrictNumber(".5"), 0.5);
    // -0.0 == 0.0 is true, so only the sign bit shows whether the minus was dropped.
    EXPECT_FALSE(std::signbit(*judge::StrictNumber("-0")));
    EXPECT_FALSE(std::signbit(*judge::StrictNumber("-0.0e3")));
    for (const char* bad : {"", " 1", "1 ", "nan", "inf", "-inf", "1e999", "0x1p3", "+1", ".", "1e", "--1", "1,5"}) {
        EXPECT_FALSE(judge::StrictNumber(bad).has_value()) << bad;
    }
}

TEST(OptionValues, RepeatedCountsAreTakenOnceInTheirOrder) {
    EXPECT_EQ(judge::EachOnce({4, 4, 2, 4, 1, 2}), (std::vector<int>{4, 2, 1}));
}

TEST(OptionValues, ExtensionsOfTheLastPart) {
    // The dot in the folder name does not count, and the result is in lower case.
    EXPECT_EQ(judge::ExtensionOf("a.b/plot.SVG"), ".svg");
    EXPECT_EQ(judge::ExtensionOf("a.b/plot"), "");
    EXPECT_EQ(judge::ExtensionOf(".hidden"), "");
    EXPECT_EQ(judge::ExtensionOf("/dev/stdout"), "");
}

}  // namespace
