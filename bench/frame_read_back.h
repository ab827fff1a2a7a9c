// One frame as the idle pass draws it, with the back buffer resolved into
// system memory instead of shown: what a device costs without the window system.
#pragma once

#include "app/serrivue.h"

inline void DrawFrameAndReadBack(IDirect3DSurface9* copy) {
    BuildGeometry(0.0);
    RenderFrame();
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        g_device->GetRenderTargetData(backBuffer, copy);
        backBuffer->Release();
    }
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
