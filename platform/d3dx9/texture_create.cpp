// D3DXCreateTextureFromResourceExA and D3DXCreateTextureFromFileExA.
#include <span>

#include "d3dx9/d3dx9.h"
#include "d3dx9/file_io.h"
#include "d3dx9/guarded.h"
#include "d3dx9/texture_source.h"

namespace {

// The resource's bytes: a bitmap resource (the DIB without its file header),
// else raw data holding a picture file.
std::span<const std::uint8_t> FindPictureResource(HMODULE module, LPCSTR name) {
    // Bitmap resources take precedence when both types carry the name. Once a resource is found
    // the search is over: if it is empty or cannot be loaded, the other type is not tried.
    for (LPCSTR type : {RT_BITMAP, RT_RCDATA}) {
        HRSRC found = FindResourceA(module, name, type);
        if (found == nullptr) {
            continue;
        }
        HGLOBAL loaded = LoadResource(module, found);
        const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
        const DWORD size = SizeofResource(module, found);
        if (bytes == nullptr || size == 0) {
            return {};
        }
        // The span views the resource where it lies, without a copy, so the module has to stay
        // loaded while the bytes are in use.
        return {static_cast<const std::uint8_t*>(bytes), size};
    }
    return {};
}

HRESULT CreateFromBytes(IDirect3DDevice9* device, std::span<const std::uint8_t> bytes,
                        const d3dx::TextureRequest& request, D3DXIMAGE_INFO* sourceInfo,
                        IDirect3DTexture9** texture) {
    // Both entry points end here once they have their bytes. The decoded picture lives in this
    // function and is lent to the texture creation, which also receives the caller's `sourceInfo`.
    const auto picture = d3dx::DecodePicture(bytes);
    if (!picture) {
        return D3DXERR_INVALIDDATA;
    }
    return d3dx::CreateTextureFromPicture(device, *picture, request, sourceInfo, texture);
}

}  // namespace

HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* device, HMODULE module, LPCSTR resource, UINT width,
                                         UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                         D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* /*palette*/,
                                         IDirect3DTexture9** texture) {
    // Cleared ahead of the argument checks, so that an early failure also leaves the caller a null
    // texture.
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || texture == nullptr || resource == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const auto bytes = FindPictureResource(module, resource);
    // A missing resource and an empty one are reported alike, whereas a file that cannot be read
    // gives D3DERR_NOTAVAILABLE below.
    if (bytes.empty()) {
        return D3DXERR_INVALIDDATA;
    }
    const d3dx::TextureRequest request{width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey};
    // Capturing by reference is enough because Guarded runs the work before it returns.
    return d3dx::Guarded([&] { return CreateFromBytes(device, bytes, request, sourceInfo, texture); });
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR fileName, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo,
                                     PALETTEENTRY* /*palette*/, IDirect3DTexture9** texture) {
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || texture == nullptr || fileName == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const d3dx::TextureRequest request{width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey};
    return d3dx::Guarded([&] {
        // Read inside the guard, as the growing byte vector can run out of memory. An empty file
        // counts as read and is left for DecodePicture to judge.
        const auto bytes = d3dx::ReadWholeFile(fileName);
        if (!bytes) {
            return D3DERR_NOTAVAILABLE;
        }
        return CreateFromBytes(device, *bytes, request, sourceInfo, texture);
    });
}
