// The test programs' main: every test starts with the platform's test hooks
// off, and SDL runs without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testhooks/testhooks.h"

namespace {

class ResetHooks : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testhooks::ResetAll(); }
};

// A runtime directory as the XDG rules want it: ours alone.
bool IsPrivateDirectory(const char* path) {
    struct stat st {};
    return path != nullptr && *path == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Mesa's zink (OpenGL on Vulkan) quietly hands a context to another driver
// when XDG_RUNTIME_DIR names no usable directory, as on a build machine
// without a login session. A program started without one gets a private
// directory of its own (mkdtemp makes it 0700), removed when it ends; the
// programs it starts inherit it.
std::string MakeRuntimeDirectoryIfMissing() {
    if (IsPrivateDirectory(std::getenv("XDG_RUNTIME_DIR"))) return {};
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/serrivue-runtime-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string runtimeDirectory = MakeRuntimeDirectoryIfMissing();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetHooks);
    const int status = RUN_ALL_TESTS();
    if (!runtimeDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDirectory, ignored);
    }
    return status;
}
