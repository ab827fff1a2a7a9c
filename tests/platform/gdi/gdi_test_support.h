// A memory device context with a top-down 32-bit DIB selected, for drawing
// text in the GDI tests.
#pragma once

#include <cstdint>

#include "gdi/gdi.h"

// Provides a drawing surface whose pixels tests read straight from memory, and a helper that
// creates the overlay font. The constructor remembers the bitmap it displaces, and the destructor
// selects that one back first, since a selected bitmap cannot be deleted. Copying is disabled
// because two copies would free the same handles. Fonts are not owned here, so whoever selects one
// must also release it.
struct DibContext {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    DibContext(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // The negative height puts the top row first, which At relies on.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<std::uint32_t*>(bits);
        previousBitmap = SelectObject(dc, bitmap);
    }
    ~DibContext() {
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    DibContext(const DibContext&) = delete;
    DibContext& operator=(const DibContext&) = delete;

    // Pixels of 32 bits need no padding at the row end, so the width is also the row stride.
    // Coordinates are not checked.
    std::uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};

// The program's overlay font: 8-point bold Arial at 96 dots per inch.
inline HFONT CreateOverlayArial(int height = -11, int weight = FW_BOLD, DWORD italic = 0) {
    return CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "Arial");
}
