// The platform layer's own records behind window and class handles, shared by
// the files of platform/win32. Not part of the Win32 API the program uses.
#pragma once

#include <string>

#include "win32/win32.h"

struct SDL_Surface;
struct SDL_Window;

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

}  // namespace win32
