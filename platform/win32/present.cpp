// Showing a finished picture in a window through SDL's window surface, which
// works on X11 and on the offscreen driver alike.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace win32 {

namespace {

// Every pixel becomes an exact scale x scale block. (SDL's own stretcher steps
// in truncated fixed point, which shifts block edges by a pixel.)
std::vector<std::uint32_t> ScaleUp(const std::uint32_t* pixels, UINT width, UINT height, UINT pitchInPixels,
                                   int scale) {
    std::size_t scaledWidth = std::size_t(width) * scale;
    std::vector<std::uint32_t> scaled(scaledWidth * height * scale);
    for (UINT y = 0; y < height; ++y) {
        std::uint32_t* row = scaled.data() + std::size_t(y) * scale * scaledWidth;
        for (UINT x = 0; x < width; ++x)
            std::fill_n(row + std::size_t(x) * scale, scale, pixels[std::size_t(y) * pitchInPixels + x]);
        for (int copy = 1; copy < scale; ++copy) std::copy_n(row, scaledWidth, row + copy * scaledWidth);
    }
    return scaled;
}

}  // namespace

bool PresentPixels(HWND window, const std::uint32_t* pixels, UINT width, UINT height, UINT pitchInPixels) {
    if (!IsLiveWindow(window) || pixels == nullptr || width == 0 || height == 0 || pitchInPixels < width)
        return false;
    SDL_Surface* target = SDL_GetWindowSurface(window->sdlWindow);
    if (target == nullptr) return false;

    int w = static_cast<int>(width);
    int h = static_cast<int>(height);
    int scale = 1;
    if (window->fullscreen) scale = std::max(1, std::min(target->w / w, target->h / h));
    std::vector<std::uint32_t> scaled;
    if (scale > 1) {
        scaled = ScaleUp(pixels, width, height, pitchInPixels, scale);
        pixels = scaled.data();
        w *= scale;
        h *= scale;
        pitchInPixels = static_cast<UINT>(w);
    }
    SDL_Rect place{0, 0, w, h};
    if (window->fullscreen) place = SDL_Rect{(target->w - w) / 2, (target->h - h) / 2, w, h};

    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), w, h, 32,
                                                              static_cast<int>(pitchInPixels * 4),
                                                              SDL_PIXELFORMAT_RGB888);
    if (picture == nullptr) return false;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    bool covers = place.x <= 0 && place.y <= 0 && place.w >= target->w && place.h >= target->h;
    if (!covers) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    int result = SDL_BlitSurface(picture, nullptr, target, &place);
    SDL_FreeSurface(picture);
    if (result != 0) return false;
    return SDL_UpdateWindowSurface(window->sdlWindow) == 0;
}

bool GetWindowPixels(HWND window, UINT width, UINT height, WindowPixels& out) {
    if (!IsLiveWindow(window) || window->fullscreen) return false;
    SDL_Surface* target = SDL_GetWindowSurface(window->sdlWindow);
    if (target == nullptr || target->w != static_cast<int>(width) || target->h != static_cast<int>(height)) return false;
    // The same bytes as X8R8G8B8, reachable without locking.
    if (target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target) || target->pitch % 4 != 0) return false;
    out = {static_cast<std::uint32_t*>(target->pixels), static_cast<UINT>(target->pitch / 4)};
    return true;
}

bool ShowWindowPixels(HWND window) {
    return IsLiveWindow(window) && SDL_UpdateWindowSurface(window->sdlWindow) == 0;
}

}  // namespace win32
