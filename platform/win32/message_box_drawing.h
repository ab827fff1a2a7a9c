// The picture of a message box: its text set with our GDI text (FreeType)
// into a DIB, the icon its style asks for drawn as shapes, and the OK button.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "gdi/gdi.h"
#include "win32/message_box_layout.h"

namespace win32 {

enum class BoxIcon { None, Error, Warning, Information, Question };

// The icon of a MessageBoxA style (MB_ICONERROR, ...); None for MB_OK alone.
BoxIcon IconOfStyle(UINT style);

// Measures lines with the box's font through a memory DC of its own; one font
// per size, kept while the measure lives. Usable as a MeasureLine.
class BoxTextMeasure {
public:
    BoxTextMeasure();
    ~BoxTextMeasure();
    BoxTextMeasure(const BoxTextMeasure&) = delete;
    BoxTextMeasure& operator=(const BoxTextMeasure&) = delete;

    // False when no DC can be made.
    bool Ready() const { return dc != nullptr; }
    // Selects the font of `em` pixels into the DC; null when none can be made.
    HFONT Select(int em);
    // cx and cy of the line; cy 0 when the font or the measure fails.
    SIZE Measure(int em, std::string_view line);
    HDC Dc() const { return dc; }

private:
    HDC dc = nullptr;
    std::map<int, HFONT> fonts;
};

// A finished box picture: X8R8G8B8 pixels, top row first, no padding.
struct BoxPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Draws the box of `layout` (its client area) with `icon`. False when the
// DIB or the font cannot be made or the text cannot be drawn.
bool DrawMessageBox(const MessageBoxLayout& layout, BoxIcon icon, BoxTextMeasure& text, BoxPicture& picture);

// The icon alone, drawn into the square `size` x `size` at (left, top) of
// pixels with the given pitch, antialiased over what is there.
void DrawBoxIcon(BoxIcon icon, std::uint32_t* pixels, int pitch, int left, int top, int size);

// The box's colours as DIB pixels, for drawing and for tests that look for them.
inline constexpr std::uint32_t kBoxBackground = 0xF0F0F0;
inline constexpr std::uint32_t kBoxText = 0x000000;
inline constexpr std::uint32_t kButtonFace = 0xE1E1E1;
inline constexpr std::uint32_t kButtonBorder = 0x0078D7;  // the default button's focus colour
inline constexpr std::uint32_t kErrorRed = 0xE81123;
inline constexpr std::uint32_t kWarningYellow = 0xFFB900;
inline constexpr std::uint32_t kInformationBlue = 0x0063B1;
inline constexpr std::uint32_t kMarkWhite = 0xFFFFFF;

}  // namespace win32
