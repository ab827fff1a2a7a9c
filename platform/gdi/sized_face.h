// A FreeType face opened and sized for one font request, with the glyphs
// measured and rendered from it so far. Fonts made from the same request share
// one. Internal to the GDI layer.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace gdi {

// Guards every FreeType call and the glyphs cached with each face: FreeType
// faces and the library they come from must not be used by two threads at once.
std::mutex& FontMutex();

// A glyph's 8-bit coverage as FreeType renders it, rows packed one after the
// other, and where its top-left corner lies from the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;  // pixels right of the pen
    int top = 0;   // pixels above the baseline
    std::vector<unsigned char> coverage;
};

class SizedFace {
public:
    // Takes ownership of a face already set to its pixel size; ascent and
    // descent are the character cell GDI reports for it.
    SizedFace(FT_Face face, int ascent, int descent);
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    int Ascent() const { return ascent_; }
    int CellHeight() const { return ascent_ + descent_; }

    // Hinted advance of one 8-bit character in whole pixels; false when
    // FreeType cannot load its glyph.
    bool Advance(unsigned char c, int* advance);
    // The character's antialiased glyph; null when it cannot be loaded or
    // rendered. It stays valid and unchanged as long as the face lives.
    const GlyphBitmap* Glyph(unsigned char c);

private:
    // What is known of one character so far. Failures are not remembered, so
    // a character that failed is tried again, as every call did before glyphs
    // were cached.
    struct CachedGlyph {
        std::optional<int> advance;
        std::optional<GlyphBitmap> bitmap;
    };

    // Loads the character into the face's glyph slot and records its advance.
    // The caller holds FontMutex().
    bool LoadLocked(unsigned char c);

    FT_Face face_;
    int ascent_;
    int descent_;
    std::array<CachedGlyph, 256> glyphs_;
};

// Opens the face that fontconfig chooses for the name, weight and slant, at a
// GDI height (negative: character height, positive: cell height, 0: default).
// Null when no scalable face can be opened and sized. The caller holds
// FontMutex().
std::unique_ptr<SizedFace> OpenSizedFaceLocked(const char* faceName, int height, int weight, bool italic);

// The face for a request, opened once and shared by every font made from the
// same name, height, weight and slant while any of them lives, and for a while
// after. Null when OpenSizedFaceLocked gives none.
std::shared_ptr<SizedFace> SharedSizedFace(const char* faceName, int height, int weight, bool italic);

}  // namespace gdi
