// The platform layer's own records behind window and class handles, shared by
// the files of platform/win32. Not part of the Win32 API the program uses.
#pragma once

#include <string>

#include "win32/win32.h"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

// An icon: its picture as an SDL surface, kept for the life of the process.
struct HICON__ {
    SDL_Surface* image = nullptr;
};

struct HWND__ {
    SDL_Window* sdlWindow = nullptr;
    WNDPROC procedure = nullptr;
    std::string className;
    HICON smallIcon = nullptr;
    HICON bigIcon = nullptr;
    bool visible = false;
    // False while a modal box owned by the window is open: its keys, clicks
    // and close requests are dropped, not queued.
    bool inputEnabled = true;
    bool fullscreen = false;
    int windowedWidth = 0;  // client size to return to from fullscreen
    int windowedHeight = 0;
};

namespace win32 {

// The name under which each SDL window keeps its handle (SDL_SetWindowData).
inline constexpr const char* kWindowDataName = "serrivue.hwnd";

// Starts SDL's video subsystem once; false when no display can be opened.
bool EnsureVideo();
// True while SDL runs a driver without a screen (offscreen, dummy).
bool IsHeadlessDriver();

// True for a handle made by CreateWindowExA that has not been destroyed yet.
bool IsLiveWindow(HWND window);
// The SDL window of any such handle, or null when there is none.
SDL_Window* AnyLiveSdlWindow();

// Turns the window's input on or off (a modal box disables its owner);
// returns whether it was on before.
bool SetInputEnabled(HWND window, bool enabled);

// Hands an SDL event that a modal loop took but does not handle itself to the
// message queue, as PeekMessageA would have.
void QueueEvent(const SDL_Event& event);

}  // namespace win32
