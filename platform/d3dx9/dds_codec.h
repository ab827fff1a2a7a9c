// DirectDraw Surface files holding an uncompressed 2D texture with all of its
// mip levels, in the pixel layout the texture has in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "d3d9/d3d9.h"

namespace d3dx {

struct DdsLevel {
    UINT width;
    UINT height;
    std::vector<std::uint8_t> bytes;  // rows of width * ConvertedPixelBytes(format) bytes, top row first
};

struct DdsTexture {
    D3DFORMAT format;
    std::vector<DdsLevel> levels;  // level 0 first, each half the size of the one before
};

bool LooksLikeDds(std::span<const std::uint8_t> data);

// nullopt for a damaged or truncated file, a format this layer cannot convert,
// or a cube map or volume.
std::optional<DdsTexture> DecodeDds(std::span<const std::uint8_t> data);

// The complete file; nullopt when the format has no DDS description here or
// the levels do not form a chain.
std::optional<std::vector<std::uint8_t>> EncodeDds(const DdsTexture& texture);

// Size of level `level` of a chain whose level 0 has this size.
UINT LevelSize(UINT size, UINT level);
// Levels of a complete chain down to 1 x 1.
UINT FullChainLength(UINT width, UINT height);

}  // namespace d3dx
