// Glyphs of a sized face, loaded and rendered by FreeType on first use and
// kept, so that text measured and drawn again costs no hinting or rendering.
#include "gdi/sized_face.h"

#include <algorithm>

namespace gdi {
namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// A copy of the rendered coverage that outlives the glyph slot, which the next
// load overwrites.
GlyphBitmap CopyOf(FT_GlyphSlot slot) {
    const FT_Bitmap& rendered = slot->bitmap;
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(rendered.width);
    glyph.rows = static_cast<int>(rendered.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.coverage.resize(static_cast<std::size_t>(rendered.width) * rendered.rows);
    for (unsigned row = 0; row < rendered.rows; ++row) {
        const unsigned char* source = rendered.buffer + static_cast<long>(row) * rendered.pitch;
        std::copy(source, source + rendered.width, glyph.coverage.begin() + static_cast<long>(row) * rendered.width);
    }
    return glyph;
}

}  // namespace

// Never destroyed: faces freed by other objects' destructors at exit still
// lock it.
std::mutex& FontMutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

SizedFace::SizedFace(FT_Face face, int ascent, int descent) : face_(face), ascent_(ascent), descent_(descent) {}

SizedFace::~SizedFace() {
    std::lock_guard lock(FontMutex());
    FT_Done_Face(face_);
}

bool SizedFace::LoadLocked(unsigned char c) {
    if (FT_Load_Char(face_, c, kLoadFlags) != 0) return false;
    glyphs_[c].advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    return true;
}

bool SizedFace::Advance(unsigned char c, int* advance) {
    std::lock_guard lock(FontMutex());
    CachedGlyph& glyph = glyphs_[c];
    if (!glyph.advance && !LoadLocked(c)) return false;
    *advance = *glyph.advance;
    return true;
}

const GlyphBitmap* SizedFace::Glyph(unsigned char c) {
    std::lock_guard lock(FontMutex());
    CachedGlyph& glyph = glyphs_[c];
    if (!glyph.bitmap) {
        if (!LoadLocked(c) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
        glyph.bitmap = CopyOf(face_->glyph);
    }
    return &*glyph.bitmap;
}

}  // namespace gdi
