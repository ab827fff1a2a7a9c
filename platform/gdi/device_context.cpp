// Memory device contexts and their drawing attributes.
#include <unordered_set>

#include "gdi/gdi_objects.h"

namespace gdi {
namespace {

std::unordered_set<HDC>& LiveContexts() {
    static std::unordered_set<HDC> contexts;
    return contexts;
}

}  // namespace

bool IsDeviceContext(HDC dc) { return dc && LiveContexts().count(dc) != 0; }

}  // namespace gdi

// Every context is a memory context with the screen's properties, so the
// context given as a model does not matter.
HDC CreateCompatibleDC(HDC) {
    auto* dc = new HDC__;
    dc->font = gdi::StockFont();
    if (dc->font) ++dc->font->selections;
    dc->bitmap = gdi::StockBitmap();
    ++dc->bitmap->selections;
    gdi::LiveContexts().insert(dc);
    return dc;
}

// The objects selected into the context belong to the caller and stay alive.
BOOL DeleteDC(HDC dc) {
    if (!gdi::IsDeviceContext(dc)) return FALSE;
    if (dc->font) --dc->font->selections;
    if (dc->bitmap) --dc->bitmap->selections;
    gdi::LiveContexts().erase(dc);
    delete dc;
    return TRUE;
}

// Pixels are the only unit this layer draws in; the mode is kept for callers
// that read it back.
int SetMapMode(HDC dc, int mode) {
    constexpr int kLastMapMode = 8;
    if (!gdi::IsDeviceContext(dc) || mode < MM_TEXT || mode > kLastMapMode) return 0;
    int previous = dc->mapMode;
    dc->mapMode = mode;
    return previous;
}

int GetDeviceCaps(HDC dc, int index) {
    constexpr int kScreenDpi = 96;
    if (dc && !gdi::IsDeviceContext(dc)) return 0;
    return index == LOGPIXELSY ? kScreenDpi : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
    if (!gdi::IsDeviceContext(dc)) return kInvalidColor;
    COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
    if (!gdi::IsDeviceContext(dc)) return kInvalidColor;
    COLORREF previous = dc->backgroundColor;
    dc->backgroundColor = color & 0x00FFFFFF;
    return previous;
}

// Text is always placed by its cell's top-left corner; other alignments are
// recorded but not honoured.
UINT SetTextAlign(HDC dc, UINT align) {
    constexpr UINT kAlignError = 0xFFFFFFFF;
    if (!gdi::IsDeviceContext(dc)) return kAlignError;
    UINT previous = dc->textAlign;
    dc->textAlign = align;
    return previous;
}
