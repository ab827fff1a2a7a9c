#include <cstdio>

#include "app/serrivue.h"
#include "d3dx9/d3dx9.h"
#include "scene/textures.h"

namespace {

constexpr UINT TestPictureId = 101;
constexpr D3DCOLOR OpaqueBlackKey = 0xFF000000;

HRESULT CreateTextureFromTestPicture(IDirect3DTexture9** texture) {
    const UINT mipLevels = g_mipmapping != 0 ? 0 : 1;
    *texture = nullptr;
    return D3DXCreateTextureFromResourceExA(g_device, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TestPictureId),
                                            D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0, D3DFMT_UNKNOWN,
                                            D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE,
                                            OpaqueBlackKey, nullptr, nullptr, texture);
}

}  // namespace

HRESULT LoadTextures() {
    g_colouredMipsShown = false;
    if (g_tubeTexture != nullptr) {
        g_tubeTexture->Release();
        g_tubeTexture = nullptr;
    }
    if (FAILED(CreateTextureFromTestPicture(&g_tubeTexture))) {
        g_tubeTexture = nullptr;
        return E_FAIL;
    }

    if (g_spareTexture != nullptr) {
        g_spareTexture->Release();
        g_spareTexture = nullptr;
    }
    if (FAILED(CreateTextureFromTestPicture(&g_spareTexture))) {
        g_spareTexture = nullptr;
        return E_FAIL;
    }

    // A twin that cannot be made is not worth stopping for: the plain texture
    // is there, and the C key then shows whatever g_spareTexture holds. The
    // user learns it once, not at every reload.
    static bool twinMissingSaid = false;
    if (FAILED(MakeColouredMipTwin()) && !twinMissingSaid) {
        twinMissingSaid = true;
        std::fprintf(stderr,
                     "serrivue: cannot make the texture with coloured mip levels (is the temporary folder "
                     "writable?); key C shows no coloured levels\n");
    }
    return S_OK;
}
