// GDI handles: which objects are alive and of what kind, selecting them into
// device contexts and deleting them.
#include <unordered_map>

#include "gdi/gdi_objects.h"

namespace gdi {
namespace {

std::unordered_map<const HGDIOBJ__*, ObjectKind>& Table() {
    static std::unordered_map<const HGDIOBJ__*, ObjectKind> table;
    return table;
}

bool HasKind(HGDIOBJ object, ObjectKind kind) {
    auto found = Table().find(object);
    return found != Table().end() && found->second == kind;
}

}  // namespace

void RegisterObject(HGDIOBJ object, ObjectKind kind) { Table()[object] = kind; }

void UnregisterObject(HGDIOBJ object) { Table().erase(object); }

Font* FindFont(HGDIOBJ object) {
    return HasKind(object, ObjectKind::Font) ? static_cast<Font*>(static_cast<HFONT__*>(object)) : nullptr;
}

Bitmap* FindBitmap(HGDIOBJ object) {
    return HasKind(object, ObjectKind::Bitmap) ? static_cast<Bitmap*>(static_cast<HBITMAP__*>(object)) : nullptr;
}

Bitmap* StockBitmap() {
    static Bitmap* const bitmap = [] {
        auto* stock = new Bitmap;
        stock->width = 1;
        stock->height = 1;
        stock->stock = true;
        RegisterObject(stock, ObjectKind::Bitmap);
        return stock;
    }();
    return bitmap;
}

}  // namespace gdi

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!gdi::IsDeviceContext(dc)) return nullptr;
    if (gdi::Font* font = gdi::FindFont(object)) {
        gdi::Font* previous = dc->font;
        ++font->selections;
        if (previous) --previous->selections;
        dc->font = font;
        return previous;
    }
    if (gdi::Bitmap* bitmap = gdi::FindBitmap(object)) {
        // A bitmap can be drawn into through one device context at a time.
        if (bitmap->selections > 0 && !bitmap->stock && dc->bitmap != bitmap) return nullptr;
        gdi::Bitmap* previous = dc->bitmap;
        ++bitmap->selections;
        if (previous) --previous->selections;
        dc->bitmap = bitmap;
        return previous;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (gdi::Font* font = gdi::FindFont(object)) {
        if (font->stock) return TRUE;
        // An object still selected somewhere stays, as GDI refuses to delete it.
        if (font->selections > 0) return FALSE;
        gdi::UnregisterObject(object);
        delete font;
        return TRUE;
    }
    if (gdi::Bitmap* bitmap = gdi::FindBitmap(object)) {
        if (bitmap->stock) return TRUE;
        if (bitmap->selections > 0) return FALSE;
        gdi::UnregisterObject(object);
        delete bitmap;
        return TRUE;
    }
    return FALSE;
}
