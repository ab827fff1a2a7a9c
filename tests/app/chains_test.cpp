// The chains that keys re-run: their success, their failure (the quit
// message, the line on standard error), and the FSAA fall-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// B, D and V make a new device, which may refuse the sample count that the old
// one took (REF takes 2 samples, an adapter may not): the chain goes on without
// multisampling, as the digit keys do.
class RebuildFallbackTest : public ChainTest, public testing::WithParamInterface<WPARAM> {};

TEST_P(RebuildFallbackTest, RefusedSampleCountFallsBackToNone) {
    const WPARAM key = GetParam();
    ASSERT_EQ(KeyDown('2'), 1);
    KeyUp('2');
    ASSERT_EQ(g_fsaaSamples, 2);
    testhooks::FailResetWithSamples(2, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KeyDown(key), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_heldKey, 0);
    EXPECT_FALSE(g_renderBlocked);
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(FailureReported());
    EXPECT_NE(g_device, nullptr);
    EXPECT_NE(g_tubeTexture, nullptr);
    KeyUp(key);
    EXPECT_EQ(std::string(g_statusLine).substr(0, 6), "0xFSAA");
    EXPECT_EQ(g_currentTextureMem, g_initialTextureMem);
    if (key == 'V') ShowCursor(TRUE);
}

TEST_P(RebuildFallbackTest, FallbackThatFailsTooEndsTheProgram) {
    const WPARAM key = GetParam();
    ASSERT_EQ(KeyDown('2'), 1);
    KeyUp('2');
    testhooks::FailResetWithSamples(2, true);
    testhooks::FailResetWithSamples(0, true);
    ExpectFailedChain(key, CannotResetDevice);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    if (key == 'V') ShowCursor(TRUE);
}

INSTANTIATE_TEST_SUITE_P(Keys, RebuildFallbackTest, testing::Values(WPARAM('B'), WPARAM('D'), WPARAM('V')),
                         [](const testing::TestParamInfo<WPARAM>& info) {
                             return std::string(1, static_cast<char>(info.param));
                         });

// Keys that were queued behind a failed chain, before its quit message: none
// of them runs, so there is one error line, no usage box, and the end status
// stays that of the failure.
struct Burst {
    const char* name;
    std::vector<WPARAM> keys;
};

class KeysAfterAFailedChainTest : public ChainTest, public testing::WithParamInterface<Burst> {};

TEST_P(KeysAfterAFailedChainTest, RunNoCommand) {
    testhooks::FailNext(Fault::Reset);
    ExpectFailedChain('1', CannotResetDevice);
    const D3DDEVTYPE deviceType = g_deviceType;
    const bool depth24 = g_depth24;
    const int filterMode = g_filterMode;
    const int fog = g_fog;
    const int animSpeed = g_animSpeed;
    const int sequenceLength = g_sequenceLength;
    IDirect3DDevice9* device = g_device;
    testing::internal::CaptureStderr();
    for (WPARAM key : GetParam().keys) {
        KeyDown(key);
        KeyUp(key);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(testhooks::MessageBoxes().empty());
    EXPECT_EQ(g_device, device);
    EXPECT_EQ(g_deviceType, deviceType);
    EXPECT_EQ(g_depth24, depth24);
    EXPECT_EQ(g_filterMode, filterMode);
    EXPECT_EQ(g_fog, fog);
    EXPECT_FALSE(g_fullscreen);
    EXPECT_EQ(g_animSpeed, animSpeed);
    EXPECT_EQ(g_sequenceLength, sequenceLength);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_picturesLeft, 0);
    EXPECT_TRUE(FailureReported());
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, KeysAfterAFailedChainTest,
    testing::Values(Burst{"DeviceThenDepth", {'D', 'B'}},
                    Burst{"SettingsAndScreenshot", {'M', 'C', 'F', '2', 'S', 'Z', 'T', 'W'}},
                    Burst{"FsaaThenHelp", {'1', VK_F1}}, Burst{"DeviceTwice", {'D', 'D'}},
                    Burst{"FullscreenAndArrows", {'V', VK_UP, VK_LEFT}}),
    [](const testing::TestParamInfo<Burst>& info) { return std::string(info.param.name); });

}  // namespace
