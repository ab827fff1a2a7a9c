// A feature that cannot work here (no writable temporary folder for the
// coloured mip levels, no usable font for the overlay) leaves the program
// running, and the user is told once on standard error, not at every reload
// or frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/shell.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

class LostFeatureTest : public ShellFixture {};

TEST_F(LostFeatureTest, UnwritableTemporaryFolderIsSaidOnce) {
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TMPDIR", "/nonexistent/serrivue-test", 1);
    testing::internal::CaptureStderr();
    StartUp();
    for (int press = 0; press < 2; ++press) {
        EXPECT_EQ(KeyDown('M'), 1);
        KeyUp('M');
    }
    const std::string written = testing::internal::GetCapturedStderr();
    if (previous != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(Lines(written), 1) << written;
    EXPECT_NE(written.find("coloured mip levels"), std::string::npos) << written;
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(FailureReported());
}

TEST_F(LostFeatureTest, NoUsableFontIsSaidOnce) {
    testhooks::FailAlways(testhooks::Fault::CreateFont, true);
    StartUp();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) RunIdlePass();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(written), 1) << written;
    EXPECT_NE(written.find("font"), std::string::npos) << written;
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(FailureReported());
}

}  // namespace
