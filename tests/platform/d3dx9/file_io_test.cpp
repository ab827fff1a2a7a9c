// Whole-file writes: a file appears complete or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "d3dx9/file_io.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running side by side out of each other's files.
class FileIo : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("d3dx_file_io_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Directory order is unspecified, so the tests compare this list just where one entry is
    // expected.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        for (const auto& e : fs::directory_iterator(folder)) {
            entries.push_back(e.path().filename());
        }
        return entries;
    }

    fs::path folder;
};

TEST_F(FileIo, WritesAndReplaces) {
    const std::string path = (folder / "picture.bmp").string();
    // The second content is shorter than the first, so a rewrite that failed to drop the old tail
    // would show up as extra bytes.
    const std::vector<std::uint8_t> first(1000, 1), second(10, 2);
    ASSERT_EQ(d3dx::WriteWholeFile(path.c_str(), first), S_OK);
    EXPECT_EQ(d3dx::ReadWholeFile(path.c_str()), first);
    ASSERT_EQ(d3dx::WriteWholeFile(path.c_str(), second), S_OK);
    EXPECT_EQ(d3dx::ReadWholeFile(path.c_str()), second);
    EXPECT_EQ(Entries(), std::vector<fs::path>{"picture.bmp"}) << "no temporary file left beside it";
}

TEST_F(FileIo, FailsWhereTheFolderCannotTakeTheFile) {
    const std::vector<std::uint8_t> bytes(100, 7);
    std::ofstream(folder / "plain_file") << "x";
    // One parent folder does not exist and the other is a regular file, so neither can hold the
    // new file or a temporary one.
    for (const fs::path& path : {folder / "missing" / "out.dds", folder / "plain_file" / "out.dds"}) {
        EXPECT_TRUE(FAILED(d3dx::WriteWholeFile(path.string().c_str(), bytes))) << path;
    }
    EXPECT_EQ(Entries(), std::vector<fs::path>{"plain_file"});
    EXPECT_FALSE(d3dx::ReadWholeFile((folder / "missing.dds").string().c_str()).has_value());
}

TEST_F(FileIo, AWriteCutShortLeavesTheOldFile) {
    const std::string path = (folder / "tmp.dds").string();
    const std::vector<std::uint8_t> old(10, 1);
    ASSERT_EQ(d3dx::WriteWholeFile(path.c_str(), old), S_OK);

    // A file-size limit makes the write stop part of the way through.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    auto savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone allows it to be raised again afterwards. 4096 lies between the
    // 10 old bytes and the 100000 new ones.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT hr = d3dx::WriteWholeFile(path.c_str(), std::vector<std::uint8_t>(100000, 9));
    // The limit holds for the whole process, so it is lifted before any check can report or return
    // early.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);

    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(d3dx::ReadWholeFile(path.c_str()), old);
    EXPECT_EQ(Entries(), std::vector<fs::path>{"tmp.dds"});
}

}  // namespace
