// The DDS decoder on any bytes, and the encoder on what it decodes: a texture
// that decodes must encode, and decode again to the same levels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "d3dx9/dds_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    d3dx::LooksLikeDds(bytes);
    const auto texture = d3dx::DecodeDds(bytes);
    if (!texture) return 0;
    const auto file = d3dx::EncodeDds(*texture);
    if (!file) std::abort();
    const auto again = d3dx::DecodeDds(*file);
    if (!again || again->format != texture->format || again->levels.size() != texture->levels.size()) std::abort();
    for (std::size_t i = 0; i < texture->levels.size(); ++i) {
        if (again->levels[i].bytes != texture->levels[i].bytes) std::abort();
    }
    return 0;
}
