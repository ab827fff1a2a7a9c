// The pixel formats the runtime stores, and how their rows are laid out.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/d3d9.h"

namespace d3d9 {

// Bytes of one texel of a format the runtime stores in textures and surfaces;
// 0 for a format it cannot store. D3DX converts more formats than the runtime
// stores (see d3dx::ConvertedPixelBytes, which answers for files).
UINT StoredTexelBytes(D3DFORMAT format);
// Formats a texture or an offscreen plain surface can have.
bool IsTextureFormat(D3DFORMAT format);
// Formats a back buffer can have.
bool IsBackBufferFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);

// Bytes from one row to the next: rows start on 4-byte boundaries, so a row of
// a 3- or 2-byte format may end in padding.
UINT RowPitch(D3DFORMAT format, UINT width);
// Levels of a complete mip chain down to 1 x 1.
UINT FullMipCount(UINT width, UINT height);

// A rectangle of texels in one format that the runtime owns: a texture level
// or an offscreen plain surface.
struct PixelBlock {
    PixelBlock(D3DFORMAT format, UINT width, UINT height);

    D3DFORMAT format;
    UINT width;
    UINT height;
    UINT pitch;
    std::uint8_t* bits() { return bytes.data(); }
    std::uint64_t size() const { return bytes.size(); }

private:
    std::vector<std::uint8_t> bytes;
};

}  // namespace d3d9
