// Window classes and windows: each window is a hidden SDL window whose outer
// size is the size asked for; its procedure is called directly.
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "win32/stall_guard.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace {

std::map<std::string, WNDPROC> classes;
std::set<HWND> liveWindows;
HWND__ desktopWindow;

WNDPROC ProcedureOfClass(LPCSTR className) {
    if (className == nullptr || IS_INTRESOURCE(className)) return nullptr;
    auto found = classes.find(className);
    return found == classes.end() ? nullptr : found->second;
}

// With a window manager the frame takes part of the outer size; SDL sizes the
// client area, so shrink it by whatever frame the window system reports.
void FitOuterSize(SDL_Window* window, int outerWidth, int outerHeight) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
    int width = outerWidth - left - right;
    int height = outerHeight - top - bottom;
    if (width > 0 && height > 0 && (left | right | top | bottom) != 0) SDL_SetWindowSize(window, width, height);
}

}  // namespace

namespace win32 {

bool IsLiveWindow(HWND window) { return window != nullptr && liveWindows.count(window) != 0; }

SDL_Window* AnyLiveSdlWindow() { return liveWindows.empty() ? nullptr : (*liveWindows.begin())->sdlWindow; }

SDL_Window* SdlWindowOf(HWND window) { return IsLiveWindow(window) ? window->sdlWindow : nullptr; }

bool SetInputEnabled(HWND window, bool enabled) {
    if (!IsLiveWindow(window)) return false;
    bool wasEnabled = window->inputEnabled;
    window->inputEnabled = enabled;
    return wasEnabled;
}

bool SetFullscreen(HWND window, bool fullscreen) {
    if (!IsLiveWindow(window)) return false;
    if (fullscreen == window->fullscreen) return true;
    if (fullscreen) SDL_GetWindowSize(window->sdlWindow, &window->windowedWidth, &window->windowedHeight);
    Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (SDL_SetWindowFullscreen(window->sdlWindow, flags) != 0) return false;
    window->fullscreen = fullscreen;
    // Without a window manager (and on the offscreen driver) nobody restores
    // the windowed size; ask for it, so the client area is right at once.
    if (!fullscreen) SDL_SetWindowSize(window->sdlWindow, window->windowedWidth, window->windowedHeight);
    // Let SDL take in the new size before anyone asks for the client area or
    // the window surface; the events stay queued for PeekMessageA.
    SDL_PumpEvents();
    return true;
}

}  // namespace win32

WORD RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName))
        return 0;
    auto [entry, added] = classes.emplace(windowClass->lpszClassName, windowClass->lpfnWndProc);
    if (!added) return 0;
    // An atom only has to be non-zero and distinct per class.
    return static_cast<WORD>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (className == nullptr || IS_INTRESOURCE(className)) return FALSE;
    return classes.erase(className) != 0 ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return &desktopWindow; }

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    WNDPROC procedure = ProcedureOfClass(className);
    if (procedure == nullptr || width <= 0 || height <= 0) return nullptr;
    if (!win32::EnsureVideo()) return nullptr;

    const char* title = windowName != nullptr ? windowName : "";
    Uint32 flags = SDL_WINDOW_HIDDEN | ((style & WS_POPUP) != 0 ? SDL_WINDOW_BORDERLESS : 0);
    // An OpenGL-capable window lets the adapter device render into it later;
    // without GL the window still serves the software device.
    win32::StallGuard guard("cannot create the window: the display does not answer");
    SDL_Window* sdlWindow = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (sdlWindow == nullptr) sdlWindow = SDL_CreateWindow(title, x, y, width, height, flags);
    if (sdlWindow == nullptr) return nullptr;
    FitOuterSize(sdlWindow, width, height);

    auto window = new HWND__;
    window->sdlWindow = sdlWindow;
    window->procedure = procedure;
    window->className = className;
    liveWindows.insert(window);
    SDL_SetWindowData(sdlWindow, win32::kWindowDataName, window);

    if (SendMessageA(window, WM_NCCREATE, 0, 0) == 0 || SendMessageA(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOWDEFAULT);
    return window;
}

BOOL DestroyWindow(HWND window) {
    if (!win32::IsLiveWindow(window)) return FALSE;
    SendMessageA(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed the window itself meanwhile.
    if (!win32::IsLiveWindow(window)) return TRUE;
    liveWindows.erase(window);
    SDL_DestroyWindow(window->sdlWindow);
    delete window;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    if (!win32::IsLiveWindow(window)) return FALSE;
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    if (show == window->visible) return wasVisible;
    SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!win32::IsLiveWindow(window)) return wasVisible;
    window->visible = show;
    if (show) {
        // SDL waits until the window system has mapped the window.
        win32::StallGuard guard("cannot show the window: the display does not map it");
        SDL_ShowWindow(window->sdlWindow);
        SDL_RaiseWindow(window->sdlWindow);
    } else {
        SDL_HideWindow(window->sdlWindow);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) { return win32::IsLiveWindow(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) { return win32::IsLiveWindow(window) && window->visible ? TRUE : FALSE; }

BOOL GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    int width = 0, height = 0;
    if (window == &desktopWindow) {
        SDL_DisplayMode mode;
        if (!win32::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return FALSE;
        width = mode.w;
        height = mode.h;
    } else {
        if (!win32::IsLiveWindow(window)) return FALSE;
        SDL_GetWindowSize(window->sdlWindow, &width, &height);
    }
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!win32::IsLiveWindow(window)) return 0;
    return window->procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETICON: {
        if (!win32::IsLiveWindow(window)) return 0;
        auto icon = reinterpret_cast<HICON>(lParam);
        HICON& slot = wParam == ICON_BIG ? window->bigIcon : window->smallIcon;
        HICON previous = slot;
        slot = icon;
        // SDL windows carry one icon; the big one wins when both are set.
        HICON shown = window->bigIcon != nullptr ? window->bigIcon : window->smallIcon;
        if (shown != nullptr && shown->image != nullptr) SDL_SetWindowIcon(window->sdlWindow, shown->image);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}
