// What the rest of the platform layer (the Direct3D devices) needs from the
// window system: the SDL window behind a window handle, fullscreen switching,
// and showing a finished picture. Not part of the Win32 API the program uses.
#pragma once

#include "common/wintypes.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace win32 {

// The SDL window of a handle made by CreateWindowExA, or null for anything else.
SDL_Window* SdlWindowOf(HWND window);

// Switches the window between its windowed size and a desktop-sized borderless
// window. Returns false when the window system refuses.
bool SetFullscreen(HWND window, bool fullscreen);

// The window's drawable size in pixels as the window system has it now, which
// need not be the size last asked for (a fullscreen switch no window manager
// carried out). False when the window has no size.
bool DrawableSize(SDL_Window* window, int& width, int& height);

// Where a picture's top-left pixel goes in a drawable: centred, 1:1. Both
// devices place their pictures by it, in windowed and fullscreen mode alike.
struct PicturePlace {
    int left;
    int top;
};
PicturePlace CentredPlace(int drawableWidth, int drawableHeight, int width, int height);

// Shows a finished X8R8G8B8 picture (top row first, pitch in pixels) in the
// window, centred in its drawable at 1:1, never scaled or filtered; the rest
// of the drawable is black. Returns false when the window cannot show it.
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

// True when the window's display has a vertical retrace to wait for. Xvfb
// and the offscreen driver have none: nothing need wait there.
bool DisplayHasRetrace(HWND window);

// Shows pictures in a window in step with its display's vertical retrace,
// placed as PresentPixels places them. It owns an SDL renderer on the window
// for its life, so the window's surface (GetWindowPixels, PresentPixels) must
// not be used meanwhile. Ready() is false where no renderer there can wait
// for the retrace (said once on standard error): the caller shows its
// pictures through the window surface instead.
class RetracePresenter {
public:
    explicit RetracePresenter(HWND window);
    ~RetracePresenter();
    RetracePresenter(const RetracePresenter&) = delete;
    RetracePresenter& operator=(const RetracePresenter&) = delete;

    bool Ready() const { return renderer_ != nullptr; }
    HWND Window() const { return window_; }
    // Pixels for a width x height X8R8G8B8 picture, writable from any thread
    // until Show, which is called from the window's thread.
    bool Lock(UINT width, UINT height, WindowPixels& out);
    // Shows what was written since Lock and waits for the retrace.
    bool Show();

private:
    void Release();

    HWND window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;
};

}  // namespace win32
