// Measuring and drawing text with the selected font: advances and glyphs come
// from FreeType (hinted, antialiased), the cell height from the font's
// Windows metrics.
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

// Blends FreeType's 8-bit coverage bitmap in the text colour over the pixels,
// its top-left corner at (left, top).
void BlendGlyph(gdi::Bitmap& bitmap, const FT_Bitmap& glyph, int left, int top, std::uint32_t textPixel) {
    for (unsigned row = 0; row < glyph.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= bitmap.height) continue;
        const unsigned char* coverage = glyph.buffer + static_cast<long>(row) * glyph.pitch;
        std::uint32_t* pixels = bitmap.Row(y);
        for (unsigned column = 0; column < glyph.width; ++column) {
            int x = left + static_cast<int>(column);
            if (x < 0 || x >= bitmap.width || coverage[column] == 0) continue;
            pixels[x] = Blend(pixels[x], textPixel, coverage[column]);
        }
    }
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (!gdi::IsDeviceContext(dc) || !dc->font || !size || length < 0 || (!text && length > 0)) return FALSE;
    long width = 0;
    for (int i = 0; i < length; ++i) {
        int advance = 0;
        if (!gdi::CharAdvance(*dc->font, static_cast<unsigned char>(text[i]), &advance)) return FALSE;
        width += advance;
    }
    size->cx = static_cast<LONG>(width);
    size->cy = dc->font->CellHeight();
    return TRUE;
}

// The text's cells start at (x, y), their top-left corner. With ETO_OPAQUE the
// rectangle, or without one the cells, are filled with the background colour
// first. Pixels outside the selected bitmap are not drawn.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
    if (!gdi::IsDeviceContext(dc) || !dc->font || (!text && length > 0)) return FALSE;
    gdi::Font& font = *dc->font;
    gdi::Bitmap& bitmap = *dc->bitmap;
    bool canDraw = static_cast<bool>(bitmap.pixels);

    int advances = 0;
    for (UINT i = 0; i < length; ++i) {
        int advance = 0;
        if (!gdi::CharAdvance(font, static_cast<unsigned char>(text[i]), &advance)) return FALSE;
        advances += dx ? dx[i] : advance;
    }
    if (canDraw && (options & ETO_OPAQUE)) {
        std::uint32_t background = PixelOf(dc->backgroundColor);
        if (rect)
            FillRect(bitmap, rect->left, rect->top, rect->right, rect->bottom, background);
        else
            FillRect(bitmap, x, y, x + advances, y + font.CellHeight(), background);
    }

    std::uint32_t textPixel = PixelOf(dc->textColor);
    int penX = x;
    int baseline = y + font.ascent;
    for (UINT i = 0; i < length; ++i) {
        if (FT_Load_Char(font.face, static_cast<unsigned char>(text[i]), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return FALSE;
        FT_GlyphSlot slot = font.face->glyph;
        int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (canDraw) {
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return FALSE;
            BlendGlyph(bitmap, slot->bitmap, penX + slot->bitmap_left, baseline - slot->bitmap_top, textPixel);
        }
        penX += dx ? dx[i] : advance;
    }
    return TRUE;
}
