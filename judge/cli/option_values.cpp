/*
 * Turns option texts into values and builds the validators that the commands attach to their CLI11
 * options. PlainDecimal decides first whether a text has the accepted form, then std::from_chars
 * converts it, and the strict readers return nothing if either step refuses. The validators follow
 * CLI11's convention that an empty string means accepted and other text is the error shown;
 * FiniteNumber also rewrites its input.
 */
#include "judge/cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "judge/output/image_file.h"
#include "judge/output/terminal_text.h"

namespace judge {

namespace {

// Scans once from left to right and accepts only if the scan ends exactly at the end of the text.
// With `fraction`, `-1.5e3`, `.5` and `5.` pass, while `.`, `1e` and `+5` do not; without it, only
// digits after an optional minus pass.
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
        // Digits on either side of the point are enough, but a lone point has none.
        digits = digits || at > fractionStart;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        // An exponent mark must be followed by at least one digit, so `1e+` is refused.
        if (at == exponentStart) return false;
    }
    return at == text.size();
}

const std::map<std::string, Device> kDeviceNames{{"hal", Device::Hal}, {"ref", Device::Ref}};

}  // namespace

// These maps have external linkage, although const, because the header declares them extern.
// AddChoice refers to them during parsing and looks up lowered names, so keys must be lower case.
const std::map<std::string, TextureFilter> kFilterNames{{"point", TextureFilter::Point},
                                                        {"linear", TextureFilter::Linear},
                                                        {"anisotropic", TextureFilter::Anisotropic}};
const std::map<std::string, bool> kSwitchNames{{"on", true}, {"off", false}};

std::string LowerCase(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<long long> StrictInteger(const std::string& text, long long lowest, long long highest) {
    if (!PlainDecimal(text, false)) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for long long sets `error` instead of wrapping, so it is refused like one
    // outside the range.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> StrictNumber(const std::string& text) {
    if (!PlainDecimal(text, true)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // PlainDecimal has already kept out `inf` and `nan`; a form it accepts can still overflow, as
    // `1e999` does, and is refused here.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value + 0.0;  // -0 + 0 is +0
}

std::vector<int> EachOnce(const std::vector<int>& counts) {
    std::vector<int> once;
    for (int count : counts) {
        // A linear search keeps the first occurrence and its place: 4, 1, 4 gives 4, 1.
        if (std::find(once.begin(), once.end(), count) == once.end()) once.push_back(count);
    }
    return once;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension, so `.svg` has none. `out/Plot.SVG`
    // gives `.svg`, and a dot in a folder's name is not seen because the folders were cut off
    // first.
    if (dot == std::string::npos || dot == 0) return std::string();
    return LowerCase(name.substr(dot));
}

std::vector<int> CountsOrKeys(const std::vector<int>& given) {
    if (given.empty()) return {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return EachOnce(given);
}

// `extension` must be lower case with its dot, since it is compared with what ExtensionOf returns.
// A name without an extension passes unchanged.
CLI::Validator EndingIn(const std::string& extension) {
    return CLI::Validator(
        [extension](std::string& path) {
            const std::string given = ExtensionOf(path);
            if (given.empty() || given == extension) return std::string();
            return "the name must end in " + extension + " (this file holds " + extension.substr(1) + ")";
        },
        "");
}

std::string PictureName(const std::string& path) {
    return IsPictureName(path) ? std::string() : std::string("the name must end in .bmp or .png");
}

CLI::Validator IntegerIn(long long lowest, long long highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) {
            if (StrictInteger(text, lowest, highest)) return std::string();
            const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
            // The second, unbounded reading only picks the message: for 1 to 16, `17` is out of
            // range, while `abc` is no whole number. Digits too many for long long also get the
            // latter.
            if (StrictInteger(text, LLONG_MIN, LLONG_MAX)) return "Value " + text + " not in range " + range;
            return "'" + TerminalText(text, 40) + "' is no whole number from " + range;
        },
        "");
}

// `what` is kept as a bare pointer, so it must outlive the validator; a string literal does.
CLI::Validator FiniteNumber(const char* what, bool leastZero) {
    return CLI::Validator(
        [what, leastZero](std::string& text) {
            const std::optional<double> value = StrictNumber(text);
            if (!value) return std::string("the ") + what + " must be a finite number";
            if (leastZero && *value < 0.0) return std::string("the ") + what + " must be 0 or more";
            char canonical[32];
            // Seventeen significant digits bring back the same double when read again. `1e2` and
            // `100.0` both become `100`, and the longest result, 24 characters, fits the buffer.
            std::snprintf(canonical, sizeof canonical, "%.17g", *value);
            text = canonical;
            return std::string();
        },
        "");
}

void AddJsonOption(CLI::App& command, std::string& path) {
    command.add_option("--json", path, "also write the identification and every figure as JSON to this file")
        ->check(EndingIn(".json"));
}

void AddDeviceOption(CLI::App& command, Device& device) {
    AddChoice(command, "--device", device, kDeviceNames, "hal (the adapter, OpenGL) or ref (the reference rasterizer)");
}

// Unlike the speed, the phase may be negative.
CLI::Option* AddPhaseOption(CLI::App& command, double& phase) {
    return command.add_option("--phase", phase, "animation phase (default 0)")->transform(FiniteNumber("phase", false));
}

}  // namespace judge
