/*
 * Derives texel storage from a format's bytes per texel, where 0 marks a format that cannot be
 * stored.
 */
#include "d3d9/runtime/formats.h"

namespace d3d9 {

UINT StoredTexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_R5G6B5:
        return 2;
    default:
        return 0;
    }
}

bool IsTextureFormat(D3DFORMAT format) { return StoredTexelBytes(format) != 0; }

bool IsBackBufferFormat(D3DFORMAT format) { return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8; }

bool IsDepthFormat(D3DFORMAT format) { return format == D3DFMT_D16 || format == D3DFMT_D24X8; }

// Rounds up to a multiple of 4: five R8G8B8 texels take 15 bytes, so the pitch is 16.
UINT RowPitch(D3DFORMAT format, UINT width) { return (width * StoredTexelBytes(format) + 3u) & ~3u; }

UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    // The longer side decides: 5 x 3 halves to 2, then 1, giving 3 levels.
    for (UINT size = width > height ? width : height; size > 1; size /= 2) ++levels;
    return levels;
}

// The pitch member is declared before bytes, so it is already set when bytes is sized.
PixelBlock::PixelBlock(D3DFORMAT format_, UINT width_, UINT height_)
    : format(format_), width(width_), height(height_), pitch(RowPitch(format_, width_)),
      bytes(static_cast<size_t>(pitch) * height_) {}

}  // namespace d3d9
