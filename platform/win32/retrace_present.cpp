// Showing a finished picture through an SDL renderer that waits for the
// display's vertical retrace at each present. SDL's window surface cannot
// wait (on X11 it is a plain image put); a GL renderer's swap can. The
// picture stays 1:1, centred, never scaled or filtered, exactly where
// PresentPixels puts it.
#include <SDL.h>

#include <cstdio>

#include "testhooks/testhooks.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace win32 {

bool DisplayHasRetrace(HWND window) {
    if (!IsLiveWindow(window)) return false;
    if (testhooks::DisplayRetracePretended()) return true;
    // Xvfb and the offscreen driver report no refresh rate: there is nothing to wait for.
    const int display = SDL_GetWindowDisplayIndex(window->sdlWindow);
    SDL_DisplayMode mode;
    return display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
}

RetracePresenter::RetracePresenter(HWND window) : window_(window) {
    if (!IsLiveWindow(window)) return;
    // Only an accelerated renderer swaps in step with the display.
    renderer_ = SDL_CreateRenderer(window->sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0)
        return;
    static bool told = false;
    if (!told) {
        std::fprintf(stderr, "serrivue warning: the display driver does not wait for the retrace here (%s); "
                             "pictures are shown unsynchronised\n",
                     renderer_ == nullptr ? SDL_GetError() : "no vsync");
        told = true;
    }
    Release();
}

RetracePresenter::~RetracePresenter() { Release(); }

void RetracePresenter::Release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

bool RetracePresenter::Lock(UINT width, UINT height, WindowPixels& out) {
    if (renderer_ == nullptr || !IsLiveWindow(window_) || width == 0 || height == 0) return false;
    if (texture_ == nullptr || width != width_ || height != height_) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     static_cast<int>(width), static_cast<int>(height));
        if (texture_ == nullptr) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        width_ = width;
        height_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0 || pitch % 4 != 0) return false;
    out = {static_cast<std::uint32_t*>(pixels), static_cast<UINT>(pitch / 4)};
    return true;
}

bool RetracePresenter::Show() {
    if (renderer_ == nullptr || texture_ == nullptr || !IsLiveWindow(window_)) return false;
    SDL_UnlockTexture(texture_);
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return false;
    int drawableWidth = outputWidth, drawableHeight = outputHeight;
    DrawableSize(window_->sdlWindow, drawableWidth, drawableHeight);
    const int w = static_cast<int>(width_), h = static_cast<int>(height_);
    const PicturePlace at = CentredPlace(drawableWidth, drawableHeight, w, h);
    // The renderer counts rows down from the top of the size SDL recorded,
    // which GL places at the bottom of the real drawable: where the two
    // differ (a fullscreen switch no window manager carried out) the rows
    // move by the difference.
    const SDL_Rect place{at.left, at.top + outputHeight - drawableHeight, w, h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &place) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace win32
