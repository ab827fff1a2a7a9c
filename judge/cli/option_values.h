// The values the command line's options take, read strictly: the whole text
// is the number in plain decimal (no blanks, no "0x", no empty text), an
// integer lies in its range, and a number is finite with -0 taken as 0, so
// that one setting has one spelling (the ideal cache is keyed by it).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace judge {

// The integer `text` spells, when it lies in [lowest, highest].
std::optional<long long> StrictInteger(const std::string& text, long long lowest, long long highest);

// The finite number `text` spells (decimal, optional exponent), -0 as 0.
std::optional<double> StrictNumber(const std::string& text);

// `counts` with each value once, in the order first given.
std::vector<int> EachOnce(const std::vector<int>& counts);

// The extension of the last part of `path` ("" when it has none), lower case, with its dot.
std::string ExtensionOf(const std::string& path);

}  // namespace judge
