// Result files from elsewhere read strictly: a value of the wrong kind, out
// of range, nested too deep or disagreeing with its neighbour ends the read
// with one line, and a FIFO or a device is never waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "judge/output/results_json.h"
#include "judge/output/svg_plots.h"
#include "tests/judge/files/result_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each Hostile case spoils the good text of SmallRunText in one place and expects ResultsFromText
// to refuse it with a short reason. The test finds the text, swaps in the replacement, parses the
// result and looks for the expected words. The tests after it cover the unspoiled text, odd
// characters inside an accepted file, paths that are no regular file, and a plot whose two ring
// lists differ in length.
struct Hostile {
    const char* name;
    const char* find;     // text in the good file, replaced by
    std::string replace;  // this
    const char* says;     // part of the reason
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.name; }

// Nested(2) is "[[]]". At 200000 levels, a parser that calls itself for each bracket without a
// limit could run out of stack.
std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

class HostileResults : public testing::TestWithParam<Hostile> {};

TEST_P(HostileResults, AreRefusedWithOneLine) {
    std::string text = judgetest::SmallRunText();
    const std::size_t at = text.find(GetParam().find);
    // Stops here when the fixture no longer contains the text; replace at npos would throw instead
    // of saying which text is gone.
    ASSERT_NE(at, std::string::npos) << GetParam().find;
    text.replace(at, std::string(GetParam().find).size(), GetParam().replace);
    std::string reason;
    EXPECT_FALSE(judge::ResultsFromText(text, "bad.json", reason).has_value());
    EXPECT_NE(reason.find(GetParam().says), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    // Some cases put a megabyte of text where a name belongs, so a reason that quotes the value
    // has to cut it.
    EXPECT_LT(reason.size(), 400u) << "a reason is a short line";
}

const std::string kLong(1 << 20, 'x');

// 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; 18446744073709551615 is 2^64 - 1
// and would become -1 as a signed 64-bit number. Both must be refused, not wrapped. Replacements
// ending in "x": [ close the tested list early or swap it for a number, and hand the old contents
// to an unused key, so the text stays well-formed JSON and the refusal comes from the meaning, not
// from the syntax.
INSTANTIATE_TEST_SUITE_P(
    Judge, HostileResults,
    testing::Values(
        Hostile{"DeepUnderSchemaVersion", "\"schema_version\": 1", "\"schema_version\": " + Nested(200000), "nested deeper"},
        Hostile{"DeepUnderFormat", "\"format\": \"serrivue-judge results\"", "\"format\": " + Nested(200000), "nested deeper"},
        Hostile{"DeepUnderCommand", "\"command\": \"report\"", "\"command\": " + Nested(200000), "nested deeper"},
        Hostile{"DeepUnderFilter", "\"filter\": \"point\"", "\"filter\": " + Nested(200000), "nested deeper"},
        Hostile{"HugeCount", "\"pixels\": 41170", "\"pixels\": 1e308", "pixels is no integer"},
        Hostile{"CountPastInt", "\"samples\": 4", "\"samples\": 4294967297", "sample count out of range"},
        Hostile{"CountAsTrue", "\"samples\": 4", "\"samples\": true", "sample count is no integer"},
        Hostile{"CountAsFraction", "\"samples\": 4", "\"samples\": 1.5", "sample count is no integer"},
        Hostile{"NegativeSize", "\"width\": 800", "\"width\": -800", "width out of range"},
        Hostile{"UnsignedPastInt64", "\"levels\": 5", "\"levels\": 18446744073709551615", "levels out of range"},
        Hostile{"RefusedAsNumber", "\"refused\": false", "\"refused\": 0", "refused is no true or false"},
        Hostile{"FigureAsText", "\"sharpness\": 1.25", "\"sharpness\": \"1.25\"", "a figure that is no number"},
        Hostile{"FigureAsBool", "\"sharpness\": 1.25", "\"sharpness\": true", "a figure that is no number"},
        Hostile{"AskedRingsEmpty", "\"asked_begins\": [", "\"asked_begins\": [], \"x\": [", "differ in their number of levels"},
        Hostile{"AngleBinsOther", "\"angle_bins\": 36", "\"angle_bins\": 35", "angle_bins is not 36"},
        Hostile{"EdgesNotAList", "\"edges\": [", "\"edges\": 7, \"x\": [", "edge rows is no list"},
        Hostile{"UnknownFilterLong", "\"filter\": \"point\"", "\"filter\": \"" + kLong + "\"", "an unknown filter"},
        Hostile{"SchemaVersionLong", "\"schema_version\": 1", "\"schema_version\": \"" + kLong + "\"", "schema version"},
        Hostile{"NoDevice", "\"devices\": [", "\"devices\": [], \"x\": [", "no device"}),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// Shows that the fixture itself is accepted, so the refusals above are due to the one replacement
// each case makes.
TEST(ResultsReading, TheGoodFileReadsBack) {
    std::string reason;
    const auto results = judge::ResultsFromText(judgetest::SmallRunText(), "good.json", reason);
    ASSERT_TRUE(results.has_value()) << reason;
    EXPECT_EQ(results->devices.at(0).fan.edges.at(0).figures.pixels, 41170);
    EXPECT_EQ(results->devices.at(0).texture.levels.at(0).rings.asked.size(), 1u);
}

TEST(ResultsReading, TextFromTheFileHasNoControlOrBidiCharacter) {
    std::string text = judgetest::SmallRunText();
    const std::string description = "\"Serrivue reference rasterizer\"";
    // The characters are written as JSON escapes and exist only once the parser has decoded them.
    // Replacing them in the raw text before parsing would miss them.
    text.replace(text.find(description), description.size(), "\"A\\u009b2J\\u202eB\\u0007" + kLong + "\"");
    std::string reason;
    const auto results = judge::ResultsFromText(text, "odd.json", reason);
    ASSERT_TRUE(results.has_value()) << reason;
    const std::string& read = results->devices.at(0).adapter.description;
    // U+009B and U+202E each turn into one question mark, and the harmless "2J" between them
    // stays.
    EXPECT_EQ(read.substr(0, 6), "A?2J?B");
    EXPECT_LT(read.size(), 1000u) << "a long text is cut";
    // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the text.
    EXPECT_EQ(read.substr(read.size() - 3), "\u2026");
}

TEST(ResultsReading, AFifoOrADeviceIsRefusedWithoutWaiting) {
    testsupport::ScratchFolder folder;
    const std::string fifo = folder.Path() + "/runs.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading a FIFO without a writer would wait, and /dev/zero never ends, so the refusal must
    // come from the kind of file and not from its contents. A folder gets the same reason.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path()}) {
        std::string reason;
        EXPECT_FALSE(judge::ReadResultsFile(path, reason).has_value()) << path;
        EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
    }
}

TEST(ResultsReading, ALevelPlotDrawsOnlyTheRingsItHasInPairs) {
    judge::LevelRings rings;
    // Three rings shown against one asked: a loop over shown that took asked at the same index
    // would read past its end. The plot must still be finished, down to its closing tag.
    rings.shown.assign(3, std::vector<double>(judge::kAngleBins, 0.5));
    rings.asked.assign(1, std::vector<double>(judge::kAngleBins, 0.25));
    const std::string svg = judge::LevelRingsSvg(rings, "levels");
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
