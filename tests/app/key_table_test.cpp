// The key table: which keys change which setting, the repeat guard, the
// sequence lock-out, ESC, and the limits of the arrow keys.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "serrivue_version.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

// Feeds key messages to a started program and reads the shared settings afterwards to see what
// each key did. Each test begins from the state that StartUp leaves, among it an animation speed
// of 100 and a sequence length of 25. Tests of commands use full presses, while tests of the
// repeat guard and of the arrow keys send bare key-downs, because the guard g_heldKey stays set
// until a key-up arrives. A running sequence is a second lock, held by g_picturesLeft, and only
// ESC gets through it.
class KeyTableTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartUp();
    }
    // A full press: down and up, so the guard is clear afterwards.
    void Press(WPARAM key) {
        KeyDown(key);
        KeyUp(key);
    }
};

TEST_F(KeyTableTest, SettingKeys) {
    Press('A');
    EXPECT_TRUE(g_animate);
    Press('A');
    EXPECT_FALSE(g_animate);
    // The filter mode starts at 0, so the order E, W, Q makes each press change the value: 0 to 2,
    // 2 to 1, 1 to 0.
    Press('E');
    EXPECT_EQ(g_filterMode, 2);
    Press('W');
    EXPECT_EQ(g_filterMode, 1);
    Press('Q');
    EXPECT_EQ(g_filterMode, 0);
    Press('T');
    EXPECT_EQ(g_textureStage, 1);
    Press('T');
    EXPECT_EQ(g_textureStage, 0);
    Press('Z');
    EXPECT_FALSE(g_drawTube);
    Press('Z');
    EXPECT_TRUE(g_drawTube);

    // Both pointers are taken before the press: C must exchange the two existing textures, not
    // load new ones.
    IDirect3DTexture9* plain = g_tubeTexture;
    IDirect3DTexture9* coloured = g_spareTexture;
    Press('C');
    EXPECT_EQ(g_tubeTexture, coloured);
    EXPECT_EQ(g_spareTexture, plain);
    EXPECT_FALSE(TakeQuit());
}

TEST_F(KeyTableTest, DigitKeysSelectTheSampleCount) {
    Press('1');
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    // The character code gives the count: '7' - '0' is 7 samples. '1' is the exception and selects
    // D3DMULTISAMPLE_NONE, which is 0.
    for (WPARAM key = '2'; key <= '9'; ++key) {
        Press(key);
        EXPECT_EQ(g_fsaaSamples, static_cast<D3DMULTISAMPLE_TYPE>(key - '0'));
    }
    Press('1');
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
}

TEST_F(KeyTableTest, KeysWithoutCommandChangeNothing) {
    // The 4 of the numeric pad has its own key code and must not act as the digit key '4'. No
    // key-up is needed between these keys, since none of them sets the guard.
    for (WPARAM key : {WPARAM('0'), WPARAM('G'), WPARAM('X'), VK_NUMPAD0 + 4, VK_F1 + 1, VK_SPACE, VK_RETURN}) {
        EXPECT_EQ(KeyDown(key), 0) << key;
        EXPECT_EQ(g_heldKey, 0) << key;
    }
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_animSpeed, 100);
}

TEST_F(KeyTableTest, RepeatGuardRunsAGuardedKeyOncePerPress) {
    KeyDown('A');
    EXPECT_EQ(g_heldKey, 'A');
    KeyDown('A');  // auto-repeat
    KeyDown('A');
    EXPECT_TRUE(g_animate);
    // Any other key, ESC included, is ignored while the guard is set.
    KeyDown(VK_ESCAPE);
    KeyDown('Z');
    EXPECT_TRUE(g_drawTube);
    EXPECT_FALSE(TakeQuit());
    // Releasing any key clears the guard; the next repeat toggles again.
    KeyUp('Z');
    EXPECT_EQ(g_heldKey, 0);
    KeyDown('A');
    EXPECT_FALSE(g_animate);
}

TEST_F(KeyTableTest, SystemKeyUpDoesNotClearTheGuard) {
    KeyDown('A');
    SendMessageA(window, WM_SYSKEYUP, 'A', 0);
    EXPECT_EQ(g_heldKey, 'A');
    // VK_F1 + 3 is F4, so this is what Alt+F4 sends; it must not post a quit.
    SendMessageA(window, WM_SYSKEYDOWN, VK_F1 + 3, 0);
    EXPECT_FALSE(TakeQuit());
}

TEST_F(KeyTableTest, ArrowKeysRepeatAndKeepTheirLimits) {
    // Three key-downs without a key-up count three times, 100 to 103, because arrow keys never set
    // the guard.
    for (int i = 0; i < 3; ++i) KeyDown(VK_RIGHT);
    EXPECT_EQ(g_animSpeed, 103);
    EXPECT_EQ(g_heldKey, 0);
    g_animSpeed = 2;
    KeyDown(VK_LEFT);
    KeyDown(VK_LEFT);
    EXPECT_EQ(g_animSpeed, 1);
    // Five presses take the length from 25 to 50.
    for (int i = 0; i < 5; ++i) KeyDown(VK_UP);
    EXPECT_EQ(g_sequenceLength, 50);
    g_sequenceLength = 10;
    KeyDown(VK_DOWN);
    KeyDown(VK_DOWN);
    EXPECT_EQ(g_sequenceLength, 5);
    // A key that changes nothing still recomposes the status line.
    g_statusLine[0] = '\0';
    KeyDown(VK_DOWN);
    EXPECT_STRNE(g_statusLine, "");
}

TEST_F(KeyTableTest, DeviceTypeKeyToggles) {
    Press('D');
    EXPECT_EQ(g_deviceType, D3DDEVTYPE_HAL);
    Press('D');
    EXPECT_EQ(g_deviceType, D3DDEVTYPE_REF);
    EXPECT_FALSE(TakeQuit());
}

TEST_F(KeyTableTest, EscapePostsQuit) {
    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    EXPECT_TRUE(TakeQuit());
    EXPECT_FALSE(FailureReported());
}

TEST_F(KeyTableTest, SequenceLocksEveryCommandButEscape) {
    g_animate = true;
    Press('S');
    ASSERT_EQ(g_picturesLeft, g_sequenceLength);
    for (WPARAM key : {WPARAM('S'), WPARAM('A'), WPARAM('4'), VK_UP, VK_LEFT, VK_F1, WPARAM('Q')}) Press(key);
    EXPECT_TRUE(g_animate);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_sequenceLength, 25);
    EXPECT_EQ(g_animSpeed, 100);
    EXPECT_TRUE(testhooks::MessageBoxes().empty());
    KeyDown(VK_ESCAPE);
    EXPECT_TRUE(TakeQuit());
    // No idle pass ran to count the pictures down, so the test ends the sequence itself.
    g_picturesLeft = 0;
}

TEST_F(KeyTableTest, HelpShowsTheUsageTextOwnedByTheWindow) {
    Press(VK_F1);
    ASSERT_EQ(testhooks::MessageBoxes().size(), 1u);
    const auto& box = testhooks::MessageBoxes()[0];
    EXPECT_EQ(box.owner, static_cast<void*>(window));
    EXPECT_EQ(box.text, UsageText);
    EXPECT_EQ(box.caption, SERRIVUE_HOME_PAGE " - Serrivue V" SERRIVUE_VERSION);
    EXPECT_EQ(box.style, MB_ICONERROR);
    EXPECT_EQ(g_heldKey, 0);
}

TEST_F(KeyTableTest, FullscreenKeyHidesAndShowsTheCursor) {
    // ShowCursor returns the counter after its change, so reading it means raising it, subtracting
    // 1 and lowering it again. With a counter of 0 the call returns 1 and `before` is 0; in full
    // screen the same reading must give -1.
    int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    Press('V');
    EXPECT_TRUE(g_fullscreen);
    EXPECT_EQ(g_width, 800);
    EXPECT_EQ(g_height, 600);
    EXPECT_EQ(ShowCursor(TRUE) - 1, before - 1);
    ShowCursor(FALSE);
    Press('V');
    EXPECT_FALSE(g_fullscreen);
    EXPECT_EQ(g_width, 800);
    EXPECT_EQ(g_height, 600);
    EXPECT_EQ(ShowCursor(TRUE) - 1, before);
    ShowCursor(FALSE);
    EXPECT_FALSE(TakeQuit());
}

}  // namespace
