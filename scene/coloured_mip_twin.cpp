#include "app/serrivue.h"
#include "d3dx9/d3dx9.h"
#include "scene/textures.h"

namespace {

// Writes the colour of mip level `level` into the blue, green and red bytes of
// every 32-bit pixel, leaving each alpha byte as the 32-bit reload made it.
HRESULT FillLevelWithColour(IDirect3DSurface9* surface, UINT level) {
    // Bytes of an A8R8G8B8 pixel in memory: blue, green, red, alpha.
    static constexpr BYTE Colours[3][3] = {
        {255, 0, 0},  // level % 3 == 0: blue
        {0, 255, 0},  // level % 3 == 1: green
        {0, 0, 255},  // level % 3 == 2: red
    };
    const BYTE* colour = Colours[level % 3];

    D3DSURFACE_DESC desc;
    HRESULT result = surface->GetDesc(&desc);
    if (FAILED(result)) {
        return result;
    }
    D3DLOCKED_RECT locked;
    result = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(result)) {
        return result;
    }
    // Whole rows, padding included: the pitch decides, not the width.
    const UINT pixelsPerRow = static_cast<UINT>(locked.Pitch) / 4;
    for (UINT y = 0; y < desc.Height; ++y) {
        BYTE* pixel = static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        for (UINT x = 0; x < pixelsPerRow; ++x, pixel += 4) {
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
        }
    }
    return surface->UnlockRect();
}

HRESULT LoadTwinFile(const char* file, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool, IDirect3DTexture9** texture) {
    *texture = nullptr;
    const HRESULT result =
        D3DXCreateTextureFromFileExA(g_device, file, width, height, levels, usage, format, pool, D3DX_DEFAULT,
                                     D3DX_DEFAULT, 0, nullptr, nullptr, texture);
    if (FAILED(result)) {
        *texture = nullptr;
    }
    return result;
}

HRESULT ColourLevels(IDirect3DTexture9* texture) {
    const DWORD levelCount = texture->GetLevelCount();
    for (UINT level = 1; level < levelCount; ++level) {
        IDirect3DSurface9* surface = nullptr;
        HRESULT result = texture->GetSurfaceLevel(level, &surface);
        if (FAILED(result)) {
            return result;
        }
        result = FillLevelWithColour(surface, level);
        surface->Release();
        if (FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

// The file round trip rewrites every level as 32-bit ARGB whatever the plain
// texture's format, so the colours can be written byte by byte, and the second
// load converts the result back to the plain texture's format.
HRESULT RoundTripThroughFile(const char* file, const D3DSURFACE_DESC& kept, UINT levelCount) {
    HRESULT result = D3DXSaveTextureToFileA(file, D3DXIFF_DDS, g_spareTexture, nullptr);
    if (FAILED(result)) {
        return result;
    }
    g_spareTexture->Release();
    g_spareTexture = nullptr;

    IDirect3DTexture9* argb = nullptr;
    result = LoadTwinFile(file, kept.Width, kept.Height, levelCount, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &argb);
    if (FAILED(result)) {
        return result;
    }
    result = ColourLevels(argb);
    if (SUCCEEDED(result)) {
        result = D3DXSaveTextureToFileA(file, D3DXIFF_DDS, argb, nullptr);
    }
    argb->Release();
    if (FAILED(result)) {
        return result;
    }
    return LoadTwinFile(file, kept.Width, kept.Height, levelCount, kept.Usage, kept.Format, kept.Pool,
                        &g_spareTexture);
}

}  // namespace

HRESULT MakeColouredMipTwin() {
    const DWORD levelCount = g_spareTexture->GetLevelCount();
    if (levelCount == 1) {
        return S_OK;
    }
    D3DSURFACE_DESC kept;
    HRESULT result = g_spareTexture->GetLevelDesc(0, &kept);
    if (FAILED(result)) {
        return result;
    }
    // A private file in the temporary folder, never a fixed name in the
    // working directory, where it could replace and then delete a user's file.
    char file[4096];
    if (!CreatePrivateTemporaryFile(file, sizeof file)) {
        return E_FAIL;
    }
    result = RoundTripThroughFile(file, kept, levelCount);
    DeleteFileA(file);
    return result;
}
