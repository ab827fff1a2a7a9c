// Textures as the sampler reads them: every level as 32-bit A8R8G8B8 words,
// decoded from the texture's real memory layout once per content revision
// and kept until a frame has passed without them. The device's own copy lets
// a draw finish after the call that asked for it has returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "d3d9/backend.h"

namespace d3d9::ref {

struct TexelLevel {
    int width;
    int height;
    int pitch;  // words from one row to the next
    const std::uint32_t* texels;
};

// The levels lie one after another in one block of memory: the sampler
// addresses every level from the first level's texels. The block holds
// kTexelSlack words more after the last level, so that the sampler can load
// that many neighbouring words from any texel at once.
constexpr std::size_t kTexelSlack = 32;

struct TexelImage {
    int levelCount;
    TexelLevel levels[kMaxTextureLevels];
};

// Decodes one texel of a format the device reads into A8R8G8B8.
std::uint32_t DecodeTexel(D3DFORMAT format, const std::uint8_t* bytes);
// Bytes one texel of the format occupies; 0 for a format the device cannot read.
UINT TexelBytes(D3DFORMAT format);

class TextureCache {
public:
    // The texture ready for sampling, or null for a format the device cannot read.
    const TexelImage* Get(const TextureView& view);
    // Whether Get(view) would decode the texture anew over a copy it holds
    // (its content changed since): a draw still reading that copy must end first.
    bool WouldReplace(const TextureView& view) const;
    // Forgets the textures not asked for since the previous call.
    void EndFrame();
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t revision = 0;
        bool usedThisFrame = false;
        std::vector<std::uint32_t> storage;
        TexelImage image{};
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    // Storage of forgotten textures, kept for the next ones: a texture made anew
    // every frame (as the text overlay's atlas is) then costs no fresh memory.
    std::vector<std::vector<std::uint32_t>> spare_;
};

}  // namespace d3d9::ref
