// The BMP decoder on any bytes: a picture or nullopt, never a fault. What it
// decodes must have the size it claims.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "d3dx9/bmp_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    d3dx::LooksLikeBmp(bytes);
    const auto bmp = d3dx::DecodeBmp(bytes);
    if (bmp && bmp->image.pixels.size() != std::size_t{bmp->image.width} * bmp->image.height) std::abort();
    return 0;
}
