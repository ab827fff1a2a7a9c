// Measuring and drawing text with the selected font: advances and glyphs come
// from FreeType (hinted, antialiased) through the face's glyph cache, the cell
// height from the font's Windows metrics.
#include <algorithm>

#include "gdi/gdi_objects.h"

namespace {

BYTE Red(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
BYTE Green(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
BYTE Blue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

// A DIB pixel: blue in the low byte, then green and red; the top byte stays 0.
std::uint32_t PixelOf(COLORREF color) {
    return static_cast<std::uint32_t>(Blue(color)) | static_cast<std::uint32_t>(Green(color)) << 8 |
           static_cast<std::uint32_t>(Red(color)) << 16;
}

BYTE BlendChannel(unsigned under, unsigned over, unsigned coverage) {
    return static_cast<BYTE>((under * (255 - coverage) + over * coverage + 127) / 255);
}

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= static_cast<std::uint32_t>(BlendChannel((under >> shift) & 0xFF, (over >> shift) & 0xFF, coverage))
                  << shift;
    return result;
}

void FillRect(gdi::Bitmap& bitmap, int left, int top, int right, int bottom, std::uint32_t pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, bitmap.width);
    bottom = std::min(bottom, bitmap.height);
    for (int y = top; y < bottom; ++y) std::fill(bitmap.Row(y) + left, bitmap.Row(y) + std::max(left, right), pixel);
}

// Blends the glyph's 8-bit coverage in the text colour over the pixels, its
// top-left corner at (left, top).
void BlendGlyph(gdi::Bitmap& bitmap, const gdi::GlyphBitmap& glyph, int left, int top, std::uint32_t textPixel) {
    for (int row = 0; row < glyph.rows; ++row) {
        int y = top + row;
        if (y < 0 || y >= bitmap.height) continue;
        const unsigned char* coverage = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
        std::uint32_t* pixels = bitmap.Row(y);
        for (int column = 0; column < glyph.width; ++column) {
            int x = left + column;
            if (x < 0 || x >= bitmap.width || coverage[column] == 0) continue;
            pixels[x] = Blend(pixels[x], textPixel, coverage[column]);
        }
    }
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (!gdi::IsDeviceContext(dc) || !dc->font || !size || length < 0 || (!text && length > 0)) return FALSE;
    gdi::SizedFace& face = *dc->font->face;
    long width = 0;
    for (int i = 0; i < length; ++i) {
        int advance = 0;
        if (!face.Advance(static_cast<unsigned char>(text[i]), &advance)) return FALSE;
        width += advance;
    }
    size->cx = static_cast<LONG>(width);
    size->cy = face.CellHeight();
    return TRUE;
}

// The text's cells start at (x, y), their top-left corner. With ETO_OPAQUE the
// rectangle, or without one the cells, are filled with the background colour
// first. Pixels outside the selected bitmap are not drawn.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
    if (!gdi::IsDeviceContext(dc) || !dc->font || (!text && length > 0)) return FALSE;
    gdi::SizedFace& face = *dc->font->face;
    gdi::Bitmap& bitmap = *dc->bitmap;
    bool canDraw = static_cast<bool>(bitmap.pixels);

    int advances = 0;
    for (UINT i = 0; i < length; ++i) {
        int advance = 0;
        if (!face.Advance(static_cast<unsigned char>(text[i]), &advance)) return FALSE;
        advances += dx ? dx[i] : advance;
    }
    if (canDraw && (options & ETO_OPAQUE)) {
        std::uint32_t background = PixelOf(dc->backgroundColor);
        if (rect)
            FillRect(bitmap, rect->left, rect->top, rect->right, rect->bottom, background);
        else
            FillRect(bitmap, x, y, x + advances, y + face.CellHeight(), background);
    }

    std::uint32_t textPixel = PixelOf(dc->textColor);
    int penX = x;
    int baseline = y + face.Ascent();
    for (UINT i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        int advance = 0;
        if (!face.Advance(c, &advance)) return FALSE;
        if (canDraw) {
            const gdi::GlyphBitmap* glyph = face.Glyph(c);
            if (!glyph) return FALSE;
            BlendGlyph(bitmap, *glyph, penX + glyph->left, baseline - glyph->top, textPixel);
        }
        penX += dx ? dx[i] : advance;
    }
    return TRUE;
}
