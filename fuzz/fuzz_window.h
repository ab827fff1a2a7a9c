// A hidden window with a reference device for the fuzz targets that need one,
// made once per process on SDL's offscreen driver.
#pragma once

#include "d3d9/d3d9.h"

namespace fuzzing {

// The window; null when there is no video.
HWND Window();
// A new reference device on the window, windowed, 64 x 48, with a 24-bit depth
// buffer; null when it cannot be made. The caller releases it.
IDirect3DDevice9* CreateReferenceDevice();

}  // namespace fuzzing
