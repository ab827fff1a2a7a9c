/*
 * Turns textures from their 16-, 24- or 32-bit memory layouts into A8R8G8B8 words and keeps the
 * result per texture id. Get returns the held image while level count and revision match, and
 * otherwise decodes every level, row by row, into one block owned by the entry. WouldReplace tells
 * beforehand whether that would overwrite a held copy. EndFrame drops the entries Get has not
 * marked since the last call and hands their storage to spare_, where Get looks for a block before
 * allocating.
 */
#include "d3d9/ref/texture_cache.h"

#include <cstring>

namespace d3d9::ref {

namespace {

std::uint32_t Expand4(std::uint32_t v) { return v * 17; }
// The top bits are repeated in the freed low bits, so that the range ends stay exact: 31 gives 248
// | 7 = 255, where the shift alone would stop at 248.
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t Expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

UINT TexelBytes(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: return 4;
        case D3DFMT_R8G8B8: return 3;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: return 2;
        default: return 0;
    }
}

namespace {

[[gnu::always_inline]] inline std::uint32_t DecodeAs(D3DFORMAT format, const std::uint8_t* p) {
    // Texels lie in memory little-endian: the lowest byte holds blue.
    const std::uint32_t w16 = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
    switch (format) {
        case D3DFMT_A8R8G8B8: return w16 | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        case D3DFMT_X8R8G8B8: return w16 | (static_cast<std::uint32_t>(p[2]) << 16) | 0xFF000000u;
        case D3DFMT_R8G8B8: return Argb(255, p[2], p[1], p[0]);
        case D3DFMT_A4R4G4B4:
            return Argb(Expand4(w16 >> 12), Expand4((w16 >> 8) & 15), Expand4((w16 >> 4) & 15), Expand4(w16 & 15));
        case D3DFMT_R5G6B5: return Argb(255, Expand5(w16 >> 11), Expand6((w16 >> 5) & 63), Expand5(w16 & 31));
        case D3DFMT_X1R5G5B5:
            return Argb(255, Expand5((w16 >> 10) & 31), Expand5((w16 >> 5) & 31), Expand5(w16 & 31));
        case D3DFMT_A1R5G5B5:
            return Argb((w16 >> 15) ? 255 : 0, Expand5((w16 >> 10) & 31), Expand5((w16 >> 5) & 31), Expand5(w16 & 31));
        default: return 0;
    }
}

// A row of texels; the format is chosen once for the row, so that each loop
// decodes one format only (an atlas made anew every frame is decoded every frame).
void DecodeRow(D3DFORMAT format, const std::uint8_t* row, UINT count, std::uint32_t* out) {
    auto decodeAll = [&](D3DFORMAT as) {
        const UINT bytes = TexelBytes(as);
        for (UINT x = 0; x < count; ++x) out[x] = DecodeAs(as, row + x * bytes);
    };
    switch (format) {
        case D3DFMT_A4R4G4B4:
            // Each nibble to the low half of its byte, then copied into the
            // high half (n * 17): plain 32-bit arithmetic the compiler does
            // several texels at a time, for the overlay's atlas made anew
            // every frame on the caller's thread.
            for (UINT x = 0; x < count; ++x) {
                std::uint16_t w;
                std::memcpy(&w, row + 2 * static_cast<std::size_t>(x), 2);
                // For example 0xF84A spreads to 0x0F08040A, and the OR with itself shifted by 4
                // gives 0xFF8844AA.
                const std::uint32_t v = ((w & 0xF000u) << 12) | ((w & 0x0F00u) << 8) | ((w & 0x00F0u) << 4) | (w & 0x000Fu);
                out[x] = v | (v << 4);
            }
            break;
        case D3DFMT_A8R8G8B8: decodeAll(D3DFMT_A8R8G8B8); break;
        case D3DFMT_X8R8G8B8: decodeAll(D3DFMT_X8R8G8B8); break;
        case D3DFMT_R8G8B8: decodeAll(D3DFMT_R8G8B8); break;
        case D3DFMT_R5G6B5: decodeAll(D3DFMT_R5G6B5); break;
        case D3DFMT_X1R5G5B5: decodeAll(D3DFMT_X1R5G5B5); break;
        case D3DFMT_A1R5G5B5: decodeAll(D3DFMT_A1R5G5B5); break;
        default: decodeAll(format); break;
    }
}

}  // namespace

std::uint32_t DecodeTexel(D3DFORMAT format, const std::uint8_t* p) { return DecodeAs(format, p); }

const TexelImage* TextureCache::Get(const TextureView& view) {
    const UINT texelBytes = TexelBytes(view.format);
    // Checked before entries_ is touched, so a refused texture leaves no entry behind; the upper
    // limit is the size of the levels array.
    if (texelBytes == 0 || view.levelCount == 0 || view.levelCount > kMaxTextureLevels) return nullptr;
    Entry& entry = entries_[view.id];
    entry.usedThisFrame = true;
    // A new entry has level count 0, which no accepted view has, so it is decoded even when its
    // revision is 0. Size and format are not compared: a change of either must come with a new
    // revision.
    if (entry.image.levelCount == static_cast<int>(view.levelCount) && entry.revision == view.revision) {
        return &entry.image;
    }

    entry.revision = view.revision;
    entry.image.levelCount = static_cast<int>(view.levelCount);
    // The sampler may load a run of kTexelSlack words from any texel, so the block ends in as many more.
    std::size_t words = kTexelSlack;
    // Levels of 4x4, 2x2 and 1x1 need 16 + 4 + 1 words, 53 with the slack, and start at words 0,
    // 16 and 20.
    for (UINT l = 0; l < view.levelCount; ++l) {
        words += static_cast<std::size_t>(view.levels[l].width) * view.levels[l].height;
    }
    // A spare block is taken only when the entry's own is too small; if none fits, the resize
    // below allocates.
    if (entry.storage.capacity() < words) {
        for (auto it = spare_.begin(); it != spare_.end(); ++it) {
            if (it->capacity() >= words) {
                entry.storage = std::move(*it);
                spare_.erase(it);
                break;
            }
        }
    }
    // Must come before data() is read, since growing may move the block; the loop then sets the
    // texel pointer of each level anew.
    entry.storage.resize(words);
    std::uint32_t* out = entry.storage.data();
    for (UINT l = 0; l < view.levelCount; ++l) {
        const TextureView::Level& src = view.levels[l];
        TexelLevel& dst = entry.image.levels[l];
        dst.width = static_cast<int>(src.width);
        dst.height = static_cast<int>(src.height);
        dst.pitch = dst.width;
        dst.texels = out;
        // Source rows are src.pitch bytes apart and may be padded; the decoded rows are packed, so
        // out advances by the width alone.
        for (UINT y = 0; y < src.height; ++y, out += src.width) {
            DecodeRow(view.format, src.bits + static_cast<std::size_t>(y) * src.pitch, src.width, out);
        }
    }
    return &entry.image;
}

bool TextureCache::WouldReplace(const TextureView& view) const {
    // Uses find, so that asking neither creates an entry nor marks one as used.
    const auto it = entries_.find(view.id);
    if (it == entries_.end()) return false;
    return it->second.image.levelCount != static_cast<int>(view.levelCount) || it->second.revision != view.revision;
}

// Erasing an entry ends the life of the image Get returned for it, so no draw may still be reading
// it. A texture used in this frame survives this call and goes at the next one unless Get is
// called for it in between.
void TextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.usedThisFrame) {
            constexpr std::size_t kMaxSpare = 4;
            // With the spare list full, the storage is freed along with its entry.
            if (spare_.size() < kMaxSpare && it->second.storage.capacity() > 0) {
                spare_.push_back(std::move(it->second.storage));
            }
            it = entries_.erase(it);
        } else {
            it->second.usedThisFrame = false;
            ++it;
        }
    }
}

}  // namespace d3d9::ref
