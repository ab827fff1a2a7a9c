// Showing a finished picture in a window through SDL's window surface, which
// works on X11 and on the offscreen driver alike.
#include <SDL.h>

#include <string>

#include "win32/display_connection.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace win32 {

bool PresentPixels(HWND window, const std::uint32_t* pixels, UINT width, UINT height, UINT pitchInPixels) {
    if (!IsLiveWindow(window) || pixels == nullptr || width == 0 || height == 0 || pitchInPixels < width)
        return false;
    SDL_ClearError();
    SDL_Surface* target = SDL_GetWindowSurface(window->sdlWindow);
    // Every picture would be lost without a word, frame after frame.
    if (target == nullptr) EndForWindowSystem(WithSdlReason("the window has no surface to show the pictures in"));
    // The surface has the size SDL asked for; the window shows the part of it
    // that its real drawable covers, so the picture goes by the drawable.
    int drawableWidth = 0, drawableHeight = 0;
    if (!DrawableSize(window->sdlWindow, drawableWidth, drawableHeight)) {
        drawableWidth = target->w;
        drawableHeight = target->h;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const PicturePlace at = CentredPlace(drawableWidth, drawableHeight, w, h);
    SDL_Rect place{at.left, at.top, w, h};

    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), w, h, 32,
                                                              static_cast<int>(pitchInPixels * 4),
                                                              SDL_PIXELFORMAT_RGB888);
    if (picture == nullptr) return false;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    const bool covers = place.x <= 0 && place.y <= 0 && place.x + w >= target->w && place.y + h >= target->h;
    if (!covers) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    // The blit clips what lies outside the surface, on any side.
    int result = SDL_BlitSurface(picture, nullptr, target, &place);
    SDL_FreeSurface(picture);
    if (result != 0) return false;
    return SDL_UpdateWindowSurface(window->sdlWindow) == 0;
}

bool GetWindowPixels(HWND window, UINT width, UINT height, WindowPixels& out) {
    if (!IsLiveWindow(window) || window->fullscreen) return false;
    SDL_Surface* target = SDL_GetWindowSurface(window->sdlWindow);
    if (target == nullptr || target->w != static_cast<int>(width) || target->h != static_cast<int>(height)) return false;
    // Only where the picture fills the real drawable exactly does it go there unmoved.
    int drawableWidth = 0, drawableHeight = 0;
    if (!DrawableSize(window->sdlWindow, drawableWidth, drawableHeight) || drawableWidth != target->w ||
        drawableHeight != target->h)
        return false;
    // The same bytes as X8R8G8B8, reachable without locking.
    if (target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target) || target->pitch % 4 != 0) return false;
    out = {static_cast<std::uint32_t*>(target->pixels), static_cast<UINT>(target->pitch / 4)};
    return true;
}

bool ShowWindowPixels(HWND window) {
    return IsLiveWindow(window) && SDL_UpdateWindowSurface(window->sdlWindow) == 0;
}

}  // namespace win32
