// ShowCursor keeps Windows' display counter: the cursor shows while it is 0 or more.
#include <SDL.h>

#include "win32/window_registry.h"

namespace {

int displayCount = 0;

}  // namespace

int ShowCursor(BOOL show) {
    displayCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}
