// The test programs' main: every test starts with the platform's test hooks
// off, and SDL runs without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testhooks/testhooks.h"

namespace {

class ResetHooks : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testhooks::ResetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetHooks);
    return RUN_ALL_TESTS();
}
