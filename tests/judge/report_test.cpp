// The report: its page from known figures, its pictures, and a whole run into
// a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "judge/cli/commands.h"
#include "judge/measure/row_bands.h"
#include "judge/output/report_page.h"
#include "judge/output/report_pictures.h"
#include "judge/output/svg_plots.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using judge::Device;
using judge::DeviceFindings;
using judge::EdgeRow;

// An accepted row. The 95th percentile is set to twice the mean for the error and the limit alike,
// so Row(4, 0.0721, 0.054) carries a p95 of 0.1442 against a limit of 0.108. The refused flag is
// left as EdgeRow sets it.
EdgeRow Row(int samples, double mean, double limit) {
    EdgeRow row;
    row.samples = samples;
    row.figures.pixels = 1000;
    row.figures.error.mean = mean;
    row.figures.error.p95 = mean * 2;
    row.figures.levels = samples + 1;
    row.limit.mean = limit;
    row.limit.p95 = limit * 2;
    row.frame = judge::Image(8, 8);
    return row;
}

// A refused row holds only its sample count and the flag; its figures, limit and frame stay as
// EdgeRow makes them.
EdgeRow Refused(int samples) {
    EdgeRow row;
    row.samples = samples;
    row.refused = true;
    return row;
}

// HAL refuses 2 samples where REF accepts them, so one set of findings covers accepted and refused
// rows. The two devices' means differ in the fourth decimal (0.2011 and 0.2009, 0.0721 and
// 0.0720), so a page that printed one device's figures twice would miss a searched value.
std::vector<DeviceFindings> Findings() {
    DeviceFindings hal{Device::Hal, {Row(1, 0.2011, 0.19), Refused(2), Row(4, 0.0721, 0.054)}, {}};
    DeviceFindings ref{Device::Ref, {Row(1, 0.2009, 0.19), Row(2, 0.1235, 0.102), Row(4, 0.0720, 0.054)}, {}};
    // The loop goes through pointers because a braced list of the objects themselves would hold
    // copies, and the patterns would never reach hal and ref. Each edge row gets one pattern with
    // the same count and refusal, so the two lists stay in step.
    for (DeviceFindings* findings : {&hal, &ref}) {
        for (const EdgeRow& row : findings->edges) {
            judge::PatternResult pattern;
            pattern.samples = row.samples;
            pattern.refused = row.refused;
            // A refused pattern gets a found position too, so the absence of its picture on the
            // page cannot be put down to an empty list.
            pattern.found = {{8, 8, 1}};
            findings->patterns.push_back(pattern);
        }
    }
    return {hal, ref};
}

// Returns the sources in page order with duplicates kept; tests that look up a name put them into
// a set first.
std::vector<std::string> ImageSources(const std::string& page) {
    std::vector<std::string> sources;
    // Excluding '>' keeps a match inside one tag, and the space before src keeps a longer
    // attribute name that ends in src from matching.
    const std::regex source("<img[^>]* src=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it) {
        sources.push_back((*it)[1]);
    }
    return sources;
}

TEST(ReportPage, ShowsEveryFigureAndMarksRefusedCounts) {
    const std::string page = judge::ReportPage(Findings(), {1, 2, 4});
    // The limits are given as 0.19, 0.102 and 0.054 but searched for as 0.1900, 0.1020 and 0.0540,
    // which pins the page to four decimals with trailing zeros.
    for (const char* figure : {"0.2011", "0.2009", "0.1235", "0.0721", "0.0720", "0.1900", "0.1020", "0.0540"}) {
        EXPECT_NE(page.find(figure), std::string::npos) << figure;
    }
    EXPECT_NE(page.find("refused"), std::string::npos);
    // Refused on HAL at 2 samples: no crop, pattern or difference picture for it.
    const auto sources = ImageSources(page);
    const std::set<std::string> names(sources.begin(), sources.end());
    EXPECT_EQ(names.count("crop_hal_2_0.png"), 0u);
    EXPECT_EQ(names.count("pattern_hal_2.png"), 0u);
    // A difference picture needs both devices' frames: at 2 samples REF has one and HAL does not,
    // so there is none, while REF's own crop stays. At 4 samples both accepted, and the picture is
    // there.
    EXPECT_EQ(names.count("difference_2.png"), 0u);
    EXPECT_EQ(names.count("crop_ref_2_0.png"), 1u);
    EXPECT_EQ(names.count("difference_4.png"), 1u);
    EXPECT_EQ(names.count("pattern_ref_4.png"), 1u);
}

TEST(ReportPage, IsSelfContained) {
    const std::string page = judge::ReportPage(Findings(), {1, 2, 4});
    EXPECT_EQ(page.find("<script src"), std::string::npos) << "its one script is its own";
    EXPECT_EQ(page.find("<link"), std::string::npos);
    // Matches an address that begins with a lower-case scheme and a colon, so embedded data
    // addresses are ruled out as well as remote ones. Plain file names and fragments such as
    // #edges pass.
    EXPECT_EQ(std::regex_search(page, std::regex("(src|href)=\"[a-z]+:")), false) << "nothing from elsewhere";
    for (const std::string& source : ImageSources(page)) {
        EXPECT_EQ(source.find('/'), std::string::npos) << source << " lies beside the page";
        // The link must stand directly before its picture and name the same file.
        EXPECT_NE(page.find("<a class=\"picture\" href=\"" + source + "\"><img"), std::string::npos)
            << source << " opens whole from the page";
    }
    EXPECT_FALSE(std::regex_search(page, std::regex("<img[^>]* (width|height)=")))
        << "no picture is given a size of the page's own";
    EXPECT_NE(page.find("<svg"), std::string::npos);
}

TEST(ErrorPlot, DrawsALineForEachDeviceAndTheLimitThroughTheAcceptedCounts) {
    const std::string svg = judge::ErrorPlotSvg(Findings(), {1, 2, 4});
    const std::regex path("<path d=\"([^\"]*)\"");
    std::vector<std::string> paths;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        paths.push_back((*it)[1]);
    }
    // The paths are read by position below: HAL, REF, then the limit. The check is fatal because
    // indexing a shorter list would run past its end.
    ASSERT_EQ(paths.size(), 3u) << svg;
    // HAL refused 2 samples: two points, one segment.
    EXPECT_EQ(std::count(paths[0].begin(), paths[0].end(), 'L'), 1) << paths[0];
    // A line through n points has n - 1 'L' commands. REF accepted all three counts, so it has two
    // segments, and so has the limit, which keeps its point at 2 samples because one device
    // accepted that count.
    EXPECT_EQ(std::count(paths[1].begin(), paths[1].end(), 'L'), 2) << paths[1];
    EXPECT_EQ(std::count(paths[2].begin(), paths[2].end(), 'L'), 2) << paths[2];
}

TEST(ReportPictures, CropsMagnifyByRepeatingPixels) {
    judge::Image frame(4, 4);
    frame.At(1, 2) = 0x123456u;
    // The region starts at column 1, row 2 and is 2 wide and 1 high, so a magnification of 3 gives
    // 6 by 3 pixels. The marked pixel fills columns 0 to 2 and its black neighbour columns 3 to 5;
    // any smoothing would show at the border between them.
    const judge::CropRegion region{"test", 1, 2, 2, 1};
    const judge::Image crop = judge::MagnifiedCrop(frame, region, 3);
    ASSERT_EQ(crop.width, 6);
    ASSERT_EQ(crop.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(crop.At(x, y), x < 3 ? 0x123456u : 0u) << x << "," << y;
    }
}

// Each channel is 128 plus the factor times HAL minus REF. For the second pixel red is 0x90 - 0x80
// = 16, green 0 and blue 0x7F - 0x80 = -1, which gives 144, 128, 127 at factor 1.
TEST(ReportPictures, DifferencesAreGreyWhereTheDevicesAgree) {
    judge::Image hal(2, 1, 0x808080u), ref(2, 1, 0x808080u);
    hal.At(1, 0) = 0x90807Fu;
    const judge::Image difference = judge::DifferenceImage(hal, ref, 1);
    EXPECT_EQ(difference.At(0, 0), 0x808080u);
    EXPECT_EQ(difference.At(1, 0), judge::Rgb(128 + 16, 128, 127));
    // Amplified, a step's difference shows and a large one is held to the range.
    const judge::Image amplified = judge::DifferenceImage(hal, ref, 16);
    EXPECT_EQ(amplified.At(0, 0), 0x808080u);
    // At factor 16 red would be 128 + 256 = 384 and is held at 255, while blue's single step
    // becomes 128 - 16 = 112.
    EXPECT_EQ(amplified.At(1, 0), judge::Rgb(255, 128, 128 - 16));
    const judge::DifferenceFigures figures = judge::CompareFrames(hal, ref);
    EXPECT_EQ(figures.differing, 1);
    // The mean runs over all channels of all pixels, equal ones included: (16 + 0 + 1) over 2
    // pixels of 3 channels is 17/6.
    EXPECT_NEAR(figures.meanAbsolute, 17.0 / 6.0, 1e-12);
}

TEST(ReportRun, WritesThePageWithEveryPictureBesideIt) {
    testsupport::ScratchFolder folder;
    judge::ReportOptions options;
    // Nothing here creates the report subfolder, so the run has to make it itself.
    options.folder = (fs::path(folder.Path()) / "report").string();
    options.samples = {1, 4};
    options.motionFrames = 3;
    testing::internal::CaptureStderr();
    ASSERT_EQ(judge::RunReport(options), 0);
    const std::string progress = testing::internal::GetCapturedStderr();
    EXPECT_NE(progress.find("REF, 4 samples: edges"), std::string::npos) << progress;
    // The ideals of the motion section are made before any device to be measured opens.
    EXPECT_LT(progress.find("ideal frame at each of 3 phases"), progress.find("HAL: creating the device")) << progress;
    EXPECT_NE(progress.find("HAL, 1 sample: sample pattern"), std::string::npos) << progress;

    std::ifstream in(fs::path(options.folder) / "index.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The run's identification and summary open the page; its figures lie beside it as JSON.
    EXPECT_LT(page.find("<th>HAL device</th>"), page.find("<h2 id=\"summary\">")) << page.substr(0, 2000);
    EXPECT_LT(page.find("<h2 id=\"summary\">"), page.find("<nav>"));
    EXPECT_LT(page.find("<nav>"), page.find("<h1 id=\"edges\">"));
    EXPECT_NE(page.find("4 samples: error "), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::path(options.folder) / "results.json"));
    const auto sources = ImageSources(page);
    EXPECT_GE(sources.size(), 2u * 2u * 3u) << "crops and patterns for both devices";
    int animations = 0;
    for (const std::string& source : sources) {
        std::ifstream picture(fs::path(options.folder) / source, std::ios::binary);
        // The buffer starts as zeros, so a picture that is missing or too short fails the
        // comparison below instead of matching leftover bytes.
        char signature[12] = {};
        picture.read(signature, sizeof signature);
        if (source.ends_with(".webp")) {
            ++animations;
            // A WebP file has RIFF in bytes 0 to 3 and WEBP in bytes 8 to 11; the four bytes
            // between hold a size that varies and are left out. For PNG the letters follow one
            // leading byte, hence the offset of 1 below.
            EXPECT_EQ(std::string(signature, 4) + std::string(signature + 8, 4), "RIFFWEBP") << source;
        } else {
            EXPECT_EQ(std::string(signature + 1, 3), "PNG") << source;
        }
    }
    // The motion section comes last: the fan's regions at each count a device
    // takes (softpipe has no 4) and the tube's six settings on both devices.
    EXPECT_LT(page.find("<h1 id=\"texture\">"), page.find("<h1 id=\"motion\">"));
    EXPECT_NE(page.find("<a href=\"#shimmer\">"), std::string::npos);
    EXPECT_GE(animations, 2 * 3 + 2 * 6);
    std::ifstream json(fs::path(options.folder) / "results.json");
    const std::string results((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    // The frame count in the results has to be the motionFrames given above.
    for (const char* key : {"\"frames\": 3", "\"crawl\": [", "\"shimmer\": ["}) {
        EXPECT_NE(results.find(key), std::string::npos) << key;
    }
}

// Every file's bytes, the lines that name the moment of the run left out.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
    // Keyed by file name, because a directory iterator promises no order and two folders could
    // list the same files differently.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Two runs can fall in different seconds, so each UTC time stamp becomes the same word
        // before the bytes are compared.
        bytes = std::regex_replace(bytes, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"), "DATE");
        files[entry.path().filename().string()] = std::move(bytes);
    }
    return files;
}

TEST(ReportRun, EveryFileIsTheSameToTheByteWhateverTheThreadCount) {
    testsupport::ScratchFolder folder;
    judge::ReportOptions options;
    options.samples = {1, 4};
    options.motionFrames = 3;
    std::map<std::string, std::string> files[2];
    const unsigned threads[2] = {1, 5};
    for (int run = 0; run < 2; ++run) {
        judge::SetMeasuringThreads(threads[run]);
        options.folder = (fs::path(folder.Path()) / ("report" + std::to_string(run))).string();
        testing::internal::CaptureStderr();
        // The status is kept and the capture ended before the check, so a failing run can show its
        // progress in the message.
        const int status = judge::RunReport(options);
        const std::string progress = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0) << progress;
        files[run] = FolderFiles(options.folder);
    }
    // The thread count is set outside the options and outlasts the run, so it is put back to 1 for
    // the tests that follow.
    judge::SetMeasuringThreads(1);
    // With equal sizes, finding each name of the first folder in the second proves that both hold
    // the same set of files.
    ASSERT_EQ(files[0].size(), files[1].size());
    EXPECT_GE(files[0].size(), 30u);
    for (const auto& [name, bytes] : files[0]) {
        const auto other = files[1].find(name);
        ASSERT_NE(other, files[1].end()) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not the whole
        // contents of both files.
        EXPECT_TRUE(other->second == bytes) << name << " differs between 1 and 5 threads";
    }
}

TEST(ReportRun, AFolderThatCannotBeMadeExitsOne) {
    testsupport::ScratchFolder folder;
    const fs::path file = fs::path(folder.Path()) / "a file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // run tries to use its path as a folder.
    std::ofstream(file) << "taken";
    judge::ReportOptions options;
    options.folder = file.string();
    options.samples = {1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(judge::RunReport(options), 1);
    const std::string error = testing::internal::GetCapturedStderr();
    // One newline means one line of error and no progress lines: the run stops at the folder,
    // before it reports any measuring.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"a file"});
}

}  // namespace

namespace {

std::vector<judge::DeviceTextureFindings> TextureFindings() {
    std::vector<judge::DeviceTextureFindings> devices;
    for (judge::Device device : {judge::Device::Hal, judge::Device::Ref}) {
        judge::DeviceTextureFindings findings;
        findings.device = device;
        for (const judge::TextureFilter filter : judge::kTextureFilters) {
            judge::FilterRow row;
            row.filter = filter;
            // Point is the one filter without mipmapping here, which is why the page test expects
            // names such as filter_hal_point_nomip.png beside filter_ref_anisotropic_mip.png.
            row.mipmapping = filter != judge::TextureFilter::Point;
            const int number = static_cast<int>(filter);
            // Adding the filter's number gives each row a mean of its own: number 2 yields 14.34
            // on HAL and 45.21 on REF, both searched for on the page.
            row.figures.meanAbsolute.all = device == judge::Device::Hal ? 12.34 + number : 43.21 + number;
            row.figures.sharpness = 0.777;
            row.figures.extraDetail = 0.123;
            findings.filters.push_back(row);
        }
        judge::LevelRings rings;
        rings.shown = {std::vector<double>(judge::kAngleBins, 0.3)};
        rings.asked = {std::vector<double>(judge::kAngleBins, 0.25)};
        // Not worked out from the rings, whose radii of 0.3 and 0.25 differ by 0.05, so finding
        // 0.456 on the page shows that the stored figure is printed.
        rings.largestDeviation = 0.456;
        findings.levels.push_back(judge::LevelFindings{judge::TextureFilter::Anisotropic, rings});
        devices.push_back(findings);
    }
    return devices;
}

TEST(ReportPage, TextureSectionShowsEachDevicesFiguresPicturesAndPlots) {
    const auto texture = TextureFindings();
    const std::string page = judge::ReportPage(Findings(), {1, 2, 4}, &texture);
    for (const char* figure : {"12.34", "14.34", "43.21", "45.21", "0.777", "0.123", "0.456"}) {
        EXPECT_NE(page.find(figure), std::string::npos) << figure;
    }
    const auto sources = ImageSources(page);
    const std::set<std::string> names(sources.begin(), sources.end());
    for (const char* name : {"ideal.png", "filter_hal_point_nomip.png", "filter_ref_anisotropic_mip.png",
                             "filter_diff_hal_linear_mip.png", "filter_diff_ref_point_nomip.png"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    EXPECT_NE(page.find("<title>HAL, anisotropic</title>"), std::string::npos);
    EXPECT_NE(page.find("<title>REF, anisotropic</title>"), std::string::npos);
    EXPECT_NE(page.find("<polygon"), std::string::npos) << "the level rings are drawn";
    // Without the texture argument the section must be left out altogether, its heading included.
    EXPECT_EQ(judge::ReportPage(Findings(), {1, 2, 4}).find("Texture filtering"), std::string::npos);
}

// Each channel is 128 plus four times frame minus ideal. Against an ideal of 100, red 103 gives
// 128 + 12 = 140, green 90 gives 128 - 40 = 88 and blue 100 stays at 128.
TEST(FilterDifference, GreyWhereTheFrameIsIdealAndFourTimesTheErrorElsewhere) {
    judge::FloatImage ideal(2, 1);
    for (float& value : ideal.channels) value = 100.0f;
    judge::Image frame(2, 1, judge::Rgb(100, 100, 100));
    frame.At(1, 0) = judge::Rgb(103, 90, 100);
    const judge::Image difference = judge::AmplifiedDifference(frame, ideal, 4);
    EXPECT_EQ(difference.At(0, 0), judge::Rgb(128, 128, 128));
    EXPECT_EQ(difference.At(1, 0), judge::Rgb(140, 88, 128));
}

}  // namespace
