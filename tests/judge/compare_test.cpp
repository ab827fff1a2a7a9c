// Result files and compare: a file read back holds every figure written, runs
// set side by side mark the best and list what cannot be compared, and a file
// that is no result file ends compare with one line and exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "judge/output/comparison.h"
#include "judge/output/regressions.h"
#include "judge/output/results_json.h"
#include "judge/output/summary.h"
#include "tests/judge/files/result_fixture.h"
#include "tests/judge/judge_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using judge::Device;
using judgetest::JudgeRun;
using judgetest::RunJudge;

// One row of the coverage table from few numbers. With a mean of 0.0720 and a limit of 0.0542 the
// 95th percentile becomes 0.18 and its limit 0.1084. A refused count keeps the default figures, so
// mean and limit are ignored for it.
judge::EdgeRow Edge(int samples, double mean, double limit, bool refused = false) {
    judge::EdgeRow row;
    row.samples = samples;
    row.refused = refused;
    if (!refused) {
        row.figures.pixels = 41170;
        row.figures.error = {mean, mean * 2.5};
        // With n samples a pixel can have 0 to n of them covered, which gives n + 1 levels: 5 for
        // 4 samples.
        row.figures.levels = samples + 1;
        row.limit = {limit, limit * 2};
    }
    return row;
}

// Eight figures follow from error: the mean and the RMS, for the whole picture and for its three
// parts. An error of 3 gives a mean of 3 with parts 2.4, 9 and 15, and an RMS of 6 with parts 4.5,
// 12 and 18. Sharpness is set apart, so a test can move one without the other.
judge::FilterRow Filter(judge::TextureFilter filter, bool mipmapping, double error, double sharpness) {
    judge::FilterRow row;
    row.filter = filter;
    row.mipmapping = mipmapping;
    row.figures.meanAbsolute = {error, {error * 0.8, error * 3, error * 5}};
    row.figures.rms = {error * 2, {error * 1.5, error * 4, error * 6}};
    row.figures.pixels = {242688, 12728, 2045};
    row.figures.sharpness = sharpness;
    row.figures.extraDetail = 0.25;
    return row;
}

// The mean and the largest deviation are simply set and are not worked out from the bins, so a
// test may change them alone. The angle is in radians: 3.75 is about 214.9 degrees, which the
// summary prints as 215.
judge::LevelFindings Levels(judge::TextureFilter filter, double mean, double largest) {
    judge::LevelFindings level{filter, {}, 274167};
    level.rings.meanDeviation = mean;
    level.rings.largestDeviation = largest;
    level.rings.angleOfLargest = 3.75;
    // Two rings, filled with 0.1 and 0.2. Bin 7 is changed after shown has been stored, so shown
    // and asked differ in that bin and a reader that mixed them up would be caught.
    for (int k = 0; k < 2; ++k) {
        std::vector<double> bins(judge::kAngleBins, 0.1 * (k + 1));
        bins[5] = -1.0;  // a bin without pixels
        level.rings.shown.push_back(bins);
        bins[7] = 0.3;
        level.rings.asked.push_back(bins);
    }
    return level;
}

// A report-like run on one device: edges at 1, 2 and 4 samples, patterns, filters and levels.
judge::Results MadeRun(Device device, double edgeError, double filterError, double phase = 0.0) {
    judge::Results results;
    results.command = "report";
    // The program, machine and time are fixed, so two runs made with the same arguments give the
    // same text whenever and wherever the test runs.
    results.machine = {"serrivue-judge", "2.3", "0123456789abcdef", "AVX2", "Test CPU", 2, "Test OS", "Linux 6 x86_64",
                       "2026-12-17T01:00:00Z"};
    results.settings.width = 800;
    results.settings.height = 600;
    results.settings.phase = phase;
    results.settings.sampleCounts = {1, 2, 4};
    results.settings.idealSamplesPerAxis = 8;
    results.settings.levelFilters = {judge::TextureFilter::Anisotropic};
    judge::DeviceResults run;
    run.device = device;
    // The HAL name holds the characters that HTML treats specially, for the escaping check on the
    // comparison page. The vendor is known and the device id is not, so both forms of an optional
    // id are covered.
    run.adapter = {device == Device::Hal ? "Test <GPU> & co" : "Serrivue reference rasterizer", "Test", "OpenGL 4.5",
                   0x10de, std::nullopt};
    run.maxAnisotropy = 16;
    run.fan.device = device;
    // Only the 4-sample error depends on the arguments. HAL refuses 2 samples and REF offers them,
    // which gives the tests a count that one device has and the other lacks.
    run.fan.edges = {Edge(1, 0.2009, 0.1988), Edge(2, 0, 0, device == Device::Hal), Edge(4, edgeError, 0.0542)};
    // Each edge row gets a pattern with the same count and the same refusal, so the two lists stay
    // in step.
    for (const judge::EdgeRow& row : run.fan.edges) {
        judge::PatternResult pattern;
        pattern.samples = row.samples;
        pattern.refused = row.refused;
        pattern.found = {{6, 2, 1}, {14, 6, 1}};
        // REF leaves the reported positions unset, so files both with and without them are written
        // and read.
        if (device == Device::Hal) pattern.reported = pattern.found;
        run.fan.patterns.push_back(pattern);
    }
    run.texture.device = device;
    // The point row has the same error in every made run, so comparisons have a figure that must
    // come out equal. The anisotropic row is the one that moves.
    run.texture.filters = {Filter(judge::TextureFilter::Point, false, 13.0, 1.4),
                           Filter(judge::TextureFilter::Anisotropic, true, filterError, 1.02)};
    run.texture.levels = {Levels(judge::TextureFilter::Anisotropic, 0.155, 0.447)};
    results.devices.push_back(run);
    return results;
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the file is
// complete before the next line reads it. An existing file is overwritten.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ResultsFile, ReadsBackEveryFigureItWrote) {
    testsupport::ScratchFolder folder;
    judge::Results written = MadeRun(Device::Hal, 0.0720, 3.0);
    // JSON has no way to write a number that is NaN, so this figure takes a special path through
    // the writer and the reader.
    written.devices[0].texture.filters[0].figures.sharpness = std::numeric_limits<double>::quiet_NaN();
    const std::string path = (fs::path(folder.Path()) / "run.json").string();
    std::string reason;
    ASSERT_TRUE(judge::WriteResultsFile(path, written, reason)) << reason;
    const std::optional<judge::Results> read = judge::ReadResultsFile(path, reason);
    ASSERT_TRUE(read) << reason;
    // Written again, the file is the same to the byte: no figure was lost or rounded.
    EXPECT_EQ(judge::ResultsJson(*read), judge::ResultsJson(written));
    // NaN is not equal to itself, so EXPECT_EQ could not check this one.
    EXPECT_TRUE(std::isnan(read->devices[0].texture.filters[0].figures.sharpness));
    // The mark for a bin without pixels has to come back as it was and must not turn into a
    // missing value.
    EXPECT_EQ(read->devices[0].texture.levels[0].rings.shown[0][5], -1.0);
    EXPECT_EQ(read->devices[0].adapter.vendorId, 0x10deu);
    // The unknown device id must stay unset. A 0 here would later be printed as if the driver had
    // given it.
    EXPECT_FALSE(read->devices[0].adapter.deviceId);
}

TEST(ResultsFile, ReadsBackAMotionRun) {
    testsupport::ScratchFolder folder;
    judge::Results written = MadeRun(Device::Ref, 0.0720, 3.0);
    written.command = "motion";
    // The phase is optional, and a motion run, which covers many phases, is written without one.
    written.settings.phase.reset();
    written.settings.frames = 32;
    // 0.1 has no exact binary form, so it comes back equal only if enough digits are written.
    written.settings.speed = 0.1;
    judge::CrawlRow measured;
    measured.samples = 4;
    measured.figures = {1224803, {0.0668, 0.2070}, 0.1670};
    // The limits can lack a figure as well: the NaN sits inside a nested pair here, not at the top
    // of a row.
    measured.limit = {1224803, {0.0634, std::numeric_limits<double>::quiet_NaN()}, 0.1730};
    judge::CrawlRow refused;
    refused.samples = 2;
    refused.refused = true;
    // A refused count stays in the list as a row of its own and is not dropped, which the size
    // check after reading relies on.
    written.devices[0].motion.crawl = {measured, refused};
    judge::ShimmerRow shimmer;
    shimmer.filter = judge::TextureFilter::Anisotropic;
    shimmer.mipmapping = false;
    shimmer.figures.temporalError = {1.54, {1.40, 3.81, 4.36}};
    // Flicker may be below 0, when the picture changes more smoothly than the ideal, so the sign
    // has to survive the file.
    shimmer.figures.flicker = {4.56, {4.30, 9.89, -0.18}};
    shimmer.figures.frameSecondDifference = {9.61, {9.48, 11.88, 9.23}};
    shimmer.figures.idealSecondDifference = {5.05, {5.18, 1.99, std::numeric_limits<double>::quiet_NaN()}};
    shimmer.figures.steps = {7520000, 394000, 63000};
    shimmer.figures.triples = {7280000, 382000, 61000};
    written.devices[0].motion.shimmer = {shimmer};
    const std::string path = (fs::path(folder.Path()) / "motion.json").string();
    std::string reason;
    ASSERT_TRUE(judge::WriteResultsFile(path, written, reason)) << reason;
    const std::optional<judge::Results> read = judge::ReadResultsFile(path, reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(judge::ResultsJson(*read), judge::ResultsJson(written));
    // The field is optional, and an unset one does not compare equal to 32, so this also checks
    // that it is present.
    EXPECT_EQ(read->settings.frames, 32);
    EXPECT_EQ(read->settings.speed, 0.1);
    ASSERT_EQ(read->devices[0].motion.crawl.size(), 2u);
    EXPECT_EQ(read->devices[0].motion.crawl[0].limit.steps, 1224803);
    EXPECT_TRUE(std::isnan(read->devices[0].motion.crawl[0].limit.error.p95));
    EXPECT_TRUE(read->devices[0].motion.crawl[1].refused);
    ASSERT_EQ(read->devices[0].motion.shimmer.size(), 1u);
    EXPECT_EQ(read->devices[0].motion.shimmer[0].filter, judge::TextureFilter::Anisotropic);
    // Index 2 is the last of the three parts and holds the negative value. A reader that took the
    // parts in another order would fail here.
    EXPECT_EQ(read->devices[0].motion.shimmer[0].figures.flicker.parts[2], -0.18);
    EXPECT_EQ(read->devices[0].motion.shimmer[0].figures.triples[1], 382000);
    // A run that measured no motion has no motion part and no frames at all.
    EXPECT_EQ(judge::ResultsJson(MadeRun(Device::Ref, 0.07, 3.0)).find("\"motion\""), std::string::npos);
    EXPECT_EQ(judge::ResultsJson(MadeRun(Device::Ref, 0.07, 3.0)).find("\"frames\""), std::string::npos);
}

TEST(ResultsFile, ControlCharactersReadFromAFileNeverReachTheTerminal) {
    testsupport::ScratchFolder folder;
    judge::Results written = MadeRun(Device::Hal, 0.0720, 3.0);
    // These are terminal commands: the first clears the screen, the second sets the window's title
    // and ends with the bell character.
    written.devices[0].adapter.description = "GPU\x1b[2J\x1b]0;title\x07";
    const std::string path = (fs::path(folder.Path()) / "run.json").string();
    std::string reason;
    ASSERT_TRUE(judge::WriteResultsFile(path, written, reason)) << reason;
    const std::optional<judge::Results> read = judge::ReadResultsFile(path, reason);
    ASSERT_TRUE(read) << reason;
    // The three control characters became question marks, while the printable rest of the
    // sequences stayed. The replacement is seen on the result of reading, so whatever prints the
    // name later gets the changed text.
    EXPECT_EQ(read->devices[0].adapter.description, "GPU?[2J?]0;title?");
}

TEST(ResultsFile, ReadsTheDriversDeviationsAndFilesThatNameNone) {
    testsupport::ScratchFolder folder;
    judge::Results written = MadeRun(Device::Hal, 0.0720, 3.0);
    written.devices[0].deviations = {"the driver ignores MULTISAMPLEANTIALIAS = FALSE and antialiases anyway"};
    const std::string path = (fs::path(folder.Path()) / "run.json").string();
    std::string reason;
    ASSERT_TRUE(judge::WriteResultsFile(path, written, reason)) << reason;
    std::optional<judge::Results> read = judge::ReadResultsFile(path, reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(read->devices[0].deviations, written.devices[0].deviations);
    // The deviation has to reach the summary's text too, not just the structure read from the
    // file.
    EXPECT_NE(judge::SummaryText({*read}).find("Deviation: the driver ignores MULTISAMPLEANTIALIAS = FALSE"),
              std::string::npos);

    // As an earlier version wrote it: no deviations at all. And one that is no list.
    std::string text = judge::ResultsJson(written);
    const std::size_t begin = text.find("\"deviations\"");
    ASSERT_NE(begin, std::string::npos);
    // The list ends at the first closing bracket after its key, which works as long as the
    // deviation's text holds none. The cut then runs on to the quote that opens the next key, so
    // the comma goes too and the text is still valid JSON.
    const std::size_t end = text.find(']', begin);
    const std::string without = text.substr(0, begin) + text.substr(text.find('"', end));
    WriteText(path, without);
    read = judge::ReadResultsFile(path, reason);
    ASSERT_TRUE(read) << reason << "\n" << without;
    EXPECT_TRUE(read->devices[0].deviations.empty());
    // With a string where the list belongs, the whole file is refused. A missing key is accepted,
    // a key of the wrong type is not.
    WriteText(path, text.substr(0, begin) + "\"deviations\": \"all\",\n" + text.substr(text.find('"', end)));
    EXPECT_FALSE(judge::ReadResultsFile(path, reason));
}

TEST(CompareRuns, MarksTheBestAndListsWhatWasMeasuredOtherwise) {
    // Run 2's tube was turned to another phase: its edges compare, its texture figures do not.
    const std::vector<judge::Results> runs{MadeRun(Device::Hal, 0.0720, 6.0), MadeRun(Device::Ref, 0.0700, 3.0, 100.0),
                                           MadeRun(Device::Ref, 0.0710, 4.0)};
    // The index lists in the comparison count from 0, while the sentences count runs from 1: index
    // 1 is run 2.
    const judge::Comparison comparison = judge::CompareRuns(runs, {"a.json", "b.json", "c.json"});
    EXPECT_EQ(comparison.edges, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(comparison.counts, (std::vector<int>{1, 2, 4}));
    // Run 2 is left out of the filters and the levels but not of the edges. Being comparable is
    // settled for each kind of figure, not for a run as a whole.
    EXPECT_EQ(comparison.filters, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(comparison.levels.size(), 1u);
    EXPECT_EQ(comparison.levels[0], (std::vector<std::size_t>{0, 2}));
    // The whole list is compared, so a further sentence, for instance about the edges, would fail
    // as well.
    EXPECT_EQ(comparison.notComparable,
              (std::vector<std::string>{
                  "run 2 REF, texture filters: measured with phase 100, not phase 0 (as run 1 HAL)",
                  "run 2 REF, level of detail with anisotropic filtering: measured with phase 100, not phase 0 (as "
                  "run 1 HAL)"}));

    const judge::Regressions regressions = judge::JudgeRegressions(comparison, judge::kDefaultTolerance);
    const std::string text = judge::ComparisonText(runs, comparison, regressions);
    // The star marks the lowest error in its row: 0.0700 of run 2 against 0.0720 and 0.0710.
    EXPECT_NE(text.find("| *0.0700"), std::string::npos) << "run 2 is best at 4 samples\n" << text;
    // 4.00 is the best of the runs that can be compared, 6.00 and 4.00. Run 2's 3.00 is lower but
    // was measured at another phase and must not take the mark.
    EXPECT_NE(text.find("| *  4.00"), std::string::npos) << "run 3 filters best\n" << text;
    EXPECT_NE(text.find("run 1: a.json\nHAL device: Test <GPU> & co, OpenGL 4.5 [vendor 10de]\n"), std::string::npos)
        << "an id the driver does not give is left out\n"
        << text;
    const std::string page = judge::ComparisonPage(runs, comparison, regressions);
    // The drop from 0.0720 to 0.0700 is about 2.8%, more than the default tolerance of 2%, so the
    // cell is marked both as best and as better.
    EXPECT_NE(page.find("<td class=\"best better\">0.0700<span class=\"verdict\">better</span></td>"),
              std::string::npos)
        << "best in its row and better than run 1's 0.0720";
    // This cell is expected with the mark for best alone and no verdict beside it.
    EXPECT_NE(page.find("<td class=\"best\">4.00</td>"), std::string::npos);
    // The adapter's name comes from the file and is shown on the page, so its angle brackets must
    // arrive as text. The next check looks for the escaped form, which shows that the name was not
    // just left out.
    EXPECT_EQ(page.find("<GPU>"), std::string::npos) << "names read from a file never become markup";
    EXPECT_NE(page.find("Test &lt;GPU&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos) << "the page needs no file beside it";
    EXPECT_EQ(page.find("<script"), std::string::npos);
    for (const char* section : {"Runs", "Summary", "Coverage error", "Sample patterns", "Texture filtering",
                                "Level of detail", "Not comparable"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
}

TEST(CompareRuns, SaysWhichSharedFiguresDiffer) {
    const std::vector<judge::Results> same{MadeRun(Device::Ref, 0.0720, 3.0), MadeRun(Device::Ref, 0.0720, 3.0)};
    const std::vector<std::string> equal = judge::DifferenceSentences(judge::CompareRuns(same, {"a", "b"}));
    ASSERT_EQ(equal.size(), 1u);
    // find giving 0 means that the sentence starts with this text. The number of figures that
    // follows is left open, so a new figure does not break the test.
    EXPECT_EQ(equal[0].find("run 2 REF against run 1 REF: all "), 0u) << equal[0];

    // Each device is set against the first of its type: run 3's REF against run 2's.
    const std::vector<judge::Results> runs{MadeRun(Device::Hal, 0.0720, 3.0), MadeRun(Device::Ref, 0.0720, 3.0),
                                           MadeRun(Device::Ref, 0.0730, 3.0)};
    const std::vector<std::string> sentences = judge::DifferenceSentences(judge::CompareRuns(runs, {"a", "b", "c"}));
    // Three runs give two sentences, since the first run has nothing to be set against.
    ASSERT_EQ(sentences.size(), 2u);
    // Run 2 holds the first REF, so it is set against the HAL of run 1.
    EXPECT_EQ(sentences[0].find("run 2 REF against run 1 HAL: "), 0u) << sentences[0];
    // 4 samples: the mean error and with it the 95th percentile.
    EXPECT_EQ(sentences[1].find("run 3 REF against run 2 REF: 2 of the "), 0u) << sentences[1];
}

// A run with motion rows: the fan's crawl at 1 and 4 samples, the tube's
// shimmer with one setting.
judge::Results MadeMotionRun(int frames, double speed, double crawlError, double flicker) {
    // The motion figures are added to a complete run. With a crawlError of 0.2 the mean error is
    // 0.2 at 1 sample and 0.05 at 4, the 95th percentile is twice that, and popping is 0.01 and
    // 0.04.
    judge::Results results = MadeRun(Device::Ref, 0.0720, 3.0);
    results.settings.frames = frames;
    results.settings.speed = speed;
    judge::DeviceMotionFindings& motion = results.devices[0].motion;
    for (int samples : {1, 4}) {
        judge::CrawlRow row;
        row.samples = samples;
        row.figures = {1224803, {crawlError / samples, crawlError * 2 / samples}, 0.01 * samples};
        // The limit is half of the run's own figure throughout.
        row.limit = {1224803, {crawlError / samples / 2, crawlError / samples}, 0.005 * samples};
        motion.crawl.push_back(row);
    }
    // The mip setting is left at its default, which the tests below see named as mip on.
    judge::ShimmerRow row;
    row.filter = judge::TextureFilter::Linear;
    row.figures.temporalError = {2.0, {1.0, 2.0, 3.0}};
    row.figures.flicker = {flicker, {flicker, flicker, flicker}};
    motion.shimmer.push_back(std::move(row));
    return results;
}

// What a later run's figures are called against the first's: the tolerance
// is relative to the first's figure, lower errors are better, sharpness is
// better nearer 1 and flicker nearer 0, and a limit is nobody's figure.
TEST(CompareForRegressions, JudgesEachFigureAgainstTheFirstRun) {
    struct Case {
        const char* what;
        judge::Results later;
        double tolerance;
        int worse, better;
        // A null pointer means that no figure may be listed as changed at all.
        const char* line;  // one of the changed figures, as listed
    };
    // Takes a fresh run equal to the first one and lets the caller change its single device, so
    // that a case differs in exactly what its lambda edits.
    const auto edited = [](auto edit) {
        judge::Results run = MadeRun(Device::Ref, 0.0720, 3.0);
        edit(run.devices[0]);
        return run;
    };
    // The counts follow from the helpers. A changed edge error moves two figures, the mean and the
    // 95th percentile; a changed filter error moves eight. From 0.0720 to 0.0730 is 1.4%, inside
    // 2% but not inside 0. Sharpness is judged by its distance from 1: 1.02 to 0.99 goes from 0.02
    // to 0.01. A refusal counts once, as offered going from 1 to 0, and not again for the figures
    // lost with it.
    const std::vector<Case> cases{
        {"the same run", MadeRun(Device::Ref, 0.0720, 3.0), judge::kDefaultTolerance, 0, 0, nullptr},
        {"1.4% more edge error, within 2%", MadeRun(Device::Ref, 0.0730, 3.0), judge::kDefaultTolerance, 0, 0, nullptr},
        {"1.4% more edge error, no tolerance", MadeRun(Device::Ref, 0.0730, 3.0), 0.0, 2, 0,
         "worse: run 2 REF, edges, 4 samples, mean error 0.073, was 0.072 (run 1 REF)"},
        {"more edge error", MadeRun(Device::Ref, 0.0800, 3.0), judge::kDefaultTolerance, 2, 0,
         "worse: run 2 REF, edges, 4 samples, 95th pct 0.2, was 0.18 (run 1 REF)"},
        {"less filter error", MadeRun(Device::Ref, 0.0720, 2.0), judge::kDefaultTolerance, 0, 8,
         "better: run 2 REF, filtering anisotropic, mip on, mean abs 2, was 3 (run 1 REF)"},
        {"only the limit moved", edited([](judge::DeviceResults& d) { d.fan.edges[2].limit = {0.01, 0.02}; }),
         judge::kDefaultTolerance, 0, 0, nullptr},
        {"a count refused that was offered",
         edited([](judge::DeviceResults& d) { d.fan.edges[2] = Edge(4, 0, 0, true); }), judge::kDefaultTolerance, 1,
         0, "worse: run 2 REF, edges, 4 samples, offered 0, was 1 (run 1 REF)"},
        {"sharpness from 1.02 to 0.99 is nearer 1",
         edited([](judge::DeviceResults& d) { d.texture.filters[1].figures.sharpness = 0.99; }),
         judge::kDefaultTolerance, 0, 1, "better: run 2 REF, filtering anisotropic, mip on, sharpness 0.99, was 1.02"},
        {"sharpness from 1.02 to 1.1 is further",
         edited([](judge::DeviceResults& d) { d.texture.filters[1].figures.sharpness = 1.1; }),
         judge::kDefaultTolerance, 1, 0, "worse: run 2 REF, filtering anisotropic, mip on, sharpness 1.1, was 1.02"},
        {"fewer coverage levels", edited([](judge::DeviceResults& d) { d.fan.edges[2].figures.levels = 3; }),
         judge::kDefaultTolerance, 1, 0, "worse: run 2 REF, edges, 4 samples, levels 3, was 5"},
    };
    for (const Case& c : cases) {
        const std::vector<judge::Results> runs{MadeRun(Device::Ref, 0.0720, 3.0), c.later};
        const judge::Comparison comparison = judge::CompareRuns(runs, {"a", "b"});
        const judge::Regressions regressions = judge::JudgeRegressions(comparison, c.tolerance);
        EXPECT_EQ(regressions.worse, c.worse) << c.what;
        EXPECT_EQ(regressions.better, c.better) << c.what;
        // Without this, a comparison that matched no figures at all would pass the cases that
        // expect 0 worse and 0 better.
        EXPECT_GT(regressions.same, 0) << c.what;
        const std::vector<std::string> lines = judge::ChangedFigureLines(comparison, regressions);
        if (c.line != nullptr) {
            // The expected text has to begin a line but need not fill it, which is why some cases
            // leave out the part that names the first run's value in brackets.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(c.line) == 0; }))
                << c.what << "\n" << testing::PrintToString(lines);
        } else {
            EXPECT_TRUE(lines.empty()) << c.what << "\n" << testing::PrintToString(lines);
        }
    }
}

TEST(CompareForRegressions, MotionIsComparedOnlyOverTheSameFramesAndSpeed) {
    // Run 2 differs from run 1 in its figures alone, run 3 in the number of frames and run 4 in
    // the speed, so just the first two may be set side by side.
    const std::vector<judge::Results> runs{MadeMotionRun(32, 100, 0.2, -0.17), MadeMotionRun(32, 100, 0.3, 0.17),
                                           MadeMotionRun(64, 100, 0.2, -0.17), MadeMotionRun(32, 50, 0.2, -0.17)};
    const judge::Comparison comparison = judge::CompareRuns(runs, {"a", "b", "c", "d"});
    EXPECT_EQ(comparison.crawl, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(comparison.shimmer, (std::vector<std::size_t>{0, 1}));
    // Both kinds of motion figure drop out for runs 3 and 4. One sentence of each kind is looked
    // for, and the list may hold others.
    for (const char* sentence :
         {"run 3 REF, the fan's crawl: measured with 64 frames, not 32 frames (as run 1 REF)",
          "run 4 REF, the tube's shimmer: measured with speed 50, not speed 100 (as run 1 REF)"}) {
        EXPECT_NE(std::find(comparison.notComparable.begin(), comparison.notComparable.end(), sentence),
                  comparison.notComparable.end())
            << sentence << "\n" << testing::PrintToString(comparison.notComparable);
    }
    // Flicker of the opposite sign but the same size is neither better nor worse.
    const judge::Regressions regressions = judge::JudgeRegressions(comparison, judge::kDefaultTolerance);
    // The index counts from 0, so 1 is the second run. -0.17 and 0.17 are equally far from 0, so
    // the verdict is the same.
    EXPECT_EQ(regressions.Of(1, judge::ShimmerFigureName("linear, mip on", "flicker")), judge::Verdict::Same);
    // At 4 samples the error goes from 0.05 to 0.075, far beyond the tolerance.
    EXPECT_EQ(regressions.Of(1, judge::CrawlFigureName(4, "mean error")), judge::Verdict::Worse);
    const std::string text = judge::ComparisonText(runs, comparison, regressions);
    EXPECT_NE(text.find("the fan's crawl over consecutive frames"), std::string::npos) << text;
    EXPECT_NE(text.find("flicker -0.170"), std::string::npos) << text;
    const std::string page = judge::ComparisonPage(runs, comparison, regressions);
    EXPECT_NE(page.find("<td class=\"worse\">0.0750<span class=\"verdict\">worse</span></td>"), std::string::npos)
        << "4 samples: 0.3 / 4 against 0.2 / 4";
}

// compare guarding a change in CI: a run against itself passes, a run whose
// edges got worse fails with status 1 and says which figures.
TEST(CompareForRegressions, FailOnWorseEndsWithStatusOne) {
    testsupport::ScratchFolder folder;
    const fs::path root = folder.Path();
    WriteText(root / "before.json", judgetest::SmallRunText());
    judge::Results worse = judgetest::SmallRun();
    // The mean rises from 0.05 to 0.06, which is 20%: worse by the default tolerance, but inside
    // the 25% used further down.
    worse.devices[0].fan.edges[0].figures.error = {0.06, 0.15};
    WriteText(root / "after.json", judge::ResultsJson(worse));

    // One file is given twice, so there is nothing that could differ and the guard must let it
    // pass.
    const JudgeRun self = RunJudge("compare before.json before.json --fail-on-worse -o self", root);
    EXPECT_EQ(self.status, 0) << self.output;
    EXPECT_NE(self.output.find("\n0 worse, 0 better, "), std::string::npos) << self.output;

    // The baseline is named by its own option and counts as the first run, so the first label
    // belongs to it. The labels then take the place of run 1 and run 2 in the messages.
    const std::string guard = "compare --baseline before.json after.json --label before --label after --fail-on-worse";
    const JudgeRun failed = RunJudge(guard + " -o failed", root);
    EXPECT_EQ(failed.status, 1) << failed.output;
    // Status 1 could also come from another failure, so the count is checked too: the two figures
    // are the mean and the 95th percentile that were changed above.
    EXPECT_NE(failed.output.find("\n2 worse, 0 better, "), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("worse: after REF, edges, 4 samples, mean error 0.06, was 0.05 (before REF)"),
              std::string::npos)
        << failed.output;
    EXPECT_TRUE(fs::exists(root / "failed" / "index.html")) << "the page is written all the same";
    // Within a tolerance of 25% the same run passes.
    EXPECT_EQ(RunJudge(guard + " --tolerance 0.25 -o tolerated", root).status, 0);
    EXPECT_EQ(RunJudge("compare before.json after.json -o reported", root).status, 0)
        << "without --fail-on-worse a worse figure is reported, not failed";
}

// The summary judges: HAL against REF setting by setting where one run has
// both, the count furthest from its limit, and what crawls and shimmers most.
TEST(Summary, JudgesFromTheFigures) {
    judge::Results both = MadeRun(Device::Hal, 0.0734, 6.3);
    // The second device is taken out of another made run, which gives one result file with both
    // devices, as a report on both would hold.
    both.devices.push_back(MadeRun(Device::Ref, 0.0720, 3.0).devices[0]);
    const std::string text = judge::SummaryText({both});
    // The ratios come from the made figures: 0.0734 / 0.0720 is 1.02, 6.3 / 3.0 is 2.10 and 13 /
    // 13 is 1.00. Measured against its limit, 4 samples gives 0.0734 / 0.0542 = 1.35, while 1
    // sample gives 0.2009 / 0.1988 = 1.01, so 4 samples is furthest.
    for (const char* sentence :
         {"HAL against REF\n", "Edges, 4 samples: HAL's edge error 1.02 times REF's (0.0734 against 0.0720).",
          "anisotropic, mip on: HAL's texture error 2.10 times REF's (6.30 against 3.00).",
          "point, mip off: HAL's texture error 1.00 times REF's (13.00 against 13.00).",
          "Furthest from what its sample count could do: 4 samples, 1.35 times the limit."}) {
        EXPECT_NE(text.find(sentence), std::string::npos) << sentence << "\n" << text;
    }
    EXPECT_EQ(text.find("Edges, 2 samples: HAL"), std::string::npos) << "HAL refuses 2 samples\n" << text;
    // With a single device there is no pair to judge, so the heading must not appear either.
    EXPECT_EQ(judge::SummaryText({MadeRun(Device::Ref, 0.0720, 3.0)}).find("HAL against REF"), std::string::npos);

    judge::Results moving = MadeMotionRun(32, 100, 0.2, -0.17);
    judge::ShimmerRow busier;
    busier.filter = judge::TextureFilter::Point;
    // A temporal error of 6.29 is above the 2.0 of the linear row already there, so the point row
    // has to be named. The crawl figures are 0.2 at 1 sample and 0.05 at 4.
    busier.figures.temporalError.all = 6.29;
    moving.devices[0].motion.shimmer.push_back(busier);
    const std::string motion = judge::SummaryText({moving});
    for (const char* sentence : {"Edges crawl most at 1 sample (temporal error 0.2000).",
                                 "The texture shimmers most with point, mip on (temporal error 6.29 steps per channel)."}) {
        EXPECT_NE(motion.find(sentence), std::string::npos) << sentence << "\n" << motion;
    }
}

TEST(Summary, SpeaksOfTheFiguresItIsMadeOf) {
    // The numbers trace back to the helpers: 0.0720 / 0.0542 is 1.33, the far third is 3.0 times
    // 5, and 3.75 radians is 215 degrees. A sharpness of 1.02 is near enough to 1 to be called as
    // sharp as the ideal.
    const std::string text = judge::SummaryText({MadeRun(Device::Hal, 0.0720, 3.0)});
    for (const char* sentence :
         {"Offers 1 and 4 samples; refuses 2.", "4 samples: error 0.0720, 1.33 times the best any 4-sample pattern can do (0.0542).",
          "Closest to the ideal: anisotropic, mip on, mean error 3.00 steps per channel (far third 15.00), sharpness "
          "1.020, as sharp as the ideal",
          "Level of detail with anisotropic filtering: depends on the direction, off by up to 0.447 levels at 215 "
          "degrees about the axis (mean 0.155)."}) {
        EXPECT_NE(text.find(sentence), std::string::npos) << sentence << "\n" << text;
    }
    judge::Results sharp = MadeRun(Device::Ref, 0.0720, 3.0);
    // These two values move the wording across a threshold: a largest deviation of 0.042 instead
    // of 0.447 counts as the same in every direction, and a sharpness of 0.6 as blurred, given as
    // 60%.
    sharp.devices[0].texture.levels[0].rings.largestDeviation = 0.042;
    sharp.devices[0].texture.filters[1].figures.sharpness = 0.6;
    const std::string other = judge::SummaryText({sharp});
    EXPECT_NE(other.find("the same in every direction, within 0.042 levels"), std::string::npos) << other;
    EXPECT_NE(other.find("blurred: keeps 60% of the ideal's fine detail"), std::string::npos) << other;
    EXPECT_EQ(other.find("In motion"), std::string::npos) << "no motion measured, no word of it";

    judge::Results moving = MadeRun(Device::Ref, 0.0720, 3.0);
    judge::CrawlRow one, nine, refused;
    one.samples = 1;
    one.figures = {1000, {0.0812, 0.11}, 0.0449};
    one.limit = {1000, {0.0799, 0.11}, 0.0436};
    nine.samples = 9;
    // The sentence about motion is expected for this row, the highest count that is not refused.
    // 0.0472 / 0.0365 is 1.29, and a popping of 0.1476 is printed as 14.8%.
    nine.figures = {1000, {0.0472, 0.13}, 0.1476};
    nine.limit = {1000, {0.0365, 0.085}, 0.1542};
    refused.samples = 16;
    // The refused row has no figures, so the summary must pass over it although its count of 16 is
    // the highest.
    refused.refused = true;
    judge::ShimmerRow point, linear, anisotropic;
    // Flicker is 41.82, 1.29 and 3.14 in this order, so the least and the most are the middle and
    // the first row. A summary that relied on the order of the rows would name the wrong ones.
    point.filter = judge::TextureFilter::Point;
    point.mipmapping = false;
    point.figures.flicker.all = 41.82;
    linear.filter = judge::TextureFilter::Linear;
    linear.figures.flicker.all = 1.29;
    linear.figures.temporalError.all = 2.10;
    anisotropic.filter = judge::TextureFilter::Anisotropic;
    anisotropic.figures.flicker.all = 3.14;
    moving.devices[0].motion.crawl = {one, nine, refused};
    moving.devices[0].motion.shimmer = {point, linear, anisotropic};
    const std::string motion = judge::SummaryText({moving});
    for (const char* sentence :
         {"In motion, 9 samples: edges crawl with a temporal error of 0.0472, 1.29 times the best any 9-sample "
          "pattern can do (0.0365); 14.8% of the pixel steps pop.",
          "Texture shimmer: least flicker with linear, mip on (1.29 steps per channel beyond the ideal's, temporal "
          "error 2.10), most with point, mip off (41.82 steps per channel beyond the ideal's)."}) {
        EXPECT_NE(motion.find(sentence), std::string::npos) << sentence << "\n" << motion;
    }
    // Flicker below 0 is said to be smoother than the ideal, not sparkle beyond it.
    moving.devices[0].motion.shimmer[1].figures.flicker.all = -0.17;
    const std::string smoother = judge::SummaryText({moving});
    EXPECT_NE(smoother.find("least flicker with linear, mip on (-0.17 steps per channel below the ideal's: smoother "
                            "than it, temporal error 2.10)"),
              std::string::npos)
        << smoother;
}

// One file that compare must refuse, with the message expected after the file's name. The text is
// written to disk as it stands, apart from the empty one and the word newer, which the test treats
// specially.
struct BadFile {
    const char* name;
    const char* text;  // empty: the file does not exist
    const char* says;
};

// Prints the name alone, so a failure shows which case it was instead of the bytes of three
// pointers.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

class CompareBadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(CompareBadFiles, EndWithOneLineAndExitTwo) {
    testsupport::ScratchFolder folder;
    const fs::path good = fs::path(folder.Path()) / "good.json";
    std::string reason;
    ASSERT_TRUE(judge::WriteResultsFile(good.string(), MadeRun(Device::Ref, 0.07, 3.0), reason)) << reason;
    std::string text = GetParam().text;
    // The word newer is a marker and not the file's content. It stands for a complete, valid
    // result whose schema version alone is raised to 2, so nothing else in the file can be the
    // cause of the refusal.
    if (text == "newer") {
        text = judge::ResultsJson(MadeRun(Device::Ref, 0.07, 3.0));
        // 19 is the length of the text searched for, with its quotes, colon, space and digit. It
        // has to change along with that text.
        text.replace(text.find("\"schema_version\": 1"), 19, "\"schema_version\": 2");
    }
    if (!text.empty()) WriteText(fs::path(folder.Path()) / "bad.json", text);
    // The good file comes first, so the message must name the file that failed and not simply the
    // first one.
    const JudgeRun run = RunJudge("compare good.json bad.json -o out", folder.Path());
    EXPECT_EQ(run.status, 2) << run.output;
    // The whole output is compared, which rules out a usage text or a second line, although the
    // status of 2 is the one usage errors have too.
    EXPECT_EQ(run.output, std::string("serrivue-judge: bad.json: ") + GetParam().says + "\n");
    // The good file alone must not lead to an output folder: both files have to be read before
    // anything is made.
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "out")) << "nothing is written";
}

// The cases show the order of the checks. OtherJson has a valid version but fails on its format,
// and NoSchemaVersion lacks other keys too but is told about the version. The message in
// FieldsMissing includes the JSON library's own wording, so another release of that library may
// require a change here.
INSTANTIATE_TEST_SUITE_P(
    Judge, CompareBadFiles,
    testing::Values(BadFile{"Missing", "", "cannot be read (No such file or directory)"},
                    BadFile{"NotJson", "<html></html>", "not a serrivue-judge result file"},
                    BadFile{"OtherJson", "{\"format\": \"something else\", \"schema_version\": 1}",
                            "not a serrivue-judge result file"},
                    BadFile{"Array", "[1, 2]", "not a serrivue-judge result file"},
                    BadFile{"NewerSchema", "newer", "schema version 2, this program reads version 1"},
                    BadFile{"NoSchemaVersion", "{\"format\": \"serrivue-judge results\"}",
                            "schema version missing, this program reads version 1"},
                    BadFile{"SchemaVersionAsText", "{\"format\": \"serrivue-judge results\", \"schema_version\": \"1\"}",
                            "schema version \"1\", this program reads version 1"},
                    BadFile{"Truncated", "{\"format\": \"serrivue-judge results\", \"schema_version\": 1, \"comm",
                            "not a serrivue-judge result file"},
                    BadFile{"FieldsMissing", "{\"format\": \"serrivue-judge results\", \"schema_version\": 1}",
                            "not a valid serrivue-judge result file ([json.exception.out_of_range.403] key 'command' "
                            "not found)"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(CompareBadFiles, APositionOffThePixelIsRefused) {
    testsupport::ScratchFolder folder;
    std::string text = judge::ResultsJson(MadeRun(Device::Ref, 0.07, 3.0));
    // The text comes from the pattern position with x = 14 that MadeRun puts in. The 7 below is
    // the length of this text, and the first match alone is changed, which is enough to make the
    // file invalid.
    const std::size_t at = text.find("\"x\": 14");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, "\"x\": 9999");
    WriteText(fs::path(folder.Path()) / "a.json", text);
    WriteText(fs::path(folder.Path()) / "b.json", judge::ResultsJson(MadeRun(Device::Ref, 0.07, 3.0)));
    const JudgeRun run = RunJudge("compare b.json a.json -o out", folder.Path());
    // The file is well-formed JSON with the right version and fields, so it is the range of a
    // value that has to be checked for this to fail.
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("a.json: not a valid serrivue-judge result file (sample position out of range)"),
              std::string::npos)
        << run.output;
}

TEST(CompareUsage, NeedsTwoRunsAndAFolder) {
    testsupport::ScratchFolder folder;
    // A baseline alone is still one run, and three labels are too many for two runs. The rest lack
    // a second run or an output folder, or have a tolerance that is negative or no number.
    for (const char* arguments : {"compare a.json -o out", "compare a.json b.json", "compare --baseline a.json -o out",
                                  "compare a.json b.json --label x --label y --label z -o out",
                                  "compare a.json b.json --tolerance -1 -o out",
                                  "compare a.json b.json --tolerance nan -o out"}) {
        const JudgeRun run = RunJudge(arguments, folder.Path());
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
        // A file that cannot be read also ends with status 2, but without the usage. As a.json and
        // b.json do not exist in the folder, finding the usage shows that the arguments are
        // checked before the files are opened.
        EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
    }
}

// Two Mesa drivers measured here and compared: both are named, and every
// figure is set beside the other's. A run compared with itself shows every
// figure equal.
TEST(CompareRealRuns, TwoGlDriversSideBySideAndARunWithItself) {
    testsupport::ScratchFolder folder;
    // The third argument sets an environment variable for this one run. Mesa takes the name of its
    // software driver from it, so two different HAL adapters can be measured on one machine.
    const JudgeRun llvmpipe = RunJudge("edges --device hal --samples 1,4 --json llvmpipe.json", folder.Path(),
                                       "GALLIUM_DRIVER=llvmpipe");
    // The comparison needs both files, so a failed measurement ends the test here instead of
    // showing up as a confusing error from compare.
    ASSERT_EQ(llvmpipe.status, 0) << llvmpipe.output;
    const JudgeRun softpipe = RunJudge("edges --device hal --samples 1,4 --json softpipe.json", folder.Path(),
                                       "GALLIUM_DRIVER=softpipe");
    ASSERT_EQ(softpipe.status, 0) << softpipe.output;
    // The labels are given in the order of the files, and the checks below expect them in front of
    // the device, as in softpipe HAL.
    const JudgeRun both =
        RunJudge("compare llvmpipe.json softpipe.json --label llvmpipe --label softpipe -o both", folder.Path());
    ASSERT_EQ(both.status, 0) << both.output;
    EXPECT_NE(both.output.find("llvmpipe: llvmpipe.json\nHAL device: llvmpipe"), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("softpipe: softpipe.json\nHAL device: softpipe"), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("softpipe HAL against llvmpipe HAL: "), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("| llvmpipe HAL "), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("| softpipe HAL "), std::string::npos) << both.output;
    // softpipe refuses the 4 samples llvmpipe offers.
    EXPECT_NE(both.output.find("worse: softpipe HAL, edges, 4 samples, offered 0, was 1 (llvmpipe HAL)"),
              std::string::npos)
        << both.output;
    std::ifstream page(fs::path(folder.Path()) / "both" / "index.html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // The page is written inside the folder named with -o, and both labels have to appear on it.
    EXPECT_NE(html.find("softpipe"), std::string::npos);
    EXPECT_NE(html.find("llvmpipe"), std::string::npos);

    // Unnamed runs are named by adapter and date, and one run given twice still by two names.
    const JudgeRun self = RunJudge("compare llvmpipe.json llvmpipe.json --fail-on-worse -o self", folder.Path());
    // The guard against worse figures is on as well, so a status of 0 already says that nothing
    // was found worse.
    ASSERT_EQ(self.status, 0) << self.output;
    // Only the start of the adapter's name is fixed, because the rest depends on the version
    // installed.
    const std::string name = "llvmpipe (LLVM";
    EXPECT_EQ(self.output.find(name), 0u) << self.output;
    // The name ends with the time of the run, whose last letter is Z. The second use of the same
    // file gets #2 after it, so the two can be told apart.
    EXPECT_NE(self.output.find("Z #2 HAL against " + name), std::string::npos) << self.output;
    EXPECT_NE(self.output.find("0 worse, 0 better, "), std::string::npos) << self.output;
    EXPECT_NE(self.output.find(" figures they share are equal."), std::string::npos) << self.output;
}

}  // namespace
