// Turning SDL key events into Windows key messages. Not part of the Win32 API
// the program uses; the message queue and the tests use it.
#pragma once

#include <SDL.h>

#include "win32/win32.h"

namespace win32 {

// The virtual-key code of a key, or 0 for a key without one. Keypad digits
// give VK_NUMPAD0-9 with Num Lock on and the navigation codes without.
WPARAM VirtualKeyOf(const SDL_Keysym& key);

// The message an SDL key event becomes: WM_KEYDOWN/WM_KEYUP, or the system
// variants with Alt held, for Alt itself and for F10.
UINT KeyMessageOf(const SDL_Keysym& key, bool pressed);

// The lParam of a key message: repeat count 1, scan code, Alt context,
// previous key state and transition state.
LPARAM KeyParameterOf(const SDL_Keysym& key, bool pressed, bool repeat);

// The character that a key with the given modifiers types, or 0.
char CharacterOf(WPARAM virtualKey, Uint16 modifiers);

}  // namespace win32
