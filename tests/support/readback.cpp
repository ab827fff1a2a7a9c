#include "tests/support/readback.h"

#include <cstring>

namespace testsupport {

Image ReadBackBuffer(IDirect3DDevice9* device) {
    Image image;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return image;
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(backBuffer->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                      &copy, nullptr))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(device->GetRenderTargetData(backBuffer, copy)) &&
            SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            image.width = desc.Width;
            image.height = desc.Height;
            image.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
            for (UINT y = 0; y < desc.Height; ++y) {
                const auto* row =
                    static_cast<const std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
                std::memcpy(&image.pixels[static_cast<size_t>(y) * desc.Width], row, desc.Width * 4u);
            }
            for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFFu;
            copy->UnlockRect();
        }
        copy->Release();
    }
    backBuffer->Release();
    return image;
}

}  // namespace testsupport
