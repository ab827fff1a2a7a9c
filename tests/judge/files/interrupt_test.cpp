// A signal in the middle of writing a file: the handler removes the
// temporary file beside the target (the ideal cache's 5.7 MB entries were
// left behind) and the process ends with 128 + the signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/whole_file.h"
#include "judge/cli/interrupt.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

bool HoldsATemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
    }
    return false;
}

TEST(Interrupt, RemovesTheFileBeingWritten) {
    for (const int signal : {SIGTERM, SIGINT}) {
        testsupport::ScratchFolder folder;
        const std::string target = folder.Path() + "/ideal.f32";
        const pid_t child = ::fork();
        if (child == 0) {
            judge::RemoveDebrisOnInterrupt();
            // Large enough that the write is still under way when the signal comes.
            const std::vector<std::uint8_t> bytes(std::size_t{64} << 20, 7);
            for (;;) files::WriteWholeFile(target.c_str(), bytes);
        }
        bool seen = false;
        for (int wait = 0; wait < 20000 && !seen; ++wait) {
            seen = HoldsATemporaryFile(folder.Path());
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(seen);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the handler";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(HoldsATemporaryFile(folder.Path()));
    }
}

}  // namespace
