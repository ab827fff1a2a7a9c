// Shows the finished back buffer in the window's own framebuffer and swaps:
// centred in the window's real drawable at 1:1, never scaled or filtered,
// placed exactly as the reference device places its pictures.
#pragma once

#include <SDL.h>

#include "d3d9/hal/gl_functions.h"
#include "d3d9/hal/render_targets.h"

namespace d3d9::hal {

void ShowInWindow(const GlFunctions& gl, SDL_Window* window, RenderTargets& targets);

}  // namespace d3d9::hal
