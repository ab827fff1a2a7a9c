// Conversion between the texture formats the D3DX layer reads and writes and
// 32-bit ARGB words.
#pragma once

#include <cstdint>

#include "d3d9/d3d9.h"

namespace d3dx {

// Bytes one pixel of a format this layer converts to and from ARGB takes in
// memory or a file; 0 for a format it cannot convert. Wider than what the
// runtime stores (d3d9::StoredTexelBytes): a file may hold X1R5G5B5 or
// A1R5G5B5, which are converted on their way to a texture.
UINT ConvertedPixelBytes(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);

// `count` pixels of `format` at `source` to ARGB words. Formats without alpha
// read as opaque.
void ReadPixels(D3DFORMAT format, const std::uint8_t* source, std::uint32_t* argb, UINT count);
// `count` ARGB words to pixels of `format` at `destination`, rounding each
// channel to the nearest representable value. Unused bits are written as ones.
void WritePixels(D3DFORMAT format, const std::uint32_t* argb, std::uint8_t* destination, UINT count);

}  // namespace d3dx
