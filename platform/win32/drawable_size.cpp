// The size a window really has on screen. SDL records the size it asked for:
// after a switch to fullscreen that no window manager carried out, it holds
// the desktop's size while the X window keeps its old one. The X server knows.
#include <SDL.h>
#include <SDL_syswm.h>

#include "win32/window_system.h"

namespace win32 {

bool DrawableSize(SDL_Window* window, int& width, int& height) {
    if (window == nullptr) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) != 0) {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return width > 0 && height > 0;
        }
    }
#endif
    SDL_GetWindowSize(window, &width, &height);
    return width > 0 && height > 0;
}

PicturePlace CentredPlace(int drawableWidth, int drawableHeight, int width, int height) {
    // Halves round down on both devices alike, also where the picture is the larger.
    auto half = [](int room) { return room >= 0 ? room / 2 : -((1 - room) / 2); };
    return {half(drawableWidth - width), half(drawableHeight - height)};
}

}  // namespace win32
