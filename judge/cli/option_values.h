// The values the command line's options take, read strictly: the whole text
// is the number in plain decimal (no blanks, no "0x", no empty text), an
// integer lies in its range, and a number is finite with -0 taken as 0, so
// that one setting has one spelling (the ideal cache is keyed by it). Below
// them, the kinds of option the commands share, on CLI11.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "judge/seam/render.h"

namespace judge {

std::string LowerCase(std::string text);

// The integer `text` spells, when it lies in [lowest, highest].
std::optional<long long> StrictInteger(const std::string& text, long long lowest, long long highest);

// The finite number `text` spells (decimal, optional exponent), -0 as 0.
std::optional<double> StrictNumber(const std::string& text);

// `counts` with each value once, in the order first given.
std::vector<int> EachOnce(const std::vector<int>& counts);

// The extension of the last part of `path` ("" when it has none), lower case, with its dot.
std::string ExtensionOf(const std::string& path);

// The sample counts given, each once (its rows and pictures would have the
// same names), or those the keys make, 1 to 9, when none is given.
std::vector<int> CountsOrKeys(const std::vector<int>& given);

extern const std::map<std::string, TextureFilter> kFilterNames;
extern const std::map<std::string, bool> kSwitchNames;  // on, off

// An option that takes one of the names of `choices` (any case) and stores its value.
template <typename Value>
CLI::Option* AddChoice(CLI::App& command, const std::string& name, Value& target,
                       const std::map<std::string, Value>& choices, const std::string& description) {
    std::vector<std::string> names;
    std::string text;
    for (const auto& choice : choices) {
        names.push_back(choice.first);
        text += (text.empty() ? "" : "|") + choice.first;
    }
    return command
        .add_option_function<std::string>(
            name, [&target, &choices](const std::string& value) { target = choices.at(LowerCase(value)); },
            description)
        ->check(CLI::IsMember(names, CLI::ignore_case))
        ->option_text(text);
}

// A file's name whose ending says what it holds: when it has one, it must be this one.
CLI::Validator EndingIn(const std::string& extension);

// A picture file's name: .bmp or .png.
std::string PictureName(const std::string& path);

// An integer option's text: plain decimal in [lowest, highest] (CLI11 alone
// would take "0x10" and " 8").
CLI::Validator IntegerIn(long long lowest, long long highest);

// A number option's text, written back in one spelling: finite, -0 as 0.
// `leastZero`: the speed steps the phase from frame to frame, and below 0
// would turn the objects backwards.
CLI::Validator FiniteNumber(const char* what, bool leastZero);

void AddJsonOption(CLI::App& command, std::string& path);
void AddDeviceOption(CLI::App& command, Device& device);
CLI::Option* AddPhaseOption(CLI::App& command, double& phase);

}  // namespace judge
