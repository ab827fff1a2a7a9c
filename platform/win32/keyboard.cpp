/*
 * Turns the fields of an SDL key event into the pieces of a Windows key message, each function
 * being a pure mapping with no state kept between calls. VirtualKeyOf decides keypad keys by
 * scancode and Num Lock, and the rest by keycode; KeyMessageOf builds on its result to choose
 * between plain and system messages. KeyParameterOf packs the lParam from the event alone.
 * CharacterOf works one step later, from a virtual key and the modifiers, so Num Lock has already
 * been settled by then.
 */
#include "win32/keyboard.h"

namespace {

// Codes the program does not name, kept here for the keypad without Num Lock.
constexpr WPARAM VK_CLEAR = 0x0C;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_NUMLOCK = 0x90;

WPARAM KeypadKey(SDL_Scancode scancode, bool numLock) {
    // Keypad digits in order 0-9 with what they mean without Num Lock.
    static constexpr WPARAM navigation[10] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT,
                                              VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
    int digit = -1;
    if (scancode == SDL_SCANCODE_KP_0) digit = 0;
    // SDL numbers keypad 1 to 9 in a row with 0 after 9, hence the separate test for 0. Keypad 7
    // gives 1 + 6 = 7, so VK_NUMPAD7 with Num Lock and VK_HOME without.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) digit = 1 + (scancode - SDL_SCANCODE_KP_1);
    if (digit >= 0) return numLock ? VK_NUMPAD0 + digit : navigation[digit];
    switch (scancode) {
    case SDL_SCANCODE_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    default: return 0;
    }
}

// Relies on SDL's scancodes from keypad divide to keypad period being contiguous; KeypadKey has an
// answer for each key in that range.
bool IsKeypad(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
}

}  // namespace

namespace win32 {

WPARAM VirtualKeyOf(const SDL_Keysym& key) {
    // Must come first: SDL gives keypad keys keycodes of their own, which none of the cases below
    // match.
    if (IsKeypad(key.scancode)) return KeypadKey(key.scancode, (key.mod & KMOD_NUM) != 0);
    SDL_Keycode sym = key.sym;
    // Letters and digits follow the keyboard layout, as Windows' codes do.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    // The range stops at F12 because SDL's codes for F13 and up do not follow on from it.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    switch (sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    // Left and right modifiers share one code, so the side is lost here.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    default: return 0;
    }
}

UINT KeyMessageOf(const SDL_Keysym& key, bool pressed) {
    WPARAM virtualKey = VirtualKeyOf(key);
    // Alt and F10 are tested by virtual key too, so their messages are system ones even when the
    // event's modifiers do not include Alt.
    bool system = (key.mod & KMOD_ALT) != 0 || virtualKey == VK_F10 || virtualKey == VK_MENU;
    if (system) return pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    return pressed ? WM_KEYDOWN : WM_KEYUP;
}

LPARAM KeyParameterOf(const SDL_Keysym& key, bool pressed, bool repeat) {
    LPARAM value = 1;                                  // repeat count
    value |= LPARAM(key.scancode & 0xFF) << 16;        // scan code
    // Bit 29 follows the modifiers only, so F10 without Alt is a system message with this bit
    // clear.
    if ((key.mod & KMOD_ALT) != 0) value |= LPARAM(1) << 29;
    // A first press of A, SDL scancode 4, gives 0x00040001; its release sets bits 30 and 31 as
    // well, giving 0xC0040001 in the low 32 bits.
    if (!pressed || repeat) value |= LPARAM(1) << 30;  // key was down before
    if (!pressed) value |= LPARAM(1) << 31;            // being released
    return value;
}

char CharacterOf(WPARAM virtualKey, Uint16 modifiers) {
    // Checked before everything else, so Ctrl also silences Return, Tab and Backspace.
    if ((modifiers & KMOD_CTRL) != 0) return 0;
    bool shift = (modifiers & KMOD_SHIFT) != 0;
    bool caps = (modifiers & KMOD_CAPS) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        char upper = static_cast<char>(virtualKey);
        // Shift and Caps Lock cancel each other: with both on, 'A' comes out as 'a'.
        return shift != caps ? upper : static_cast<char>(upper - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        // Indexed by digit, starting at 0, in the US layout's order: '2' picks '@'.
        static constexpr char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[virtualKey - '0'] : static_cast<char>(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    switch (virtualKey) {
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    default: return 0;
    }
}

}  // namespace win32
