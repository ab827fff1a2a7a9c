/*
 * Validates the whole argument list, then prints the one text its first argument selects and turns
 * the outcome into an exit status.
 */
#include "command_line.h"

#include <cstring>

namespace {

// Kept apart from 1, which means the answer could not be written.
constexpr int kExitUsage = 2;

bool IsHelp(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

bool IsVersion(const char* argument) { return std::strcmp(argument, "--version") == 0; }

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    // Every argument is checked before any is answered, so a mistyped one is
    // reported even when --help comes first.
    for (int i = 1; i < argc; ++i) {
        if (!IsHelp(argv[i]) && !IsVersion(argv[i])) {
            std::fprintf(err, "serrivue: unknown option '%s' (serrivue --help lists the keys)\n", argv[i]);
            return kExitUsage;
        }
    }
    // Past this point argv[1] exists and is a known option.
    if (argc < 2) return std::nullopt;
    const CommandLineTexts texts = ProgramCommandLineTexts();
    // Only the first argument counts: "--version --help" prints the version.
    std::fprintf(out, "%s\n", IsHelp(argv[1]) ? texts.usage : texts.version);
    // Buffered output may fail only when flushed, for example on a full disk; ferror catches an
    // earlier failed write.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "serrivue: could not write to standard output\n");
        return 1;
    }
    return 0;
}
