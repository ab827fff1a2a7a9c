// What the rest of the platform layer (the Direct3D devices) needs from the
// window system: the SDL window behind a window handle, fullscreen switching,
// and showing a finished picture. Not part of the Win32 API the program uses.
#pragma once

#include "common/wintypes.h"

struct SDL_Window;

namespace win32 {

// The SDL window of a handle made by CreateWindowExA, or null for anything else.
SDL_Window* SdlWindowOf(HWND window);

// Switches the window between its windowed size and a desktop-sized borderless
// window. Returns false when the window system refuses.
bool SetFullscreen(HWND window, bool fullscreen);

// Shows a finished X8R8G8B8 picture (top row first, pitch in pixels) in the
// window: 1:1 in windowed mode, centred at an integer scale in fullscreen mode,
// never filtered. Returns false when the window cannot show it.
bool PresentPixels(HWND window, const std::uint32_t* pixels, UINT width, UINT height, UINT pitchInPixels);

// The window's own X8R8G8B8 pixels, when a picture of width x height is shown
// there one to one (windowed, same size, same pixel layout): the caller may
// write them from any thread and then calls ShowWindowPixels. False when the
// picture must go through PresentPixels instead. Both are called from the
// window's thread.
struct WindowPixels {
    std::uint32_t* pixels;
    UINT pitchInPixels;
};
bool GetWindowPixels(HWND window, UINT width, UINT height, WindowPixels& out);
bool ShowWindowPixels(HWND window);

}  // namespace win32
