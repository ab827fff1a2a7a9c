// One frame as the idle pass draws it, with the back buffer resolved into
// system memory instead of shown: what a device costs without the window system.
#pragma once

#include "app/headless.h"

inline void DrawFrameAndReadBack(IDirect3DSurface9* copy) {
    BuildGeometry(0.0);
    DrawFrame(true);
    ResolveBackBuffer(g_device, copy);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
