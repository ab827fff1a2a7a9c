#include <cstdint>
#include <cstdio>

#include "app/serrivue.h"
#include "d3dx9/d3dx9.h"

void SaveScreenshot() {
    if (g_device == nullptr) {
        return;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    if (g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != S_OK) {
        return;
    }
    // The stamp is printed signed: after 2^31 ms of uptime it shows negative.
    std::snprintf(g_fileName, sizeof g_fileName, "pic_%d_%d.bmp", static_cast<std::int32_t>(g_sequenceStamp),
                  g_sequenceLength - g_picturesLeft);
    if (FAILED(D3DXSaveSurfaceToFileA(g_fileName, D3DXIFF_BMP, backBuffer, nullptr, nullptr))) {
        // The capture goes on either way; the user still learns which picture is missing.
        std::fprintf(stderr, "serrivue: could not write %s\n", g_fileName);
    }
    backBuffer->Release();
}
