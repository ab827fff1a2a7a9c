// The adapter device: Direct3D 9 fixed-function drawing carried out by OpenGL
// on a context of the program's window.
#pragma once

#include <memory>

#include "d3d9/backend.h"

struct SDL_Window;

namespace d3d9::hal {

// Null when the window has no GL or its GL is older than 3.3.
std::unique_ptr<DeviceBackend> CreateGlBackend(SDL_Window* window);
// The same on a hidden window of its own, for questions about the adapter
// (capabilities, sample counts) that come without a window.
std::unique_ptr<DeviceBackend> CreateGlBackendOnOwnWindow();

}  // namespace d3d9::hal
