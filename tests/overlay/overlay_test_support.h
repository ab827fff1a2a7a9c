// Shared helpers of the overlay tests: the atlas read back from its texture,
// and a font's GDI measurements taken independently of OverlayFont.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "overlay/overlay_font.h"

namespace overlaytest {

// The atlas texels, row after row, atlasWidth per row.
inline std::vector<WORD> ReadAtlas(const OverlayFont& font) {
    std::vector<WORD> texels;
    if (!font.atlasTexture) return texels;
    D3DLOCKED_RECT locked{};
    if (FAILED(font.atlasTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return texels;
    texels.resize(static_cast<size_t>(font.atlasWidth) * font.atlasHeight);
    for (DWORD y = 0; y < font.atlasHeight; ++y) {
        const auto* row = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (DWORD x = 0; x < font.atlasWidth; ++x) texels[y * font.atlasWidth + x] = row[x];
    }
    font.atlasTexture->UnlockRect(0);
    return texels;
}

// GDI's extent of each character 32 to 126 in the font OverlayFont makes at
// glyphScale 1.0.
struct Measurements {
    SIZE extent[95];
    SIZE Of(char c) const { return extent[c - 32]; }
};

inline Measurements Measure(const char* face, int pointSize, bool bold, bool italic = false) {
    Measurements result{};
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-MulDiv(pointSize, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? 1 : 0, 0, 0,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_DONTCARE, face);
    HGDIOBJ previous = SelectObject(dc, font);
    for (char c = 32; c <= 126; ++c) GetTextExtentPoint32A(dc, &c, 1, &result.extent[c - 32]);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return result;
}

// A cell's edges in texels.
struct CellTexels {
    float left, top, right, bottom;
};
inline CellTexels CellOf(const OverlayFont& font, char c) {
    const float* cell = font.glyphCells[c - 32];
    auto w = static_cast<float>(font.atlasWidth);
    auto h = static_cast<float>(font.atlasHeight);
    return {cell[0] * w, cell[1] * h, cell[2] * w, cell[3] * h};
}

}  // namespace overlaytest
