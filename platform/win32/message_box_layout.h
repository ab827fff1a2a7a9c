// Where everything of a message box goes: the text wrapped to lines, the
// icon, the OK button and the box itself on the screen. Pure arithmetic over a
// text measure, so that it can be checked without a display.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/wintypes.h"

namespace win32 {

// The size of one line of text at a font of `em` pixels: its advance width
// and the font's cell height.
using MeasureLine = std::function<SIZE(int em, std::string_view line)>;

// What the window manager adds around a window's client area.
struct WindowFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One line of the wrapped text: its cell's top-left corner in client
// coordinates and the width its column leaves it.
struct BoxLine {
    std::string text;
    POINT origin{};
    int room = 0;
};

struct MessageBoxLayout {
    int em = 0;          // font size of the text and the button, in pixels
    int lineHeight = 0;  // one text line, the font's cell height
    int columns = 1;     // more only for a text too long for the screen's height
    RECT client{};       // the client area in screen coordinates
    // In client coordinates; `icon` is empty for a box without one.
    RECT icon{};
    RECT text{};
    RECT button{};
    std::vector<BoxLine> lines;  // the text, wrapped, column by column, top to bottom
};

// The font sizes a box may use, largest first: the box shrinks its text only
// where the screen is too small for the usual size.
inline constexpr int kMessageBoxEm = 12;
inline constexpr int kMessageBoxSmallestEm = 6;

// Lays out a box with `text` (lines split at '\n', wrapped where too wide),
// centred over `owner` (or over the work area when null) and kept inside the
// work area. The font shrinks until everything fits; a text too long for the
// screen's height even then flows into columns side by side. Only a text too
// long for that too fills the work area from its top-left corner and runs
// past it. False only when the measure fails.
bool LayOutMessageBox(std::string_view text, bool withIcon, const RECT& workArea, const RECT* owner,
                      const WindowFrame& frame, const MeasureLine& measure, MessageBoxLayout& layout);

// The lines of one paragraph (no '\n') wrapped at `maxWidth` pixels: breaks
// between words, and inside a word only where the word alone is too wide.
std::vector<std::string> WrapParagraph(std::string_view paragraph, int em, int maxWidth, const MeasureLine& measure);

}  // namespace win32
