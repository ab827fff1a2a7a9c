/*
 * Looks up each GL entry point by name through SDL, reports whether one was missing, and installs
 * the timing wrappers only over a complete table.
 */
#include "d3d9/hal/gl_functions.h"

#include <SDL.h>

#include "d3d9/hal/gl_call_timing.h"

namespace d3d9::hal {

bool GlFunctions::Load() {
    bool complete = true;
#define SERRIVUE_GL_LOAD(name)                                                          \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name));         \
    complete = complete && name != nullptr;
    SERRIVUE_GL_FUNCTIONS(SERRIVUE_GL_LOAD)
#undef SERRIVUE_GL_LOAD
    SwapWindow = SDL_GL_SwapWindow;
    if (complete && GlCallsTimed()) WrapWithTimers(*this);
    return complete;
}

}  // namespace d3d9::hal
