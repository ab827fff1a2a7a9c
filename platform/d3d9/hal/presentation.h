// Shows the finished back buffer in the window's own framebuffer and swaps:
// 1:1 at the top-left in windowed mode, centred at the largest integer scale
// that fits in fullscreen mode, never filtered.
#pragma once

#include <SDL.h>

#include "d3d9/hal/gl_functions.h"
#include "d3d9/hal/render_targets.h"

namespace d3d9::hal {

void ShowInWindow(const GlFunctions& gl, SDL_Window* window, RenderTargets& targets, bool windowed);

}  // namespace d3d9::hal
