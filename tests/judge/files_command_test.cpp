// The judge's files seen from outside: standard output named as the JSON
// file is written through, a hostile or special result file ends compare
// with one line and exit 2 and no folder, a report is whole or not there,
// a second run into its folder is kept out, a signal leaves nothing behind,
// and a damaged cache entry is said, removed and made again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "judge/output/results_json.h"
#include "tests/judge/files/result_fixture.h"
#include "tests/judge/judge_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using judgetest::JudgeRun;
using judgetest::RunJudge;

// These tests run the judge as a separate process in a scratch folder and check what a user sees:
// exit status, printed text and the files left behind. RunJudge takes the arguments, the working
// folder and optionally a prefix for the command, such as an environment setting or a time limit.
// Results files come from the fixture, either whole or with one piece replaced. In the cases here,
// status 2 goes with refused input or options and status 1 with an output folder that cannot be
// used. The signal test forks the program itself, because it needs the process id while the run
// goes on.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(JudgeFiles, AJsonFileThatIsStandardOutputIsWrittenThroughIt) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    fs::create_symlink("/proc/self/fd/1", root / "L");
    for (const char* name : {"L", "/dev/stdout"}) {
        // The run starts in the scratch folder, so the bare name L means the link made above.
        const JudgeRun run = RunJudge(std::string("edges --device ref --samples 1 --json ") + name, root);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("\"format\": \"serrivue-judge results\""), std::string::npos) << name;
        EXPECT_NE(run.output.find("REF"), std::string::npos) << "the table follows, not over the JSON";
        EXPECT_TRUE(fs::is_symlink(root / "L"));
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"L"});
}

struct HostileRun {
    const char* name;
    const char* find;
    std::string replace;
    const char* says;
};

void PrintTo(const HostileRun& hostile, std::ostream* out) { *out << hostile.name; }

class CompareHostileFiles : public testing::TestWithParam<HostileRun> {};

TEST_P(CompareHostileFiles, EndWithOneLineExitTwoAndNoFolder) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    WriteText(root / "good.json", judgetest::SmallRunText());
    std::string text = judgetest::SmallRunText();
    // Only the first match is replaced. A search text missing from the fixture would make replace
    // throw and fail the test.
    text.replace(text.find(GetParam().find), std::string(GetParam().find).size(), GetParam().replace);
    WriteText(root / "bad.json", text);
    const JudgeRun run = RunJudge("compare good.json bad.json -o out", root);
    EXPECT_EQ(run.status, 2) << run.output;
    // The first line break is also the last character, so exactly one line was printed. Empty
    // output would pass this comparison, as both sides are then npos, but it fails the next check.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find(GetParam().says), std::string::npos) << run.output;
    // Neither the folder out nor a lock file may remain from a refused run.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bad.json", "good.json"}));
}

// A few of the spoilings used on the reader directly, repeated through the whole program. The last
// one adds bidi and control escapes and a megabyte of text to a value that the error message is
// about, and the message must still be a single line.
INSTANTIATE_TEST_SUITE_P(
    Judge, CompareHostileFiles,
    testing::Values(
        HostileRun{"DeepArrayUnderSchemaVersion", "\"schema_version\": 1",
                   "\"schema_version\": " + std::string(200000, '[') + std::string(200000, ']'), "nested deeper"},
        HostileRun{"AskedRingsEmpty", "\"asked_begins\": [", "\"asked_begins\": [], \"x\": [",
                   "differ in their number of levels"},
        HostileRun{"CountAsHugeNumber", "\"pixels\": 41170", "\"pixels\": 1e308", "pixels is no integer"},
        HostileRun{"SamplesPastInt", "\"samples\": 4", "\"samples\": 4294967297", "out of range"},
        HostileRun{"SamplesAsTrue", "\"samples\": 4", "\"samples\": true", "no integer"},
        HostileRun{"BidiInTheError", "\"filter\": \"point\"", "\"filter\": \"\\u202e\\u009b" + std::string(1 << 20, 'x') + "\"",
                   "an unknown filter"}),
    [](const testing::TestParamInfo<HostileRun>& info) { return std::string(info.param.name); });

TEST(JudgeFiles, AFifoOrADeviceAsACompareInputIsRefusedAtOnce) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    WriteText(root / "good.json", judgetest::SmallRunText());
    ASSERT_EQ(::mkfifo((root / "fifo.json").c_str(), 0600), 0);
    for (const char* input : {"fifo.json", "/dev/zero"}) {
        // The time limit turns a run that waits on the FIFO or reads the device forever into a
        // failure: timeout ends it with a status other than 2.
        const JudgeRun run = RunJudge(std::string("compare good.json ") + input + " -o out", root, "timeout 30");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("not a regular file"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(root / "out"));
    }
}

TEST(JudgeFiles, ComparesIntoAFolderOnlyWhileNoOtherRunHoldsIt) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    WriteText(root / "a.json", judgetest::SmallRunText());
    WriteText(root / "b.json", judgetest::SmallRunText());
    // Held as a running compare or report holds it.
    const int lock = ::open((root / ".out.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    JudgeRun run = RunJudge("compare a.json b.json -o out", root);
    // A busy folder gives 1, unlike the 2 for a results file that cannot be read. The inputs here
    // are good.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "serrivue-judge: another run is writing the folder out; wait for it to end\n");
    EXPECT_FALSE(fs::exists(root / "out"));
    ::close(lock);
    // Closing the descriptor has already released the lock. The file is removed too, so that the
    // listing after the second run shows whether that run cleans up its own.
    fs::remove(root / ".out.lock");
    run = RunJudge("compare a.json b.json -o out", root);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.json", "b.json", "out"})) << "no lock nor folder left";
    EXPECT_TRUE(fs::is_regular_file(root / "out/index.html"));
}

TEST(JudgeFiles, AFolderHoldingOtherFilesOrInTheWayIsRefusedBeforeMeasuring) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    fs::create_directory(root / "mine");
    WriteText(root / "mine/notes.txt", "not a report");
    WriteText(root / "a file", "taken");
    // "mine" exists and holds a file that is no part of a report; "a file/report" cannot be
    // created because its parent is a regular file. The quotes keep the path with a space as one
    // argument.
    for (const char* target : {"mine", "a file/report"}) {
        const JudgeRun run = RunJudge(std::string("report --samples 1 --motion-frames 0 -o '") + target + "'", root);
        EXPECT_EQ(run.status, 1) << run.output;
        // The ideal frame is part of the measuring, so its absence from the output shows that the
        // folder was checked before the slow work began.
        EXPECT_EQ(run.output.find("ideal frame"), std::string::npos) << "nothing measured first: " << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    }
    EXPECT_NE(RunJudge("report -o 'a file/report'", root).output.find("Not a directory"), std::string::npos)
        << "the reason is said";
    EXPECT_EQ(Read(root / "mine/notes.txt"), "not a report");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a file", "mine"}));
}

// A report with a count given twice into the folder of an earlier report:
// the old pictures go only when the new folder is whole.
TEST(JudgeFiles, AReportReplacesAnEarlierOneWholeAndTakesARepeatedCountOnce) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    fs::create_directory(root / "report");
    WriteText(root / "report/index.html", "old page");
    // A name the new run does not write. It would survive if the new report were written over the
    // old folder instead of taking its place.
    WriteText(root / "report/crop_from_before.png", "old picture");
    // The copy of the results named inside the folder being replaced is written into the new one.
    const JudgeRun run = RunJudge("report --samples 4,4 --motion-frames 2 -o report --json report/copy.json", root);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(root / "report/crop_from_before.png"));
    // The extra copy must hold the same bytes as the report's own results. A copy written into the
    // old folder would vanish when that folder is replaced.
    EXPECT_EQ(Read(root / "report/copy.json"), Read(root / "report/results.json"));
    const std::string page = Read(root / "report/index.html");
    EXPECT_NE(page.find("serrivue-judge report"), std::string::npos);
    std::string reason;
    const auto results = judge::ReadResultsFile((root / "report/results.json").string(), reason);
    ASSERT_TRUE(results.has_value()) << reason;
    // The list 4,4 is stored as a single 4, so the count is measured and shown once.
    EXPECT_EQ(results->settings.sampleCounts, std::vector<int>{4});
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"report"}) << "no lock nor temporary folder left";
}

// SIGTERM and SIGINT during a report: the new folder and the lock go, an
// earlier report stays as it was, and the status says which signal.
TEST(JudgeFiles, ASignalLeavesNothingBehind) {
    for (const int signal : {SIGTERM, SIGINT}) {
        testsupport::ScratchFolder folder;
        const fs::path root(folder.Path());
        fs::create_directory(root / "out");
        // Stands for an earlier report, which an interrupted run must leave unchanged.
        WriteText(root / "out/index.html", "old page");
        const pid_t child = ::fork();
        if (child == 0) {
            // The child changes its folder after the fork, so the test process stays where it was.
            // 126 and 127 mark a failed start and cannot be mistaken for the expected 143
            // (SIGTERM) or 130 (SIGINT).
            if (::chdir(root.c_str()) != 0) ::_exit(126);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(SERRIVUE_JUDGE_BINARY, SERRIVUE_JUDGE_BINARY, "report", "--samples", "1", "--motion-frames", "2", "-o", "out", nullptr);
            ::_exit(127);
        }
        // Sent once the run writes its pictures into the new folder.
        bool writing = false;
        // Waits up to 6000 * 10 ms, or one minute, for the run to get going.
        for (int wait = 0; wait < 6000 && !writing; ++wait) {
            for (const auto& entry : fs::directory_iterator(root)) {
                // The new report grows in a hidden folder beside the target. Waiting until it
                // holds something makes the signal arrive when there is really something to clean
                // up.
                if (entry.path().filename().string().starts_with(".out.new-") && !fs::is_empty(entry.path())) writing = true;
            }
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // An EXPECT and not an ASSERT: the test must go on to kill the child and wait for it even
        // when no writing was seen.
        EXPECT_TRUE(writing);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A process that dies of the signal itself has no exit status. The handler has to clean up
        // and then exit with 128 + the signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
        EXPECT_EQ(Read(root / "out/index.html"), "old page");
    }
}

TEST(JudgeFiles, ADamagedCacheEntryIsSaidRemovedAndMadeAgain) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    // Puts the cache inside the scratch folder, so the test neither reads nor changes the user's
    // own.
    const std::string cache = "XDG_CACHE_HOME='" + (root / "cache").string() + "'";
    JudgeRun run = RunJudge("ideal", root, cache);
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch entry;
    // The place of the entry is taken from what the program prints, up to the first blank, so the
    // test need not know how entries are named.
    ASSERT_TRUE(std::regex_search(run.output, entry, std::regex("cache: (\\S+)"))) << run.output;
    const std::string path = entry[1];
    {
        // The inner block closes the file before the next run, so that the damage is on disk by
        // then.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        // Begins at the second float after the 24-byte header and zeroes one float in 97, up to
        // the end of an 800x600 image at byte 5760024. The length stays right, so the checksum has
        // to find the damage.
        for (std::streamoff at = 24 + 4; at < 24 + 800 * 600 * 12; at += 97 * 4) {
            file.seekp(at);
            // The count is given because the text consists of zero bytes and would have length 0
            // if written as a string.
            file.write("\0\0\0\0", 4);
        }
    }
    // -0 names the same entry as 0.
    run = RunJudge("ideal --phase -0", root, cache);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("serrivue-judge: the cached ideal " + path + " is damaged (its checksum does not match)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("computed in"), std::string::npos) << run.output;
    // The phase was given as -0 and is printed as 0, in line with the shared entry.
    EXPECT_NE(run.output.find("ideal tube at phase 0:"), std::string::npos) << run.output;
    // A third run finds the entry that the second one made, reads it and has nothing to complain
    // about.
    run = RunJudge("ideal --phase 0", root, cache);
    EXPECT_NE(run.output.find("read from the cache"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("damaged"), std::string::npos) << run.output;
}

TEST(JudgeFiles, OptionsAreReadStrictly) {
    testsupport::ScratchFolder folder;
    // The quotes hand over an empty or blank-led value as it is; without them the shell would drop
    // it. The list mixes malformed numbers with output names whose option or extension does not
    // suit the command, and each must end with status 2.
    for (const char* arguments :
         {"motion --speed ''", "motion --frames 0x10", "motion --frames ' 8'", "motion --phase nan", "ideal --phase ''",
          "edges --samples 4,0x4", "lod -o l.png", "motion -o x.png", "edges --json results.svg",
          "report --motion-frames 1e1"}) {
        const JudgeRun run = RunJudge(arguments, folder.Path());
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
    // None of the refused commands may have created an output file.
    EXPECT_TRUE(folder.Entries().empty());
    // A speed of -0 is valid and is reported as plain 0.
    const JudgeRun run = RunJudge("motion --device ref --samples 1 --frames 2 --speed -0", folder.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 frames at speed 0\n"), std::string::npos) << run.output;
}

// The cache stays under its limit through a tube motion run that makes an
// ideal per frame, lists and clears its entries, and --no-cache keeps none.
TEST(IdealCacheCommand, StaysUnderItsLimitListsAndClears) {
    testsupport::ScratchFolder folder;
    const fs::path root = folder.Path();
    const fs::path cache = root / "cache" / "serrivue-judge";
    // An ideal takes 800 * 600 * 12 + 24 = 5760024 bytes. Two fit into 12 MiB (12582912 bytes) and
    // a third does not, so six frames force the cache to drop entries during the run.
    const std::string environment = "XDG_CACHE_HOME='" + (root / "cache").string() + "' SERRIVUE_JUDGE_CACHE_MB=12";
    const auto cached = [&] {
        std::uintmax_t bytes = 0;
        int entries = 0;
        // With an error code, the iterator of a folder that does not exist is simply at its end.
        // The count is then 0 instead of an exception, which matters before the first entry is
        // made.
        std::error_code error;
        for (const fs::directory_entry& item : fs::directory_iterator(cache, error)) {
            bytes += item.file_size();
            ++entries;
        }
        return std::pair{entries, bytes};
    };
    const std::string motion = "motion --object tube --device ref --frames 6 --filter linear --mip on";
    // Runs first, while the cache is still empty; after a caching run, entries found here would
    // say nothing about --no-cache.
    const JudgeRun fresh = RunJudge(motion + " --no-cache", root, environment);
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(cached().first, 0) << "--no-cache keeps nothing";

    const JudgeRun run = RunJudge(motion, root, environment);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto [entries, bytes] = cached();
    // An empty cache would meet the limit too, so at least one entry must have been kept.
    EXPECT_GT(entries, 0);
    EXPECT_LE(bytes, 12u << 20) << "6 ideals of 5.5 MiB each against a limit of 12 MiB";
    // The warning about a damaged entry begins with these words. Dropping old entries while the
    // run goes on must not leave one that reads as damaged.
    EXPECT_EQ(run.output.find("the cached ideal"), std::string::npos) << run.output;

    const JudgeRun list = RunJudge("cache --list", root, environment);
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("this build"), std::string::npos) << list.output;
    // The listing must agree with the files counted directly in the folder.
    EXPECT_NE(list.output.find(std::to_string(entries) + " ideal frames, "), std::string::npos) << list.output;
    EXPECT_NE(list.output.find(" of the 12.0 MiB limit"), std::string::npos) << list.output;

    const JudgeRun clear = RunJudge("cache --clear", root, environment);
    ASSERT_EQ(clear.status, 0) << clear.output;
    EXPECT_NE(clear.output.find("removed " + std::to_string(entries) + " ideal frames"), std::string::npos)
        << clear.output;
    EXPECT_EQ(cached().first, 0);
    // Listing and clearing together is refused as a wrong use of the options.
    EXPECT_EQ(RunJudge("cache --list --clear", root, environment).status, 2);
}

}  // namespace
