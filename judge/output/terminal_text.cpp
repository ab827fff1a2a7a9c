#include "judge/output/terminal_text.h"

#include <algorithm>
#include <cstdint>

namespace judge {

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes are no UTF-8.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, point = lead & 0x1f, lowest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, point = lead & 0x0f, lowest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        point = (point << 6) | (byte(at + i) & 0x3f);
    }
    // Overlong forms, surrogates and points past Unicode's end are no UTF-8.
    if (point < lowest || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return 0;
    return length;
}

bool Unsafe(char32_t point, bool keepLines) {
    if (keepLines && (point == '\n' || point == '\t')) return false;
    return point < 0x20 || (point >= 0x7f && point <= 0x9f) || (point >= 0x202a && point <= 0x202e) ||
           (point >= 0x2066 && point <= 0x2069);
}

std::string Clean(std::string_view text, std::size_t longest, bool keepLines) {
    std::string out;
    out.reserve(std::min(text.size(), longest * 4 + 4));
    std::size_t characters = 0;  // in the current line
    bool cut = false;            // the rest of the current line is left out
    for (std::size_t at = 0; at < text.size();) {
        char32_t point = 0;
        std::size_t length = DecodeOne(text, at, point);
        const bool bad = length == 0 || Unsafe(point, keepLines);
        if (length == 0) length = 1;
        if (keepLines && point == '\n' && !bad) {
            out += '\n';
            characters = 0;
            cut = false;
        } else if (!cut) {
            if (characters + 1 >= longest && at + length < text.size() &&
                !(keepLines && text[at + length] == '\n')) {
                // Room for this character and nothing after it: the ellipsis takes its place.
                out += "\u2026";
                cut = true;
            } else {
                out.append(bad ? std::string_view("?") : text.substr(at, length));
            }
            ++characters;
        }
        at += length;
    }
    return out;
}

}  // namespace

std::string TerminalText(std::string_view text, std::size_t longest) { return Clean(text, longest, false); }

std::string TerminalLines(std::string_view text, std::size_t longestLine) { return Clean(text, longestLine, true); }

}  // namespace judge
