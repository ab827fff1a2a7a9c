/*
 * Keeps one GL texture for each runtime texture id and hands out its name, left bound to
 * GL_TEXTURE_2D. Get maps the format through GlFormatOf, creates the entry on first use and calls
 * Upload when the entry is new or its revision differs. Each use stamps the entry with the
 * caller's frame number, by which EvictUnusedSince later picks what to delete.
 */
#include "d3d9/hal/texture_cache.h"

#include <cstring>
#include <vector>

namespace d3d9::hal {

TextureFormat GlFormatOf(D3DFORMAT format) {
    // Direct3D names channels from the most significant bit; the packed GL
    // types with _REV and BGRA describe the same words.
    switch (format) {
        case D3DFMT_A8R8G8B8: return {true, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, false};
        case D3DFMT_X8R8G8B8: return {true, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4, true};
        case D3DFMT_R8G8B8: return {true, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, true};
        case D3DFMT_R5G6B5: return {true, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, true};
        case D3DFMT_X1R5G5B5: return {true, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, true};
        case D3DFMT_A1R5G5B5: return {true, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false};
        case D3DFMT_A4R4G4B4: return {true, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false};
        default: return {};
    }
}

TextureCache::~TextureCache() {
    for (const auto& [id, texture] : textures_) gl_.DeleteTextures(1, &texture.id);
}

GLuint TextureCache::Get(const TextureView& view, std::uint64_t frame) {
    const TextureFormat format = GlFormatOf(view.format);
    // Checked before the map is touched, so a refused view leaves no entry; it also keeps Upload
    // from a zero bytesPerTexel and from levelCount - 1 wrapping.
    if (!format.valid || view.levelCount == 0 || view.levelCount > kMaxTextureLevels) return 0;

    Texture& texture = textures_[view.id];
    const bool fresh = texture.id == 0;
    if (fresh) gl_.GenTextures(1, &texture.id);
    gl_.BindTexture(GL_TEXTURE_2D, texture.id);
    // A new entry starts at revision 0, which a view may also carry, so fresh is tested on its
    // own.
    if (fresh || texture.revision != view.revision) {
        Upload(view, format);
        texture.revision = view.revision;
    }
    texture.lastUsed = frame;
    return texture.id;
}

void TextureCache::Upload(const TextureView& view, const TextureFormat& format) {
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Sampling stops at the last level supplied; under GL's default maximum of 1000, a short mip
    // chain would be incomplete with mipmapped filtering.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(view.levelCount - 1));
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, format.opaque ? GL_ONE : GL_ALPHA);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> packed;
    for (UINT i = 0; i < view.levelCount; ++i) {
        const TextureView::Level& level = view.levels[i];
        const std::uint8_t* bits = level.bits;
        GLint rowLength = 0;
        // R8G8B8 at width 5 and pitch 16 leaves 16 % 3 = 1, so its rows are packed to 15 bytes and
        // rowLength stays 0, which GL takes as the level's width.
        if (level.pitch % format.bytesPerTexel == 0) {
            rowLength = static_cast<GLint>(level.pitch / format.bytesPerTexel);
        } else {
            // GL counts rows in texels; a pitch that is no whole number of
            // texels is packed first.
            const std::size_t rowBytes = std::size_t{level.width} * format.bytesPerTexel;
            packed.resize(rowBytes * level.height);
            for (UINT y = 0; y < level.height; ++y) {
                std::memcpy(packed.data() + y * rowBytes, level.bits + std::size_t{y} * level.pitch, rowBytes);
            }
            bits = packed.data();
        }
        gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        // Row 0 is the top row in Direct3D and t = 0 in GL: the same texel
        // answers the same coordinates, no flip.
        gl_.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), format.internalFormat, static_cast<GLsizei>(level.width),
                       static_cast<GLsizei>(level.height), 0, format.format, format.type, bits);
    }
    // Put back so that later uploads don't inherit this row length; the alignment stays at 1.
    gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void TextureCache::EvictUnusedSince(std::uint64_t frame) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // An entry last used in the given frame itself survives.
        if (it->second.lastUsed < frame) {
            gl_.DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace d3d9::hal
