// Showing a finished picture in a window through SDL's window surface, which
// works on X11 and on the offscreen driver alike.
#include <SDL.h>

#include <algorithm>

#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace win32 {

bool PresentPixels(HWND window, const std::uint32_t* pixels, UINT width, UINT height, UINT pitchInPixels) {
    if (!IsLiveWindow(window) || pixels == nullptr || width == 0 || height == 0 || pitchInPixels < width)
        return false;
    SDL_Surface* target = SDL_GetWindowSurface(window->sdlWindow);
    if (target == nullptr) return false;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), static_cast<int>(width), static_cast<int>(height), 32,
        static_cast<int>(pitchInPixels * 4), SDL_PIXELFORMAT_RGB888);
    if (picture == nullptr) return false;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);

    int w = static_cast<int>(width);
    int h = static_cast<int>(height);
    int scale = 1;
    if (window->fullscreen) scale = std::max(1, std::min(target->w / w, target->h / h));
    SDL_Rect place{(target->w - w * scale) / 2, (target->h - h * scale) / 2, w * scale, h * scale};
    if (!window->fullscreen) place.x = place.y = 0;

    bool covers = place.x <= 0 && place.y <= 0 && place.w >= target->w && place.h >= target->h;
    if (!covers) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    // SDL's scaled software blit picks the nearest source pixel; at an integer
    // scale every pixel becomes an exact square block.
    int result = scale == 1 ? SDL_BlitSurface(picture, nullptr, target, &place)
                            : SDL_BlitScaled(picture, nullptr, target, &place);
    SDL_FreeSurface(picture);
    if (result != 0) return false;
    return SDL_UpdateWindowSurface(window->sdlWindow) == 0;
}

}  // namespace win32
