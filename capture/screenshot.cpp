#include <cstdint>
#include <cstdio>

#include "app/serrivue.h"
#include "capture/capture.h"
#include "d3dx9/d3dx9.h"

namespace {

// The picture is written whole under a name of its own and then moved to its
// real name, which never replaces a file: the stamp counts milliseconds since
// boot, so a name comes up again after a restart, and an earlier picture must
// not be lost to it.
void SaveUnderNewName(IDirect3DSurface9* backBuffer) {
    char partName[sizeof g_fileName + 8];
    std::snprintf(partName, sizeof partName, "%s.part", g_fileName);
    if (FAILED(D3DXSaveSurfaceToFileA(partName, D3DXIFF_BMP, backBuffer, nullptr, nullptr))) {
        // The capture goes on either way; the user still learns which picture is missing.
        std::fprintf(stderr, "serrivue: could not write %s\n", g_fileName);
        return;
    }
    if (!MoveFileA(partName, g_fileName)) {
        const bool taken = GetLastError() == ERROR_ALREADY_EXISTS;
        DeleteFileA(partName);
        if (taken) {
            std::fprintf(stderr, "serrivue: %s exists already; not replaced\n", g_fileName);
        } else {
            std::fprintf(stderr, "serrivue: could not write %s\n", g_fileName);
        }
    }
}

}  // namespace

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
    SaveUnderNewName(backBuffer);
    backBuffer->Release();
}
