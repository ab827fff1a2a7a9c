/*
 * Draws a fixed rectangle through the public device interface, from vertex buffer to draw call,
 * and leaves presenting and reading back to the caller. The render states it sets stay set on the
 * device.
 */
#include "tests/support/white_band.h"

#include <cstring>

namespace testsupport {

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

}  // namespace

bool DrawWhiteBand(IDirect3DDevice9* device) {
    // Pixel centres lie on whole coordinates, so without multisampling the top-left rule fills
    // columns 0 to 4 and rows 0 to 6; the edges at 5 and 7 are left out. Starting at -1 keeps the
    // other edges off the target.
    const ScreenVertex band[6] = {
        {-1, -1, 0.5f, 1, 0xFFFFFFFF}, {5, -1, 0.5f, 1, 0xFFFFFFFF}, {-1, 7, 0.5f, 1, 0xFFFFFFFF},
        {5, -1, 0.5f, 1, 0xFFFFFFFF},  {5, 7, 0.5f, 1, 0xFFFFFFFF},  {-1, 7, 0.5f, 1, 0xFFFFFFFF},
    };
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof band, 0, kScreenVertexFvf, D3DPOOL_MANAGED, &buffer, nullptr))) {
        return false;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0))) {
        buffer->Release();
        return false;
    }
    std::memcpy(data, band, sizeof band);
    buffer->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Stage 0 passes the vertex colour through, so a bound texture cannot tint the band.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device->SetFVF(kScreenVertexFvf);
    const bool drawn = SUCCEEDED(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    device->EndScene();
    buffer->Release();
    return drawn;
}

}  // namespace testsupport
