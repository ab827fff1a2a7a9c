// The one writer of every output: what it does not own (a link, standard
// output through /dev/stdout or a link to /proc/self/fd/1) is written
// through or left standing, never replaced by a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// These tests call WriteWholeFile on paths that must not be replaced by a new file: links, names
// of standard output and a device. Each then checks both the bytes that arrived and what still
// stands at the path. Standard output is tested in a forked child whose descriptor 1 is a file, so
// the test's own output is not touched.
std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// WriteWholeFile(path) in a child whose standard output is `output`, with
// `before` printed first; the child's result.
int WriteWithStandardOutputTo(const fs::path& output, const char* path, const std::string& text,
                              const std::string& before = "") {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The status tells the outcomes apart: 100 for a failed set-up, 101 for an error from the
        // writer, 0 for success. The parent turns an end by a signal into -1.
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(100);
        // With a file as output, stdio keeps this text in its buffer. The expected order holds
        // only if WriteWholeFile gets its bytes in after the buffered ones.
        std::fputs(before.c_str(), stdout);
        const int error = files::WriteWholeFile(path, Bytes(text));
        // _exit does not flush stdio, so anything still buffered would be lost without this.
        std::fflush(stdout);
        ::_exit(error == 0 ? 0 : 101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WholeFile, ALinkToAFileReplacesTheFileAndKeepsTheLink) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    fs::create_directory(root / "elsewhere");
    std::ofstream(root / "elsewhere/target.json") << "old";
    fs::create_symlink("elsewhere/target.json", root / "link.json");
    // The link's target is relative and must be resolved from the folder of the link, not from the
    // working directory.
    ASSERT_EQ(files::WriteWholeFile((root / "link.json").c_str(), Bytes("new")), 0);
    EXPECT_TRUE(fs::is_symlink(root / "link.json"));
    EXPECT_EQ(Read(root / "elsewhere/target.json"), "new");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"elsewhere", "link.json"})) << "no temporary file beside the link";
    // A link to nothing makes the file it names.
    fs::create_symlink("elsewhere/fresh.json", root / "dangling.json");
    ASSERT_EQ(files::WriteWholeFile((root / "dangling.json").c_str(), Bytes("fresh")), 0);
    EXPECT_TRUE(fs::is_symlink(root / "dangling.json"));
    EXPECT_EQ(Read(root / "elsewhere/fresh.json"), "fresh");
}

TEST(WholeFile, StandardOutputIsWrittenThroughWhateverItNames) {
    testsupport::ScratchFolder folder;
    const fs::path root(folder.Path());
    fs::create_symlink("/proc/self/fd/1", root / "L");
    for (const std::string& path : {std::string("/dev/stdout"), std::string("-"), (root / "L").string(),
                                   std::string("/dev/fd/1")}) {
        SCOPED_TRACE(path);
        const fs::path output = root / "out.txt";
        ASSERT_EQ(WriteWithStandardOutputTo(output, path.c_str(), "{json}\n", "table\n"), 0);
        // Opening the output afresh with truncation would lose "table", and writing from offset 0
        // would overwrite it.
        EXPECT_EQ(Read(output), "table\n{json}\n") << "appended where the stream stood";
        EXPECT_TRUE(fs::is_symlink(root / "L")) << "the link stays a link";
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
        // Removed so that each name starts with no output file and the listing at the end holds
        // just the link.
        fs::remove(output);
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"L"});
}

TEST(WholeFile, ADeviceIsWrittenIntoNeverReplaced) {
    ASSERT_EQ(files::WriteWholeFile("/dev/null", Bytes("gone")), 0);
    struct stat status {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    // Still a character device: a writer that renames a temporary file over its target would leave
    // a regular file here.
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

}  // namespace
