// The status line composed on the window procedure's default path.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "testhooks/testhooks.h"
#include "tests/support/shell_fixture.h"

namespace {

// Checks the status line in two ways: by setting the globals and calling ComposeStatusLine
// directly, which needs no device, and by sending messages to a started program. In the second way
// the text changes only when a message reaches the default path, so the tests send a harmless one
// where they need a fresh line.
TEST(StatusLineTest, TextsOfTheSettings) {
    struct Case {
        D3DMULTISAMPLE_TYPE samples;
        int filter;
        // Appears in the text only with filter 2: the first case holds 16 here too, yet its line
        // just says "point".
        DWORD anisotropy;
        bool depth24;
        int mipmapping;
        D3DDEVTYPE type;
        int fog;
        const char* expected;
    } cases[] = {
        {D3DMULTISAMPLE_NONE, 0, 16, true, 1, D3DDEVTYPE_HAL, 0,
         "0xFSAA, texture filter: point, zb: 24X8, mipmap, HAL, no fog"},
        {D3DMULTISAMPLE_4_SAMPLES, 1, 16, false, 0, D3DDEVTYPE_REF, 1,
         "4xFSAA, texture filter: linear, zb: 16, no mipmap, REF, fog"},
        {D3DMULTISAMPLE_9_SAMPLES, 2, 16, true, 1, D3DDEVTYPE_REF, 0,
         "9xFSAA, texture filter: anisotropic (16), zb: 24X8, mipmap, REF, no fog"},
        {D3DMULTISAMPLE_2_SAMPLES, 2, 0, true, 1, D3DDEVTYPE_HAL, 1,
         "2xFSAA, texture filter: anisotropic (0), zb: 24X8, mipmap, HAL, fog"},
    };
    for (const Case& c : cases) {
        ResetGlobals();
        g_fsaaSamples = c.samples;
        g_filterMode = c.filter;
        g_maxAnisotropy = c.anisotropy;
        g_depth24 = c.depth24;
        g_mipmapping = c.mipmapping;
        g_deviceType = c.type;
        g_fog = c.fog;
        ComposeStatusLine();
        EXPECT_STREQ(g_statusLine, c.expected);
    }
    ResetGlobals();
}

class StatusLineOnDevice : public ShellFixture {};

TEST_F(StatusLineOnDevice, DefaultPathShowsTheStartingSettings) {
    StartUp();
    // A character message runs no command and goes to the default path, which composes the line.
    SendMessageA(window, WM_CHAR, 'x', 0);
    EXPECT_STREQ(g_statusLine, "0xFSAA, texture filter: point, zb: 24X8, mipmap, REF, no fog");
    EXPECT_FALSE(g_renderBlocked);
}

TEST_F(StatusLineOnDevice, AnisotropicShowsTheDevicesMaximum) {
    StartUp();
    KeyDown('E');
    KeyUp('E');
    EXPECT_STREQ(g_statusLine, "0xFSAA, texture filter: anisotropic (16), zb: 24X8, mipmap, REF, no fog");
}

TEST_F(StatusLineOnDevice, SixteenBitDepthAfterTheCreationFallback) {
    // Only the first creation attempt fails, and the retry uses a 16-bit depth buffer.
    testhooks::FailNext(testhooks::Fault::CreateDevice);
    StartUp();
    KeyUp('X');
    EXPECT_STREQ(g_statusLine, "0xFSAA, texture filter: point, zb: 16, mipmap, REF, no fog");
}

TEST_F(StatusLineOnDevice, ChainSuccessLeavesTheOldLineUntilTheNextMessage) {
    StartUp();
    KeyUp('X');
    // A successful chain returns 1 without taking the default path, so the line still says 0x
    // although 4 samples are set. The release of the key then composes it again.
    EXPECT_EQ(KeyDown('4'), 1);
    EXPECT_STREQ(g_statusLine, "0xFSAA, texture filter: point, zb: 24X8, mipmap, REF, no fog");
    KeyUp('4');
    EXPECT_STREQ(g_statusLine, "4xFSAA, texture filter: point, zb: 24X8, mipmap, REF, no fog");
}

}  // namespace
