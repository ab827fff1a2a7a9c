// Drawing a message box into a DIB section with our GDI layer: the face,
// the wrapped text, the icon and the default OK button.
#include "win32/message_box_drawing.h"

#include <algorithm>
#include <cstring>

#include "win32/win32.h"

namespace win32 {
namespace {

// The face the rest of the program uses; fontconfig finds its metric twin.
constexpr const char* kBoxFace = "Arial";

// The pitch counts pixels, not bytes, and right and bottom are exclusive. Nothing is clipped, so
// the rectangle must lie inside the bitmap.
void Fill(std::uint32_t* pixels, int pitch, const RECT& rect, std::uint32_t colour) {
    for (int y = rect.top; y < rect.bottom; ++y)
        std::fill(pixels + static_cast<std::ptrdiff_t>(y) * pitch + rect.left,
                  pixels + static_cast<std::ptrdiff_t>(y) * pitch + rect.right, colour);
}

// Four strips one pixel thick, all inside the rectangle, so a frame never spills over its edge.
void Frame(std::uint32_t* pixels, int pitch, const RECT& rect, std::uint32_t colour) {
    Fill(pixels, pitch, RECT{rect.left, rect.top, rect.right, rect.top + 1}, colour);
    Fill(pixels, pitch, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    Fill(pixels, pitch, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    Fill(pixels, pitch, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

// A DIB pixel has red in its high colour byte, a COLORREF in its lowest: 0x0078D7 becomes
// 0xD77800.
COLORREF ColorRefOf(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

}  // namespace

BoxTextMeasure::BoxTextMeasure() : dc(CreateCompatibleDC(nullptr)) {}

// The DC goes first because the last font used is still selected into it, and GDI objects should
// not be deleted while selected.
BoxTextMeasure::~BoxTextMeasure() {
    if (dc != nullptr) DeleteDC(dc);
    for (auto& [em, font] : fonts) DeleteObject(font);
}

HFONT BoxTextMeasure::Select(int em) {
    if (dc == nullptr) return nullptr;
    HFONT& font = fonts[em];
    // The lookup above adds a null entry for a new size, which is filled here through the
    // reference. A negative height asks for the em size rather than the cell height.
    if (font == nullptr)
        font = CreateFontA(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_DONTCARE, kBoxFace);
    // The empty entry is removed so that the map holds only real fonts and a later call tries
    // again.
    if (font == nullptr) {
        fonts.erase(em);
        return nullptr;
    }
    // Needed for cached fonts too, as a call for another size may have changed the selection.
    SelectObject(dc, font);
    return font;
}

SIZE BoxTextMeasure::Measure(int em, std::string_view line) {
    SIZE size{0, 0};
    // The length is passed along because a string_view need not end in a null character.
    if (Select(em) == nullptr || !GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size))
        return SIZE{0, 0};
    return size;
}

// Only the size of layout.client is used, since it may hold screen coordinates; the icon, button
// and line positions are relative to the client area. The picture is written only on success.
bool DrawMessageBox(const MessageBoxLayout& layout, BoxIcon icon, BoxTextMeasure& text, BoxPicture& picture) {
    int width = layout.client.right - layout.client.left;
    int height = layout.client.bottom - layout.client.top;
    if (!text.Ready() || width <= 0 || height <= 0) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(text.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return false;
    // Kept so that the measure's DC can be given its old bitmap back before this one is deleted.
    HGDIOBJ previous = SelectObject(text.Dc(), bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);

    // Painted from back to front: the icon is blended with the pixels already there, so the
    // background has to be in place. At 32 bits a row has no padding, which lets the width serve
    // as the pitch.
    Fill(pixels, width, RECT{0, 0, width, height}, kBoxBackground);
    if (icon != BoxIcon::None)
        DrawBoxIcon(icon, pixels, width, layout.icon.left, layout.icon.top, layout.icon.right - layout.icon.left);
    Fill(pixels, width, layout.button, kButtonFace);
    // The only button is the default one and has the focus: a double frame.
    Frame(pixels, width, layout.button, kButtonBorder);
    // The second frame sits one pixel further in, making the border two pixels thick.
    Frame(pixels, width,
          RECT{layout.button.left + 1, layout.button.top + 1, layout.button.right - 1, layout.button.bottom - 1},
          kButtonBorder);

    bool drawn = text.Select(layout.em) != nullptr;
    SetTextColor(text.Dc(), ColorRefOf(kBoxText));
    // The first line that fails ends the loop, and the whole drawing then counts as failed.
    for (std::size_t i = 0; drawn && i < layout.lines.size(); ++i) {
        const BoxLine& line = layout.lines[i];
        drawn = ExtTextOutA(text.Dc(), line.origin.x, line.origin.y, 0, nullptr, line.text.data(),
                            static_cast<UINT>(line.text.size()), nullptr) != FALSE;
    }
    // Measuring also selects the font of this size again, so the label is drawn with the font it
    // was measured in. A height of 0 means that measuring failed.
    SIZE ok = text.Measure(layout.em, "OK");
    // Centres the label: for a button from 100 to 175 and a label 17 wide, x is (275 - 17) / 2 =
    // 129, leaving 29 pixels on either side.
    drawn = drawn && ok.cy > 0 &&
            ExtTextOutA(text.Dc(), (layout.button.left + layout.button.right - ok.cx) / 2,
                        (layout.button.top + layout.button.bottom - ok.cy) / 2, 0, nullptr, "OK", 2, nullptr) != FALSE;

    if (drawn) {
        picture.width = width;
        picture.height = height;
        // The pixels belong to the bitmap, so they are copied out before it is deleted.
        picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        // The DIB's reserved byte is not part of the picture.
        for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
    }
    // Done on failure as well, because the caller's DC outlives this call and a bitmap still
    // selected into it cannot be deleted.
    SelectObject(text.Dc(), previous);
    DeleteObject(bitmap);
    return drawn;
}

}  // namespace win32
