// Text from outside the program (a driver's strings, a result file, a file
// name) made safe to print on a terminal: no character that could move the
// cursor, change the terminal's state or reverse the text around it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace judge {

// `text` as one line: every control character (C0 including newline, DEL,
// C1 including U+009B), every bidirectional embedding, override and isolate
// (U+202A-U+202E, U+2066-U+2069) and every byte that is no UTF-8 becomes
// '?'; longer than `longest` characters, it is cut and ends in an ellipsis.
std::string TerminalText(std::string_view text, std::size_t longest);

// The same line by line, keeping newlines and tabs; each line is cut at `longestLine`.
std::string TerminalLines(std::string_view text, std::size_t longestLine);

// What a line of the program's own output is cut at.
constexpr std::size_t kLongestTerminalLine = 1000;

}  // namespace judge
