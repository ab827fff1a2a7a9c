// OverlayFont: construction and the GDI font the glyph atlas is painted with.
#include "overlay/overlay_font.h"

#include <cstring>

OverlayFont::OverlayFont(const char* name, DWORD size, DWORD style)
    : pointSize(size),
      styleFlags(style),
      device(nullptr),
      atlasTexture(nullptr),
      vertexBuffer(nullptr),
      atlasWidth(0),
      atlasHeight(0),
      glyphScale(1.0f),
      glyphCells(),
      cellMargin(0),
      savedState(nullptr),
      textState(nullptr) {
    // The cells start empty so that drawing before the first successful build
    // places nothing instead of reading unset positions.
    std::memset(faceName, 0, sizeof(faceName));
    if (name) std::strncpy(faceName, name, sizeof(faceName) - 1);
}

int OverlayFont::GdiFontHeight(HDC dc) const {
    int density = static_cast<int>(static_cast<float>(GetDeviceCaps(dc, LOGPIXELSY)) * glyphScale);
    return -MulDiv(static_cast<int>(pointSize), density, 72);
}

HRESULT OverlayFont::CreateGdiFont(HDC dc, HFONT* font) {
    int weight = (styleFlags & FontBold) ? FW_BOLD : FW_NORMAL;
    DWORD italic = (styleFlags & FontItalic) ? 1 : 0;
    *font = CreateFontA(GdiFontHeight(dc), 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE, faceName);
    return *font ? S_OK : E_FAIL;
}
