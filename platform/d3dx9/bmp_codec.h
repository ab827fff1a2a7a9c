// Windows BMP pictures: decoding of 24- and 32-bit uncompressed pictures, with
// or without the file header (a bitmap resource is the bare DIB), and
// encoding as a 24-bit bottom-up file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "d3dx9/image.h"

namespace d3dx {

struct DecodedBmp {
    Image image;
    UINT bitsPerPixel;  // 24 or 32
    bool hasAlpha;      // a 32-bit picture whose header names an alpha mask
};

// True when the bytes start like a BMP file ("BM") or a bare DIB (a known
// info-header size).
bool LooksLikeBmp(std::span<const std::uint8_t> data);

// Decodes a BMP file or a bare DIB; nullopt for anything damaged, truncated or
// in a layout this decoder does not read.
std::optional<DecodedBmp> DecodeBmp(std::span<const std::uint8_t> data);

// A complete 24-bit bottom-up BMP file of the picture (alpha is dropped).
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

}  // namespace d3dx
