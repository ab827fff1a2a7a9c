// The judge's command line: usage errors exit 2, a device that cannot be made
// or a file that cannot be written exits 1 with one line and no partial file,
// a special file named as output is written into and never replaced, and a
// shot writes a picture the device drew.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <thread>

#include "judge/cli/commands.h"
#include "judge/runs/tube_ideal.h"
#include "testhooks/testhooks.h"
#include "tests/judge/judge_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using judgetest::JudgeRun;
using judgetest::RunJudge;

// One command line that must be refused. The name ends up in the generated test name, as in
// Judge/UsageErrors.PrintTheUsageAndExitTwo/NoCommand, so it has to be unique in the list and made
// of letters, digits or underscores. There is no field for a message, because the cases share the
// same three expectations.
struct UsageCase {
    const char* name;
    const char* arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it a failure would show the bytes of the struct, which are two pointers,
// instead of the command line.
void PrintTo(const UsageCase& usage, std::ostream* out) { *out << '"' << usage.arguments << '"'; }

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, PrintTheUsageAndExitTwo) {
    testsupport::ScratchFolder folder;
    const JudgeRun run = RunJudge(GetParam().arguments, folder.Path());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{}) << "nothing is written on a usage error";
}

// Several cases carry an otherwise valid -o name, so the option under test is what gets them
// refused and a picture written too early would be noticed. The values sit just past a limit where
// there is one: 17 samples, 1 or 1025 frames, stage 2. 1e999 is too large for a double and has to
// be refused like inf.
INSTANTIATE_TEST_SUITE_P(
    Judge, UsageErrors,
    testing::Values(UsageCase{"NoCommand", ""}, UsageCase{"UnknownCommand", "measure"},
                    UsageCase{"UnknownOption", "shot --bogus -o a.png"},
                    UsageCase{"UnknownDevice", "shot --device gpu -o a.png"},
                    UsageCase{"DeviceByNumber", "shot --device 0 -o a.png"},
                    UsageCase{"SwitchByNumber", "shot --mip 1 -o a.png"},
                    UsageCase{"UnknownFilter", "shot --filter cubic -o a.png"},
                    UsageCase{"SampleCountOutOfRange", "shot --samples 17 -o a.png"},
                    UsageCase{"StageOutOfRange", "shot --stage 2 -o a.png"},
                    UsageCase{"UnknownPictureType", "shot -o a.jpg"}, UsageCase{"MissingOutput", "shot"},
                    UsageCase{"SampleListWithWord", "edges --samples 1,two"},
                    UsageCase{"PatternWithoutCount", "pattern --samples"},
                    UsageCase{"IdealPictureType", "ideal -o a.jpg"},
                    UsageCase{"IdealPhaseNotANumber", "ideal --phase soon"},
                    UsageCase{"FiltersUnknownDevice", "filters --device gpu"},
                    UsageCase{"LodUnknownFilter", "lod --filter cubic"},
                    // A phase that is no finite number would draw a scene without its objects.
                    UsageCase{"ShotPhaseNotANumber", "shot --device ref --phase nan -o a.png"},
                    UsageCase{"ShotPhaseInfinite", "shot --device ref --phase inf -o a.png"},
                    UsageCase{"IdealPhaseNotANumberValue", "ideal --phase NaN -o a.png"},
                    UsageCase{"FiltersPhaseInfinite", "filters --device ref --phase -inf"},
                    UsageCase{"LodPhaseNotANumber", "lod --device ref --phase nan -o a.svg"},
                    UsageCase{"LodPhaseBeyondDouble", "lod --device ref --phase 1e999 -o a.svg"},
                    // A step needs two frames; past the most a run would only take long.
                    UsageCase{"MotionOneFrame", "motion --device ref --frames 1 -o a.svg"},
                    UsageCase{"MotionTooManyFrames", "motion --device ref --frames 1025 --json a.json"},
                    UsageCase{"MotionFramesNotANumber", "motion --device ref --frames many"},
                    UsageCase{"MotionSpeedBelowZero", "motion --device ref --speed -1 -o a.svg"},
                    UsageCase{"MotionSpeedNotANumber", "motion --device ref --speed nan"},
                    UsageCase{"MotionSpeedInfinite", "motion --device ref --speed inf"},
                    UsageCase{"MotionSpeedBeyondDouble", "motion --device ref --speed 1e999"},
                    UsageCase{"MotionSpeedWord", "motion --device ref --speed fast"},
                    UsageCase{"MotionUnknownObject", "motion --device ref --object cube"},
                    UsageCase{"MotionSampleCountOutOfRange", "motion --device ref --samples 1,17"},
                    UsageCase{"MotionFanWithFilter", "motion --device ref --filter linear"},
                    UsageCase{"MotionFanWithMipmapping", "motion --device ref --object fan --mip off"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The error comes first, on a line of its own, before the usage.
TEST(JudgeCommandLine, AMotionValueErrorIsNamedOnTheFirstLine) {
    // One folder serves the four runs, since a refused command line leaves nothing behind that
    // could disturb the next.
    testsupport::ScratchFolder folder;
    const struct {
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"motion --frames 1", "serrivue-judge: --frames: Value 1 not in range 2 to 1024\n"},
        {"motion --speed -0.5", "serrivue-judge: --speed: the speed must be 0 or more\n"},
        {"motion --speed nan", "serrivue-judge: --speed: the speed must be a finite number\n"},
        {"motion --object cube", "serrivue-judge: --object: cube not in {fan,tube}\n"},
    };
    // The first line is cut out with its newline. If the output held no newline, find would give
    // npos, npos + 1 wraps to 0, and the empty string fails the comparison.
    for (const auto& c : cases) {
        const JudgeRun run = RunJudge(c.arguments, folder.Path());
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.firstLine) << c.arguments;
    }
}

// The ideals are made (and said) before the device is opened; --filter and
// --mip pick the rows.
TEST(JudgeMotion, PrintsTheShimmerTableAndWritesThePlotAndTheResults) {
    testsupport::ScratchFolder folder;
    // The filter is given as Linear while the table is expected to say linear, so this also covers
    // names in another case. No --mip is given, which is why rows for both off and on are expected
    // below.
    const JudgeRun run = RunJudge(
        "motion --object tube --device ref --filter Linear --frames 3 --speed 150 -o shimmer.svg --json shimmer.json",
        folder.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    // The last ideal line is set against the first frame line, so one comparison covers every pair
    // between them. Both are asserted to exist first: npos is the largest size, and a missing
    // frame line would otherwise pass the EXPECT_LT.
    const std::size_t lastIdeal = run.output.rfind("serrivue-judge: ideal ");
    const std::size_t firstFrame = run.output.find("REF: tube");
    ASSERT_NE(lastIdeal, std::string::npos) << run.output;
    ASSERT_NE(firstFrame, std::string::npos) << run.output;
    EXPECT_LT(lastIdeal, firstFrame) << run.output;
    // The row patterns begin with a newline to tie them to the start of a line. The word linear
    // elsewhere in the output would not satisfy them.
    for (const char* line : {"REF device: texture shimmer over 3 frames at speed 150, ",
                             "filter       mip   temporal: all   near    mid    far   flicker: all   near    mid    far\n",
                             "\nlinear       off  ", "\nlinear       on   "}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    // A filter named on the command line must leave out the rows of the other two. The newline
    // keeps the words from matching outside the first column.
    for (const char* absent : {"\npoint", "\nanisotropic"}) EXPECT_EQ(run.output.find(absent), std::string::npos);
    // The judge was given a bare file name, so the plot lies in the folder it ran in. The extra
    // parentheses around the first iterator below keep the line from being parsed as a function
    // declaration.
    std::ifstream svg(fs::path(folder.Path()) / "shimmer.svg");
    const std::string plot((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(plot.find("linear, mip on"), std::string::npos) << plot;
    EXPECT_NE(plot.find("<rect"), std::string::npos) << plot;
    std::ifstream json(fs::path(folder.Path()) / "shimmer.json");
    const std::string results((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    // The keys are searched with the quotes and the space after the colon, so this also holds the
    // layout of the JSON text. A file that could not be opened gives an empty string and fails
    // here.
    for (const char* key : {"\"command\": \"motion\"", "\"frames\": 3", "\"shimmer\": [", "\"flicker\": {"}) {
        EXPECT_NE(results.find(key), std::string::npos) << key;
    }
}

TEST(JudgeMotion, PrintsTheCrawlTableAndWritesThePlotAndTheResults) {
    testsupport::ScratchFolder folder;
    // The counts are given as 4,1, out of ascending order, and both must be run.
    const JudgeRun run =
        RunJudge("motion --device ref --samples 4,1 --frames 3 --speed 250 -o crawl.svg --json crawl.json", folder.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    // The phase of a frame is its index from 0 times the speed: at speed 250 the three frames
    // stand at 0, 250 and 500. The second line also checks the singular, 1 sample.
    for (const char* line : {"serrivue-judge: REF: fan, 4 samples, frame 1 of 3 at phase 0\n",
                             "serrivue-judge: REF: fan, 1 sample, frame 3 of 3 at phase 500\n",
                             "REF device: edge crawl over 3 frames at speed 250, ",
                             "samples  mean error  95th pct  popping  limit mean  limit 95th  limit popping\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    // Frames are counted from 1, so with three of them a frame 4 would mean one step too many.
    EXPECT_EQ(run.output.find("frame 4"), std::string::npos) << run.output;
    std::ifstream svg(fs::path(folder.Path()) / "crawl.svg");
    const std::string plot((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(plot.find("mean temporal error"), std::string::npos);
    EXPECT_NE(plot.find("<circle"), std::string::npos);
    std::ifstream json(fs::path(folder.Path()) / "crawl.json");
    const std::string results((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    // The speed is a floating-point figure and is written as 250.0, though it was given as 250.
    for (const char* key : {"\"command\": \"motion\"", "\"frames\": 3", "\"speed\": 250.0", "\"crawl\": [",
                            "\"limit_popping\": "}) {
        EXPECT_NE(results.find(key), std::string::npos) << key;
    }
}

TEST(JudgeCommandLine, AnUnknownCommandIsNamed) {
    testsupport::ScratchFolder folder;
    const JudgeRun run = RunJudge("frobnicate --device ref", folder.Path());
    EXPECT_EQ(run.status, 2) << run.output;
    // rfind with position 0 looks at the start of the string alone, so this is a starts-with test:
    // the error has to come before the usage text.
    EXPECT_EQ(run.output.rfind("serrivue-judge: unknown command 'frobnicate'\n", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
}

TEST(JudgeShot, WritesThePictureItDrew) {
    testsupport::ScratchFolder folder;
    // The ending of the output name picks the picture format. The BMP size checked at the end
    // works out exactly because a row of 800 pixels is 2400 bytes, a multiple of four, so BMP adds
    // no padding to it: 54 + 1440000 = 1440054 bytes.
    for (const char* name : {"fan.png", "fan.bmp"}) {
        const JudgeRun run = RunJudge(std::string("shot --device ref --object fan --samples 4 -o ") + name, folder.Path());
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_GT(fs::file_size(fs::path(folder.Path()) / name), 1000u);
    }
    std::ifstream png(fs::path(folder.Path()) / "fan.png", std::ios::binary);
    // The array starts as zeros, so a file shorter than the signature gives a mismatch instead of
    // stray bytes. The letters PNG are bytes 1 to 3 of the eight, after a first byte that is not
    // text.
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // 800 x 600 at three bytes a pixel behind a 54-byte header.
    EXPECT_EQ(fs::file_size(fs::path(folder.Path()) / "fan.bmp"), 54u + 800u * 600u * 3u);
}

TEST(JudgeShot, AnOutputThatCannotBeWrittenExitsOneAndLeavesNoFile) {
    testsupport::ScratchFolder folder;
    // A folder stands where the picture should go: the rename into place fails
    // after the picture has been encoded and written beside it.
    fs::create_directory(fs::path(folder.Path()) / "taken.png");
    const JudgeRun run = RunJudge("shot --device ref -o taken.png", folder.Path());
    // Status 1 sets a failed run apart from a mistyped command line, which ends with 2.
    EXPECT_EQ(run.status, 1) << run.output;
    // Exactly one newline in the combined output means that neither the usage nor a second message
    // was printed.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    // The folder that was in the way is still there, and the file written beside it is gone again.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken.png"});

    // The parent folder does not exist here, so the file beside the target cannot be made either.
    // The judge must not create the missing folders.
    const JudgeRun missing = RunJudge("shot --device ref -o no/such/folder/a.png", folder.Path());
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken.png"});
}

// is_symlink looks at the link itself and not at its target. It has to come first, because
// read_symlink throws on something that is no link. A judge that renamed a new picture over the
// name would leave a regular file and fail the first half.
bool IsLinkTo(const fs::path& link, const char* target) {
    return fs::is_symlink(link) && fs::read_symlink(link) == target;
}

TEST(JudgeShot, ADeviceNamedAsOutputIsWrittenIntoNeverReplaced) {
    testsupport::ScratchFolder folder;
    const fs::path null = fs::path(folder.Path()) / "null.png";
    const fs::path full = fs::path(folder.Path()) / "full.png";
    // Links with a .png name let the device files pass the check on the picture type. They also
    // keep the device nodes themselves out of reach of a rename in the scratch folder.
    fs::create_symlink("/dev/null", null);
    fs::create_symlink("/dev/full", full);

    const JudgeRun written = RunJudge("shot --device ref --object fan -o null.png", folder.Path());
    EXPECT_EQ(written.status, 0) << written.output;
    EXPECT_TRUE(IsLinkTo(null, "/dev/null")) << "the device is written into, not replaced";

    // A device that takes nothing: the write fails as on a full disk.
    const JudgeRun refused = RunJudge("shot --device ref --object fan -o full.png", folder.Path());
    // Linux answers a write to /dev/full with the error for a full disk, so the judge has to
    // notice a failure of the write itself and not of the open.
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    EXPECT_TRUE(IsLinkTo(full, "/dev/full"));
    // Just the two links remain, so no file was left beside them. The names are expected in
    // alphabetical order although null.png was made first, and the outer parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"full.png", "null.png"}));
}

TEST(JudgeShot, AFifoNamedAsOutputIsWrittenIntoOrRefusedNeverReplaced) {
    testsupport::ScratchFolder folder;
    const fs::path pipe = fs::path(folder.Path()) / "pipe.png";
    // The FIFO needs no file behind it: what the judge writes is handed straight to a reader,
    // which makes a replaced FIFO easy to tell from one written into.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // Nobody reads it: refused at once instead of waiting for a reader.
    const JudgeRun unread = RunJudge("shot --device ref --object fan -o pipe.png", folder.Path());
    EXPECT_EQ(unread.status, 1) << unread.output;
    EXPECT_TRUE(fs::is_fifo(pipe));

    // Read while the judge writes: the picture arrives through the FIFO.
    const int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    // Opening for both reading and writing succeeds at once on Linux and keeps a writing end open,
    // so a read before the judge connects reports that nothing is there yet instead of end of
    // file. The check stands before the thread starts, since leaving the test with a thread still
    // joinable would end the whole program.
    ASSERT_GE(reader, 0);
    // The main thread sets this once RunJudge has returned. It is atomic because the draining
    // thread polls it meanwhile.
    std::atomic<bool> judgeEnded{false};
    // The draining thread alone touches this until the join, after which the main thread reads it,
    // so it needs no lock.
    std::string received;
    // The pipe has to be emptied while the judge runs. It holds a limited amount, 64 KiB by
    // default on Linux, and RunJudge does not return until the judge has ended, so reading
    // afterwards could leave both waiting.
    std::thread drain([&] {
        char buffer[65536];
        for (;;) {
            // With the non-blocking descriptor an empty pipe gives -1 here, which leads to the
            // flag and then to a short sleep. The flag is looked at only when a read brought
            // nothing.
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) {
                received.append(buffer, static_cast<std::size_t>(n));
            } else if (judgeEnded) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    });
    const JudgeRun read = RunJudge("shot --device ref --object fan -o pipe.png", folder.Path());
    // The order matters: the flag lets the thread leave its loop, the join waits for it, and only
    // then may the descriptor it reads from be closed.
    judgeEnded = true;
    drain.join();
    close(reader);
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(received.substr(1, 3), "PNG");
    EXPECT_GT(received.size(), 1000u);
    EXPECT_TRUE(fs::is_fifo(pipe));
    // No file appeared beside the FIFO, so the picture did not take the way of writing a file and
    // renaming it.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pipe.png"});
}

// The third argument of RunJudge is put before the judge in the shell. A signal ignored with an
// empty trap stays ignored in the programs the shell starts, so the judge sees the write fail
// instead of being killed.
TEST(JudgeLod, AWriteCutShortExitsOneAndLeavesNoPartialPlot) {
    testsupport::ScratchFolder folder;
    // A file-size limit of a few KiB makes the plot's write fail part of the way,
    // as a full disk would; the signal that would end the judge is ignored.
    const JudgeRun run = RunJudge("lod --device ref -o lod.svg", folder.Path(), "trap '' XFSZ; ulimit -f 4;");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write lod.svg"), std::string::npos) << run.output;
    // The part of the plot that did fit must be removed again, not left under the output name or
    // another.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

// 1e308 is still a finite double, so unlike 1e999 it is a valid phase and has to be reduced rather
// than refused.
TEST(JudgeLod, AHugePhaseIsTakenInTheAnimationsPeriod) {
    testsupport::ScratchFolder folder;
    const JudgeRun huge = RunJudge("lod --device ref --phase 1e308", folder.Path());
    ASSERT_EQ(huge.status, 0) << huge.output;
    // Figures over no pixels at all would mean that the scene was drawn without its object.
    EXPECT_EQ(huge.output.find(": 0 pixels"), std::string::npos) << huge.output;
    char inPeriod[64];
    // fmod has no rounding error and 17 significant digits bring back the same double, so the
    // second run starts from precisely the phase the first should have reduced to.
    std::snprintf(inPeriod, sizeof inPeriod, "%.17g", std::fmod(1e308, judge::kAnimationPeriod));
    const JudgeRun same = RunJudge(std::string("lod --device ref --phase ") + inPeriod, folder.Path());
    // The heading names the time of the run; the settings line and the figures must agree.
    const auto afterDate = [](const std::string& output) { return output.substr(output.find("\nsettings: ")); };
    EXPECT_EQ(afterDate(huge.output), afterDate(same.output));
}

TEST(JudgeIdeal, SaysThePhaseItDrewInTheAnimationsPeriod) {
    testsupport::ScratchFolder folder;
    // 7200100 is to be reported as 100, so 7200000 must be a whole number of animation periods. A
    // change of the period that breaks this fails here.
    const JudgeRun run = RunJudge("ideal --phase 7200100", folder.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ideal tube at phase 100:"), std::string::npos) << run.output;
}

// Every command that prints figures names the device and its adapter first,
// then the program's build, the machine, the time and the settings.
struct HeadingCase {
    const char* name;
    const char* arguments;
    const char* firstLine;  // its beginning
    const char* settings;   // the settings line
};

void PrintTo(const HeadingCase& heading, std::ostream* out) { *out << '"' << heading.arguments << '"'; }

class Headings : public testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, IdentifyTheRunBeforeTheFigures) {
    testsupport::ScratchFolder folder;
    const JudgeRun run = RunJudge(GetParam().arguments, folder.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    // The output is cut at its newlines, and a last piece without one is dropped.
    for (std::size_t begin = 0, end; (end = run.output.find('\n', begin)) != std::string::npos; begin = end + 1) {
        // Progress lines go to standard error, which the run's output holds too.
        const std::string line = run.output.substr(begin, end - begin);
        // The colon matters: progress lines start with the program's name and a colon, while the
        // heading's build line has a space and the version there and is kept.
        if (line.rfind("serrivue-judge: ", 0) != 0) lines.push_back(line);
    }
    // At least six lines are needed before lines[0] to lines[5] may be looked at.
    ASSERT_GE(lines.size(), 6u) << run.output;
    EXPECT_EQ(lines[0].rfind(GetParam().firstLine, 0), 0u) << lines[0];
    // The line has to go on after the expected beginning, which ends in a space, so a device with
    // an empty name fails.
    EXPECT_GT(lines[0].size(), std::string(GetParam().firstLine).size()) << "an adapter is named";
    // regex_match has to cover the whole line, so text after the 16 hexadecimal digits of the
    // build fails too.
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex("serrivue-judge [0-9.]+ \\((AVX-512|AVX2|SSE2|portable)\\), build [0-9a-f]{16}")))
        << lines[1];
    // The optional s allows for a machine with a single core.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(".+, [0-9]+ cores?; .+, Linux .+"))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("measured [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z")))
        << lines[3];
    EXPECT_EQ(lines[4], GetParam().settings);
    // An empty line closes the heading, so the figures start at the seventh line or later.
    EXPECT_EQ(lines[5], "");
}

// The expected settings show values after they were taken in: phase 7200100 appears as 100, and
// the motion case, which gives no speed, shows the default of 100. The REF beginnings end in a
// comma and a space, after which more must follow.
INSTANTIATE_TEST_SUITE_P(
    Judge, Headings,
    testing::Values(HeadingCase{"EdgesOnHal", "edges --device hal --samples 1,4", "HAL device: ",
                                "settings: 800 x 600 pixels, sample counts 1,4"},
                    HeadingCase{"PatternOnRef", "pattern --device ref --samples 2",
                                "REF device: Serrivue reference rasterizer, ",
                                "settings: 800 x 600 pixels, sample counts 2"},
                    HeadingCase{"MotionOnRef", "motion --device ref --samples 1 --frames 2",
                                "REF device: Serrivue reference rasterizer, ",
                                "settings: 800 x 600 pixels, sample counts 1, 2 frames at speed 100"},
                    HeadingCase{"LodOnRef", "lod --device ref --phase 7200100 --filter point",
                                "REF device: Serrivue reference rasterizer, ",
                                "settings: 800 x 600 pixels, phase 100, level of detail with point filtering, REF "
                                "anisotropy up to 16"}),
    [](const testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

TEST(JudgeJson, AResultFileThatCannotBeWrittenExitsOneWithOneLineAndNoFigures) {
    testsupport::ScratchFolder folder;
    fs::create_directory(fs::path(folder.Path()) / "taken.json");
    // Two ways to fail: the first name lies in a folder that does not exist, the second is taken
    // by a folder.
    for (const char* arguments : {"pattern --device ref --samples 1 --json no/such/folder/a.json",
                                  "edges --device ref --samples 1 --json taken.json"}) {
        const JudgeRun run = RunJudge(arguments, folder.Path());
        EXPECT_EQ(run.status, 1) << arguments << "\n" << run.output;
        // The message stands at the very start and is the only line, so no progress line, heading
        // or figure was printed before it.
        EXPECT_EQ(run.output.rfind("serrivue-judge: cannot write ", 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken.json"});
}

TEST(JudgeIdeal, APhaseThatIsNoFiniteNumberIsNeverCached) {
    testsupport::ScratchFolder folder;
    ::setenv("XDG_CACHE_HOME", folder.Path().c_str(), 1);
    // The function passed below counts its calls and returns no renderer. A count of 0 shows that
    // the phase was refused before a device was asked for.
    int opened = 0;
    const judge::TubeIdealResult ideal = judge::TubeIdeal(
        [&](std::string&) {
            ++opened;
            return static_cast<judge::Renderer*>(nullptr);
        },
        std::nan(""), 2);
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_TRUE(ideal.image.Empty());
    // An empty image has to come with a reason, so that the caller has something to print.
    EXPECT_FALSE(ideal.reason.empty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

TEST(JudgeShot, ADeviceThatCannotBeCreatedExitsOneWithOneLine) {
    testsupport::ScratchFolder folder;
    // The fault is set inside this process and would not reach a judge started by RunJudge, so
    // RunShot is called directly here.
    testhooks::FailAlways(testhooks::Fault::CreateDevice, true);
    judge::ShotOptions options;
    options.device = judge::Device::Ref;
    // RunShot works in the test's own working folder, so the output needs its full path to land in
    // the scratch folder.
    options.output = (fs::path(folder.Path()) / "a.png").string();
    testing::internal::CaptureStderr();
    const int status = judge::RunShot(options);
    const std::string error = testing::internal::GetCapturedStderr();
    // The faults are cleared before the checks, so the device can be made again in later tests of
    // this process whatever the outcome here.
    testhooks::ResetAll();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error, "serrivue-judge: cannot create the REF device\n");
    EXPECT_FALSE(fs::exists(options.output));
}

TEST(JudgeTexture, IdealFiltersAndLodRunAndPrintTheirFigures) {
    testsupport::ScratchFolder folder;
    // The cache starts out empty inside the scratch folder, and the judge processes inherit the
    // variable. That makes the order count: the first run must compute the ideal and the second
    // must find it.
    const fs::path cache = fs::path(folder.Path()) / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const JudgeRun first = RunJudge("ideal -o ideal.png", folder.Path());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("computed"), std::string::npos) << first.output;
    EXPECT_GT(fs::file_size(fs::path(folder.Path()) / "ideal.png"), 1000u);
    const JudgeRun second = RunJudge("ideal", folder.Path());
    EXPECT_NE(second.output.find("read from the cache"), std::string::npos) << second.output;
    const JudgeRun filters = RunJudge("filters --device ref", folder.Path());
    ASSERT_EQ(filters.status, 0) << filters.output;
    // The spaces are part of the patterns: they hold the width of the filter column, so the mip
    // setting has to stand right behind its filter.
    for (const char* row : {"point        off", "linear       on", "anisotropic  on", "sharpness"}) {
        EXPECT_NE(filters.output.find(row), std::string::npos) << row << "\n" << filters.output;
    }
    const JudgeRun lod = RunJudge("lod --device ref --filter anisotropic -o lod.svg", folder.Path());
    ASSERT_EQ(lod.status, 0) << lod.output;
    EXPECT_NE(lod.output.find("largest"), std::string::npos) << lod.output;
    std::ifstream svg(fs::path(folder.Path()) / "lod.svg");
    const std::string plot((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(plot.find("<polygon"), std::string::npos);
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
