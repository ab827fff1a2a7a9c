#include "judge/cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace judge {

namespace {

bool PlainDecimal(const std::string& text, bool fraction) {
    if (text.empty()) return false;
    std::size_t at = text[0] == '-' ? 1 : 0;
    const std::size_t digitsStart = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    bool digits = at > digitsStart;
    if (!fraction) return digits && at == text.size();
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        digits = digits || at > fractionStart;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at == exponentStart) return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<long long> StrictInteger(const std::string& text, long long lowest, long long highest) {
    if (!PlainDecimal(text, false)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> StrictNumber(const std::string& text) {
    if (!PlainDecimal(text, true)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value + 0.0;  // -0 + 0 is +0
}

std::vector<int> EachOnce(const std::vector<int>& counts) {
    std::vector<int> once;
    for (int count : counts) {
        if (std::find(once.begin(), once.end(), count) == once.end()) once.push_back(count);
    }
    return once;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::string();
    std::string extension = name.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace judge
