// Both programs' --help and --version, and the viewer's answer to anything
// else on its command line. The version printed is the one the usage box's
// caption names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/serrivue.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Starts the two built binaries through the shell and checks what comes back: exit status,
// standard output and standard error, the two streams kept apart. A row of the case table goes to
// RunProgram, which has the shell redirect both streams to files in a scratch folder and reads
// them back. The row's Expect value then picks the comparison. Expected texts are built from
// UsageText and UsageCaption, so they follow those constants. A status of -1 means that no normal
// exit was seen.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, with no error. RunProgram counts on this
// when standard output goes elsewhere and out.txt is not created.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program with no display, so a viewer that started instead of
// answering ends at once (status 1) rather than opening a window.
ProgramRun RunProgram(const std::string& binary, const std::string& arguments, const char* stdoutTarget = nullptr) {
    testsupport::ScratchFolder folder;
    const fs::path out = fs::path(folder.Path()) / "out.txt";
    const fs::path err = fs::path(folder.Path()) / "err.txt";
    const std::string target = stdoutTarget ? stdoutTarget : out.string();
    // The paths stand in single quotes, so they may hold spaces but no single quote. The arguments
    // are unquoted on purpose, so that "--help -x" reaches the program as two. Naming the x11
    // driver while DISPLAY is unset keeps SDL from falling back to another driver, and timeout
    // turns a hang into status 124.
    const std::string command = "cd '" + folder.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 60 '" +
                                binary + "' " + arguments + " >'" + target + "' 2>'" + err.string() + "'";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not an exit code: exit code 2 arrives encoded and
    // WEXITSTATUS takes it out.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// The version the usage box's caption names: what follows its last " V".
std::string CaptionVersion() {
    // For a caption "X V1.2" the last " V" is at 1, so the text from 3 on, "1.2", is returned.
    // Without a " V" the result is empty, which the Version check refuses.
    const std::string caption = UsageCaption;
    const size_t at = caption.rfind(" V");
    return at == std::string::npos ? std::string() : caption.substr(at + 2);
}

// Usage and Version compare the whole of standard output, Mentions looks for a part of it, and
// OneErrorLine wants it empty and the message on standard error.
enum class Expect { Usage, Version, Mentions, OneErrorLine };

struct CommandLineCase {
    const char* name;
    const char* binary;
    const char* arguments;
    int status;
    Expect expect;
    // OneErrorLine reads it too, as the argument the message must name; Usage ignores it.
    const char* text;  // the program name for Version, the words for Mentions
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.binary << ' ' << c.arguments; }

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersAndExits) {
    const CommandLineCase& c = GetParam();
    const ProgramRun run = RunProgram(c.binary, c.arguments);
    ASSERT_EQ(run.status, c.status) << "stdout:\n" << run.out << "\nstderr:\n" << run.err;
    switch (c.expect) {
    case Expect::Usage:
        EXPECT_EQ(run.out, std::string(UsageText) + "\n");
        EXPECT_EQ(run.err, "");
        break;
    case Expect::Version:
        // Stops here when the caption names no version, since the expected line would otherwise be
        // built from an empty one.
        ASSERT_FALSE(CaptionVersion().empty()) << UsageCaption;
        EXPECT_EQ(run.out, std::string(c.text) + " " + CaptionVersion() + "\n");
        EXPECT_EQ(run.err, "");
        break;
    case Expect::Mentions:
        EXPECT_NE(run.out.find(c.text), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
        break;
    case Expect::OneErrorLine:
        EXPECT_EQ(run.out, "");
        // One newline in total, which is also the last character, means one complete line with
        // nothing after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
        break;
    }
}

// ViewerHelpBeforeUnknownOption holds the viewer to judging the whole command line before it
// answers: a valid --help does not hide the bad -x after it.
INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLine,
    testing::Values(
        CommandLineCase{"ViewerHelp", SERRIVUE_BINARY, "--help", 0, Expect::Usage, ""},
        CommandLineCase{"ViewerShortHelp", SERRIVUE_BINARY, "-h", 0, Expect::Usage, ""},
        CommandLineCase{"ViewerVersion", SERRIVUE_BINARY, "--version", 0, Expect::Version, "serrivue"},
        CommandLineCase{"ViewerUnknownOption", SERRIVUE_BINARY, "--fullscreen", 2, Expect::OneErrorLine,
                        "--fullscreen"},
        CommandLineCase{"ViewerStrayArgument", SERRIVUE_BINARY, "picture.bmp", 2, Expect::OneErrorLine,
                        "picture.bmp"},
        CommandLineCase{"ViewerHelpBeforeUnknownOption", SERRIVUE_BINARY, "--help -x", 2, Expect::OneErrorLine,
                        "-x"},
        CommandLineCase{"JudgeHelp", SERRIVUE_JUDGE_BINARY, "--help", 0, Expect::Mentions, "--version"},
        CommandLineCase{"JudgeVersion", SERRIVUE_JUDGE_BINARY, "--version", 0, Expect::Version,
                        "serrivue-judge"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// An answer that cannot be written is not a success.
TEST(CommandLineOutput, FailsWhenStandardOutputIsFull) {
    // Writes to /dev/full fail with "no space left", which stands in for a full disk without
    // filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* arguments : {"--help", "--version"}) {
        const ProgramRun run = RunProgram(SERRIVUE_BINARY, arguments, "/dev/full");
        EXPECT_EQ(run.status, 1) << arguments << "\n" << run.err;
        EXPECT_EQ(run.err, "serrivue: could not write to standard output\n") << arguments;
    }
}

}  // namespace
