#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/cli/output_folder.h"
#include "judge/output/comparison.h"
#include "judge/output/image_file.h"
#include "judge/output/results_json.h"
#include "judge/output/terminal_text.h"

namespace judge {

int RunCompare(const CompareOptions& options) {
    std::vector<Results> runs;
    for (const std::string& path : options.runs) {
        std::string reason;
        std::optional<Results> results = ReadResultsFile(path, reason);
        if (!results) {
            // A file that is no result file is a wrong argument, as a wrong option is.
            Failed(reason);
            return kExitUsage;
        }
        runs.push_back(std::move(*results));
    }
    OutputFolder output;
    std::string reason;
    if (!output.Begin(options.folder, reason)) return Failed(reason);
    const Comparison comparison = CompareRuns(runs, options.runs);
    const std::string page = (std::filesystem::path(output.Path()) / "index.html").string();
    if (!WriteTextFile(page, ComparisonPage(runs, comparison), reason) || !output.Commit(reason)) return Failed(reason);
    const std::string shown = (std::filesystem::path(options.folder) / "index.html").string();
    std::fputs(TerminalLines(ComparisonText(runs, comparison) + shown + "\n", kLongestTerminalLine).c_str(), stdout);
    return kExitDone;
}

Command AddCompareCommand(CLI::App& program) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* line =
        program.add_subcommand("compare", "two or more runs' result files side by side, as one HTML page and a table");
    line->add_option("runs", options->runs, "result files (--json or a report's results.json)")
        ->required()
        ->expected(2, -1);
    line->add_option("-o,--output", options->folder, "folder for index.html")->required();
    return {line, [options] { return RunCompare(*options); }};
}

}  // namespace judge
