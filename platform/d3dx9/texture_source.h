// Pictures as they come from a file or resource, before they become textures:
// a BMP picture, or a DDS texture with the levels it stores.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "d3dx9/d3dx9.h"
#include "d3dx9/image.h"
#include "d3dx9/resample.h"

namespace d3dx {

struct SourcePicture {
    std::vector<Image> levels;  // level 0 first; a BMP has one, a DDS those it stores
    D3DFORMAT format;           // the stored pixel format
    bool hasAlpha;
    D3DXIMAGE_FILEFORMAT fileFormat;
};

// Decodes a BMP file, a bare DIB or a DDS file, told apart by their content.
std::optional<SourcePicture> DecodePicture(std::span<const std::uint8_t> data);

// What the caller asked for; D3DX_DEFAULT (or 0 for sizes and levels) leaves
// the choice to the picture.
struct TextureRequest {
    UINT width;
    UINT height;
    UINT mipLevels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    DWORD filter;
    DWORD mipFilter;
    D3DCOLOR colourKey;
};

// The texture's format for the request: an explicit format stays; for
// D3DFMT_UNKNOWN a DDS keeps its own format and a picture gets 32-bit ARGB,
// with alpha when it has alpha or a colour key will make some of it transparent.
D3DFORMAT ChooseFormat(const SourcePicture& picture, const TextureRequest& request);

// The size of level 0 and the number of levels that the request makes of the
// picture; nullopt for an unknown filter or a picture without levels.
struct Chain {
    UINT width;
    UINT height;
    UINT levelCount;
};
std::optional<Chain> ChainOf(const SourcePicture& picture, const TextureRequest& request);

// The pixels of every level of the texture the request describes: level 0 the
// picture resized with the filter, each further level a level stored in the
// picture or else made from the level above with the mip filter. The colour key
// is applied to the picture's stored levels first. nullopt for an unknown filter.
std::optional<std::vector<Image>> BuildLevels(const SourcePicture& picture, const TextureRequest& request);

// Creates the texture on the device and fills every level in its real format.
HRESULT CreateTextureFromPicture(IDirect3DDevice9* device, const SourcePicture& picture,
                                 const TextureRequest& request, D3DXIMAGE_INFO* sourceInfo,
                                 IDirect3DTexture9** texture);

}  // namespace d3dx
