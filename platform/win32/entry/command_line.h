// The viewer's command line, answered before the program starts: --help and
// --version print and end; anything else ends with a usage error; no
// arguments at all start the program as always.
#pragma once

#include <cstdio>
#include <optional>

// What --help and --version print: the program's usage text, and its name
// with its version ("serrivue 2.3"). The program defines it, as it defines
// WinMain: the entry knows nothing of the program but these texts.
struct CommandLineTexts {
    const char* usage;
    const char* version;
};
CommandLineTexts ProgramCommandLineTexts();

// The exit status when the command line was answered, or nothing when the
// program should start.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
