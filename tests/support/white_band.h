// A white band over columns x < 5.0 of a black target, as two triangles of
// pre-transformed vertices: pixel 5 spans 4.5 to 5.5, so the band's right
// edge halves it and runs through its centre.
#pragma once

#include "d3d9/d3d9.h"

namespace testsupport {

// Clears the target black and draws the band; false when a step fails.
bool DrawWhiteBand(IDirect3DDevice9* device);

}  // namespace testsupport
