// serrivue-judge: renders the viewer's scenes headlessly through the viewer's
// own code and measures them. Each command registers its own options; this
// file only lists them, parses and runs the one given.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <vector>

#include "d3d9/ref/kernels.h"
#include "d3d9/ref/thread_count.h"
#include "judge/cli/commands.h"
#include "judge/cli/interrupt.h"
#include "judge/measure/row_bands.h"
#include "judge/output/terminal_text.h"
#include "serrivue_version.h"

namespace {

// In the order the help lists them.
constexpr judge::AddCommand kCommands[] = {
    judge::AddShotCommand,    judge::AddEdgesCommand, judge::AddPatternCommand,
    judge::AddIdealCommand,   judge::AddFiltersCommand, judge::AddLodCommand,
    judge::AddMotionCommand,  judge::AddReportCommand, judge::AddCompareCommand,
    judge::AddCacheCommand,
};

// The first word names no command (CLI11 would only say that one is required).
const char* UnknownCommand(const CLI::App& app, int argc, char** argv) {
    // No word at all, or an option such as --help, is left to the parser.
    if (argc < 2 || argv[1][0] == '-') return nullptr;
    // The empty filter makes CLI11 list every command that was added; without an argument it would
    // list only those already parsed, which is none at this point.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->check_name(argv[1])) return nullptr;
    }
    return argv[1];
}

// The error and the usage of the command it concerns.
int Usage(const CLI::App& app, const CLI::Error& error) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands()) command = sub;
    std::fprintf(stderr, "serrivue-judge: %s\n\n%s", judge::TerminalText(error.what(), judge::kLongestTerminalLine).c_str(),
                 command->help().c_str());
    return judge::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // The reference device's instruction set and thread count are chosen
    // before anything else, so that a refused SERRIVUE_REF_ISA or
    // SERRIVUE_THREADS ends every run the same way.
    d3d9::ref::ActiveKernels();
    // The judge's own measuring spreads over as many threads as the device draws with.
    judge::SetMeasuringThreads(d3d9::ref::ThreadsToUse());
    CLI::App app{"serrivue-judge: renders Serrivue's scenes without a window and measures them"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "serrivue-judge " SERRIVUE_VERSION, "print the version and exit");
    app.footer(
        "The HAL device is the adapter behind OpenGL. With Mesa, GALLIUM_DRIVER picks the driver\n"
        "(GALLIUM_DRIVER=llvmpipe, softpipe or zink, the three the HAL tests run on; add\n"
        "LIBGL_ALWAYS_SOFTWARE=1 where a GPU driver would be chosen first, and for zink on lavapipe).\n"
        "The first line of every measurement names the device that drew it.");
    std::vector<judge::Command> commands;
    for (const judge::AddCommand add : kCommands) commands.push_back(add(app));

    if (const char* word = UnknownCommand(app, argc, argv)) {
        std::fprintf(stderr, "serrivue-judge: unknown command '%s'\n\n%s", judge::TerminalText(word, 80).c_str(),
                     app.help().c_str());
        return judge::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpOrVersion) {
        return app.exit(helpOrVersion);
    } catch (const CLI::ParseError& error) {
        return Usage(app, error);
    }
    judge::RemoveDebrisOnInterrupt();
    for (const judge::Command& command : commands) {
        if (*command.line) return command.run();
    }
    return judge::kExitUsage;  // require_subcommand(1) leaves no way here
}
