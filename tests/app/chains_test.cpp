// The chains that keys re-run: their success, their failure (the quit
// message, the line on standard error), and the FSAA fall-back.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;

class ChainTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartUp();
    }
    // A key that must end its chain in failure: quit posted, failure
    // reported with its step, default path taken.
    void ExpectFailedChain(WPARAM key, const char* step) {
        testing::internal::CaptureStderr();
        EXPECT_NE(KeyDown(key), 1);
        std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, std::string("serrivue: ") + step + "\n");
        EXPECT_TRUE(FailureReported());
        EXPECT_TRUE(TakeQuit());
        EXPECT_FALSE(g_renderBlocked);
        EXPECT_STRNE(g_statusLine, "");
    }
};

TEST_F(ChainTest, SuccessfulChainsReturnOneWithDrawingAllowed) {
    for (WPARAM key : {WPARAM('4'), WPARAM('1'), WPARAM('F'), WPARAM('M'), WPARAM('B'), WPARAM('D'), WPARAM('V')}) {
        g_statusLine[0] = '\0';
        EXPECT_EQ(KeyDown(key), 1) << char(key);
        EXPECT_FALSE(g_renderBlocked) << char(key);
        EXPECT_STREQ(g_statusLine, "") << char(key);
        EXPECT_EQ(g_heldKey, int(key));
        KeyUp(key);
    }
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(FailureReported());
    EXPECT_NE(g_device, nullptr);
}

TEST_F(ChainTest, RebuildChainMakesEverythingAnew) {
    EXPECT_EQ(KeyDown('B'), 1);
    EXPECT_FALSE(g_depth24);
    EXPECT_NE(g_device, nullptr);
    EXPECT_NE(g_font, nullptr);
    EXPECT_NE(g_tubeVB, nullptr);
    EXPECT_NE(g_spokesVB, nullptr);
    EXPECT_NE(g_tubeTexture, nullptr);
    EXPECT_NE(g_spareTexture, nullptr);
    EXPECT_EQ(g_maxAnisotropy, 16u);
}

TEST_F(ChainTest, RefusedSampleCountFallsBackToNone) {
    testhooks::FailResetWithSamples(9, true);
    EXPECT_EQ(KeyDown('9'), 1);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_heldKey, 0);
    EXPECT_FALSE(g_renderBlocked);
    EXPECT_FALSE(TakeQuit());
    // The guard was cleared: the key's auto-repeat tries again and falls back again.
    EXPECT_EQ(KeyDown('9'), 1);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    KeyUp('9');
    EXPECT_STREQ(g_statusLine, "0xFSAA, texture filter: point, zb: 24X8, mipmap, REF, no fog");
    EXPECT_EQ(g_currentTextureMem, g_initialTextureMem);
}

TEST_F(ChainTest, KeyOneHasNoFallback) {
    testhooks::FailNext(Fault::Reset);
    ExpectFailedChain('1', CannotResetDevice);
}

TEST_F(ChainTest, FallbackThatFailsTooEndsTheProgram) {
    testhooks::FailAlways(Fault::Reset, true);
    ExpectFailedChain('5', CannotResetDevice);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
}

TEST_F(ChainTest, FogResetFailure) {
    testhooks::FailNext(Fault::Reset);
    ExpectFailedChain('F', CannotResetDevice);
    EXPECT_TRUE(g_renderBlocked == false);
}

TEST_F(ChainTest, TextureReloadFailure) {
    testhooks::FailAlways(Fault::LoadResource, true);
    ExpectFailedChain('M', CannotLoadTextures);
}

TEST_F(ChainTest, GeometryFailureAfterReset) {
    ReleaseAll();
    StartUp();
    // Buffers exist: make the lock fail.
    testhooks::FailNext(Fault::LockVertexBuffer);
    ExpectFailedChain('3', CannotBuildGeometry);
}

TEST_F(ChainTest, RebuildFailureLeavesNoDeviceAndLaterKeysAreIgnored) {
    testhooks::FailAlways(Fault::CreateDevice, true);
    ExpectFailedChain('D', CannotCreateDevice);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_FALSE(g_depth24);
    // Keys already queued before the quit message arrive with no device.
    testhooks::FailAlways(Fault::CreateDevice, false);
    for (WPARAM key : {WPARAM('4'), WPARAM('B'), WPARAM('M'), WPARAM('C'), WPARAM('S'), WPARAM('Q'), VK_F1}) {
        KeyDown(key);
        KeyUp(key);
    }
    EXPECT_EQ(g_device, nullptr);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(testhooks::MessageBoxes().empty());
    // ESC still ends the program.
    KeyDown(VK_ESCAPE);
    EXPECT_TRUE(TakeQuit());
}

TEST_F(ChainTest, LoopEndsWithoutIdlePassAfterAFailedChain) {
    ShowWindow(window, SW_SHOWDEFAULT);
    testhooks::FailAlways(Fault::CreateDevice, true);
    testing::internal::CaptureStderr();
    PostMessageA(window, WM_KEYDOWN, 'V', 0);
    PostMessageA(window, WM_KEYDOWN, 'Q', 0);
    MSG record{};
    // An idle pass without a device would crash here.
    RunMainLoop(record);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.message, WM_QUIT);
    EXPECT_EQ(g_filterMode, 0);
    EXPECT_TRUE(FailureReported());
    ShowCursor(TRUE);
}

}  // namespace
