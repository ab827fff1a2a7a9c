// Key translation: SDL key events to Windows virtual-key codes and messages.
#include <gtest/gtest.h>

#include "win32/keyboard.h"

namespace {

// Checks the three steps that turn an SDL key into Windows form: its virtual-key code, its message
// with the key parameter, and the character it types. A small builder makes the SDL_Keysym, so
// each table row names just the fields that matter. The first two tests walk tables of cases and
// attach the case name to every failure; the other two check bits and characters directly. No
// window or queue is involved.
SDL_Keysym Key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE) {
    SDL_Keysym key{};
    key.sym = sym;
    key.scancode = scancode;
    key.mod = mod;
    return key;
}

// The name is streamed into the failure message, since a failed EXPECT_EQ in a loop would not
// otherwise tell which row it came from.
struct KeyCase {
    const char* name;
    SDL_Keysym key;
    WPARAM virtualKey;
};

// Letters give the upper-case code whatever shift or caps lock says; case is settled later, in
// CharacterOf. Keypad digits depend on KMOD_NUM: keypad 4 is VK_NUMPAD0 + 4 with it and VK_LEFT
// without. A key with no counterpart gives 0.
TEST(KeyboardTest, VirtualKeyCodes) {
    const KeyCase cases[] = {
        {"letter a", Key(SDLK_a, SDL_SCANCODE_A), 'A'},
        {"letter z with shift", Key(SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT), 'Z'},
        {"letter with caps lock", Key(SDLK_m, SDL_SCANCODE_M, KMOD_CAPS), 'M'},
        {"main-row 1", Key(SDLK_1, SDL_SCANCODE_1), '1'},
        {"main-row 9", Key(SDLK_9, SDL_SCANCODE_9), '9'},
        {"escape", Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), VK_ESCAPE},
        {"left", Key(SDLK_LEFT, SDL_SCANCODE_LEFT), VK_LEFT},
        {"up", Key(SDLK_UP, SDL_SCANCODE_UP), VK_UP},
        {"right", Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT), VK_RIGHT},
        {"down", Key(SDLK_DOWN, SDL_SCANCODE_DOWN), VK_DOWN},
        {"F1", Key(SDLK_F1, SDL_SCANCODE_F1), VK_F1},
        {"F10", Key(SDLK_F10, SDL_SCANCODE_F10), VK_F10},
        {"F12", Key(SDLK_F12, SDL_SCANCODE_F12), VK_F12},
        {"return", Key(SDLK_RETURN, SDL_SCANCODE_RETURN), VK_RETURN},
        {"left alt", Key(SDLK_LALT, SDL_SCANCODE_LALT), VK_MENU},
        {"keypad 4 with num lock", Key(SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM), VK_NUMPAD0 + 4},
        {"keypad 0 with num lock", Key(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM), VK_NUMPAD0},
        {"keypad 9 with num lock", Key(SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM), VK_NUMPAD9},
        {"keypad 4 without num lock", Key(SDLK_KP_4, SDL_SCANCODE_KP_4), VK_LEFT},
        {"keypad 8 without num lock", Key(SDLK_KP_8, SDL_SCANCODE_KP_8), VK_UP},
        {"keypad 6 without num lock", Key(SDLK_KP_6, SDL_SCANCODE_KP_6), VK_RIGHT},
        {"keypad 2 without num lock", Key(SDLK_KP_2, SDL_SCANCODE_KP_2), VK_DOWN},
        {"unmapped key", Key(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(win32::VirtualKeyOf(c.key), c.virtualKey) << c.name;
}

// Either alt key turns a press into the WM_SYS variant, while shift does not. F10 and alt itself
// are system keys even with no modifier set in the event.
TEST(KeyboardTest, SystemKeysWithAltAndForF10) {
    struct Case {
        const char* name;
        SDL_Keysym key;
        UINT down, up;
    } cases[] = {
        {"plain letter", Key(SDLK_a, SDL_SCANCODE_A), WM_KEYDOWN, WM_KEYUP},
        {"letter with alt", Key(SDLK_a, SDL_SCANCODE_A, KMOD_LALT), WM_SYSKEYDOWN, WM_SYSKEYUP},
        {"F4 with alt", Key(SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT), WM_SYSKEYDOWN, WM_SYSKEYUP},
        {"F10", Key(SDLK_F10, SDL_SCANCODE_F10), WM_SYSKEYDOWN, WM_SYSKEYUP},
        {"alt itself", Key(SDLK_LALT, SDL_SCANCODE_LALT), WM_SYSKEYDOWN, WM_SYSKEYUP},
        {"escape with shift", Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LSHIFT), WM_KEYDOWN, WM_KEYUP},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::KeyMessageOf(c.key, true), c.down) << c.name;
        EXPECT_EQ(win32::KeyMessageOf(c.key, false), c.up) << c.name;
    }
}

// The arguments after the key are "pressed" and "repeated". Bit 30 holds the previous state and
// bit 31 the transition, so the two together read 0 for a first press, 1 for a repeat and 3 for a
// release, although the release passes false for "repeated".
TEST(KeyboardTest, KeyParameterCarriesPreviousStateAndTransition) {
    SDL_Keysym key = Key(SDLK_a, SDL_SCANCODE_A);
    LPARAM first = win32::KeyParameterOf(key, true, false);
    LPARAM repeat = win32::KeyParameterOf(key, true, true);
    LPARAM release = win32::KeyParameterOf(key, false, false);
    EXPECT_EQ(first & 0xFFFF, 1);
    // The shift binds tighter than the mask, and the mask of 3 discards any sign bits that a set
    // bit 31 spreads upwards.
    EXPECT_EQ(first >> 30 & 3, 0);
    EXPECT_EQ(repeat >> 30 & 3, 1);
    EXPECT_EQ(release >> 30 & 3, 3);
}

// Takes a virtual-key code, not an SDL one. Shift and caps lock cancel each other for letters, and
// 0 means that the key types nothing, as with control held or for arrows and function keys.
TEST(KeyboardTest, CharactersOfKeys) {
    EXPECT_EQ(win32::CharacterOf('A', KMOD_NONE), 'a');
    EXPECT_EQ(win32::CharacterOf('A', KMOD_LSHIFT), 'A');
    EXPECT_EQ(win32::CharacterOf('A', KMOD_CAPS), 'A');
    EXPECT_EQ(win32::CharacterOf('A', KMOD_CAPS | KMOD_LSHIFT), 'a');
    EXPECT_EQ(win32::CharacterOf('4', KMOD_NONE), '4');
    EXPECT_EQ(win32::CharacterOf(VK_ESCAPE, KMOD_NONE), '\x1b');
    EXPECT_EQ(win32::CharacterOf('A', KMOD_LCTRL), 0);
    EXPECT_EQ(win32::CharacterOf(VK_LEFT, KMOD_NONE), 0);
    EXPECT_EQ(win32::CharacterOf(VK_F1, KMOD_NONE), 0);
}

}  // namespace
