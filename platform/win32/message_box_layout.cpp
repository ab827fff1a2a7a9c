// Message box layout. Sizes follow the classic dialog at a 12-pixel font
// (11-pixel margins, a 32-pixel icon, a 75 x 23 button) and scale with the
// font when the box has to shrink.
#include "win32/message_box_layout.h"

#include <algorithm>

namespace win32 {
namespace {

// Between two columns of a text too long for one.
constexpr int kColumnGap = 24;

int Scaled(int pixels, int em) { return std::max(1, (pixels * em + kMessageBoxEm / 2) / kMessageBoxEm); }

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        // Text written for Windows may end its lines with "\r\n".
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        paragraphs.push_back(paragraph);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return paragraphs;
}

bool Fits(std::string_view line, int em, int maxWidth, const MeasureLine& measure) {
    return measure(em, line).cx <= maxWidth;
}

// The longest start of `word` (at least one character) no wider than maxWidth.
std::size_t FittingPrefix(std::string_view word, int em, int maxWidth, const MeasureLine& measure) {
    std::size_t length = 1;
    while (length < word.size() && Fits(word.substr(0, length + 1), em, maxWidth, measure)) ++length;
    return length;
}

// The box for one font size, one wrapping width per column and a number of
// columns, in client coordinates, at the screen's origin.
bool Arrange(std::string_view text, bool withIcon, int em, int maxTextWidth, int columns, const MeasureLine& measure,
             MessageBoxLayout& layout) {
    layout = MessageBoxLayout{};
    layout.em = em;
    layout.columns = columns;
    layout.lineHeight = measure(em, "Xg").cy;
    if (layout.lineHeight <= 0) return false;
    std::vector<std::string> lines;
    for (std::string_view paragraph : SplitLines(text)) {
        for (std::string& line : WrapParagraph(paragraph, em, maxTextWidth, measure)) lines.push_back(std::move(line));
    }
    int columnWidth = 0;
    for (const std::string& line : lines) columnWidth = std::max(columnWidth, static_cast<int>(measure(em, line).cx));
    int rows = (static_cast<int>(lines.size()) + columns - 1) / columns;
    int columnGap = Scaled(kColumnGap, em);
    int textWidth = columns * columnWidth + (columns - 1) * columnGap;
    int textHeight = layout.lineHeight * rows;

    int margin = Scaled(11, em);
    int iconSize = withIcon ? Scaled(32, em) : 0;
    int iconGap = withIcon ? Scaled(10, em) : 0;
    int buttonWidth = std::max(Scaled(75, em), static_cast<int>(measure(em, "OK").cx) + 2 * margin);
    int buttonHeight = std::max(Scaled(23, em), layout.lineHeight + Scaled(6, em));

    int contentHeight = std::max(textHeight, iconSize);
    int width = std::max(margin + iconSize + iconGap + textWidth + margin, buttonWidth + 2 * margin);
    int height = margin + contentHeight + margin + buttonHeight + margin;

    if (withIcon) layout.icon = RECT{margin, margin, margin + iconSize, margin + iconSize};
    // A text shorter than the icon sits level with the icon's middle.
    int textTop = margin + (contentHeight - textHeight) / 2;
    int textLeft = margin + iconSize + iconGap;
    layout.text = RECT{textLeft, textTop, width - margin, textTop + textHeight};
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        POINT origin{textLeft + i / rows * (columnWidth + columnGap), textTop + i % rows * layout.lineHeight};
        layout.lines.push_back(BoxLine{std::move(lines[static_cast<std::size_t>(i)]), origin, columnWidth});
    }
    int buttonLeft = (width - buttonWidth) / 2;
    int buttonTop = height - margin - buttonHeight;
    layout.button = RECT{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
    layout.client = RECT{0, 0, width, height};
    return true;
}

// Moves the box (its frame included) to centre on `owner`, then into the
// work area; a box larger than the area keeps the area's top-left corner.
void Place(const RECT& workArea, const RECT* owner, const WindowFrame& frame, MessageBoxLayout& layout) {
    const RECT& centreOf = owner != nullptr ? *owner : workArea;
    int outerWidth = Width(layout.client) + frame.left + frame.right;
    int outerHeight = Height(layout.client) + frame.top + frame.bottom;
    int left = (centreOf.left + centreOf.right) / 2 - outerWidth / 2;
    int top = (centreOf.top + centreOf.bottom) / 2 - outerHeight / 2;
    left = std::max(std::min(left, static_cast<int>(workArea.right) - outerWidth), static_cast<int>(workArea.left));
    top = std::max(std::min(top, static_cast<int>(workArea.bottom) - outerHeight), static_cast<int>(workArea.top));
    int width = Width(layout.client), height = Height(layout.client);
    layout.client = RECT{left + frame.left, top + frame.top, left + frame.left + width, top + frame.top + height};
}

}  // namespace

std::vector<std::string> WrapParagraph(std::string_view paragraph, int em, int maxWidth, const MeasureLine& measure) {
    std::vector<std::string> lines;
    // A line that fits stays as it was written, its spacing included.
    if (Fits(paragraph, em, maxWidth, measure)) {
        lines.emplace_back(paragraph);
        return lines;
    }
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        std::size_t end = paragraph.find(' ', at);
        std::string_view word = paragraph.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? paragraph.size() : end + 1;
        if (word.empty()) continue;
        std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (Fits(joined, em, maxWidth, measure)) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the whole line is broken where it must be.
        while (!Fits(word, em, maxWidth, measure)) {
            std::size_t length = FittingPrefix(word, em, maxWidth, measure);
            lines.emplace_back(word.substr(0, length));
            word.remove_prefix(length);
        }
        line = std::string(word);
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

bool LayOutMessageBox(std::string_view text, bool withIcon, const RECT& workArea, const RECT* owner,
                      const WindowFrame& frame, const MeasureLine& measure, MessageBoxLayout& layout) {
    int areaWidth = Width(workArea) - frame.left - frame.right;
    int areaHeight = Height(workArea) - frame.top - frame.bottom;
    std::size_t paragraphs = SplitLines(text).size();
    auto textSpace = [&](int em) {
        return areaWidth - 2 * Scaled(11, em) - (withIcon ? Scaled(32, em) + Scaled(10, em) : 0);
    };
    // Lines wrap at three quarters of the screen's width in one column, at
    // whatever is left to each column in several.
    auto wrapWidth = [&](int em, int columns, bool wholeWidth) {
        int width = (textSpace(em) - (columns - 1) * Scaled(kColumnGap, em)) / columns;
        return columns == 1 && !wholeWidth ? width * 3 / 4 : width;
    };
    bool failed = false;
    auto fits = [&](int em, int columns, bool wholeWidth) {
        int width = wrapWidth(em, columns, wholeWidth);
        if (width < 4 * em) return false;
        if (!Arrange(text, withIcon, em, width, columns, measure, layout)) {
            failed = true;
            return false;
        }
        return Width(layout.client) <= areaWidth && Height(layout.client) <= areaHeight;
    };
    auto done = [&] {
        Place(workArea, owner, frame, layout);
        return true;
    };

    // First the text as written, at the largest font, in as few columns as
    // the screen's height asks for.
    for (int em = kMessageBoxEm; em >= kMessageBoxSmallestEm && !failed; --em) {
        for (int columns = 1; wrapWidth(em, columns, false) >= 4 * em && !failed; ++columns) {
            bool fitted = fits(em, columns, false);
            if (layout.lines.size() > paragraphs) break;  // narrower columns would wrap too
            if (fitted) return done();
        }
    }
    // Then wrapped lines: one column, at the largest font that fits, the
    // whole width of a small screen before a smaller font.
    for (int em = kMessageBoxEm; em >= kMessageBoxSmallestEm && !failed; --em) {
        if (fits(em, 1, false) || fits(em, 1, true)) return done();
    }
    // A wrapped text too long for the screen's height: columns side by side.
    for (int em = kMessageBoxEm; em >= kMessageBoxSmallestEm && !failed; --em) {
        for (int columns = 2; wrapWidth(em, columns, true) >= 4 * em && !failed; ++columns)
            if (fits(em, columns, true)) return done();
    }
    if (failed || !Arrange(text, withIcon, kMessageBoxSmallestEm,
                           std::max(wrapWidth(kMessageBoxSmallestEm, 1, true), 1), 1, measure, layout))
        return false;
    return done();
}

}  // namespace win32
