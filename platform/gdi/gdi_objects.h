// The objects behind GDI handles: fonts, bitmaps and device contexts, and the
// handle table that tells them apart. Internal to the GDI layer.
#pragma once

#include <cstdint>
#include <memory>

#include "gdi/gdi.h"
#include "gdi/sized_face.h"

namespace gdi {

enum class ObjectKind { Font, Bitmap };

// A font: a face sized for its request, shared with every other font made
// from the same request.
struct Font : HFONT__ {
    std::shared_ptr<SizedFace> face;
    int selections = 0;  // device contexts it is selected into
    bool stock = false;  // a device context's initial font, never freed
};

// A bitmap: 32-bit pixels (blue, green, red, reserved), or none for the 1 x 1
// monochrome stock bitmap that a fresh device context holds.
struct Bitmap : HBITMAP__ {
    int width = 0;
    int height = 0;
    bool topDown = true;
    std::unique_ptr<std::uint32_t[]> pixels;
    int selections = 0;
    bool stock = false;

    // Row y counted from the top of the picture, whatever the memory order.
    std::uint32_t* Row(int y) { return pixels.get() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * width; }
};

// The handle table: only objects made by this layer and not yet deleted are
// found; anything else (a stale or foreign handle) gives null.
void RegisterObject(HGDIOBJ object, ObjectKind kind);
void UnregisterObject(HGDIOBJ object);
Font* FindFont(HGDIOBJ object);
Bitmap* FindBitmap(HGDIOBJ object);

// The font that a fresh device context holds; null if no face can be opened.
Font* StockFont();
// The 1 x 1 monochrome bitmap that a fresh device context holds.
Bitmap* StockBitmap();

}  // namespace gdi

struct HDC__ {
    gdi::Font* font = nullptr;
    gdi::Bitmap* bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int mapMode = MM_TEXT;
};

namespace gdi {
bool IsDeviceContext(HDC dc);
}  // namespace gdi
