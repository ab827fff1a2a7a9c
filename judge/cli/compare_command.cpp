/*
 * Compares two or more saved runs and writes the outcome as a web page and a terminal table. The
 * parsed options are checked for run and label counts first, then all files are read, the runs are
 * named, and one comparison with its regressions feeds both outputs. Paths, runs and labels are
 * parallel lists with the baseline at the front, so their order must stay in step.
 */
#include <algorithm>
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
#include "judge/output/regressions.h"
#include "judge/output/results_json.h"
#include "judge/output/terminal_text.h"

namespace judge {

int RunCompare(const CompareOptions& options) {
    std::vector<std::string> paths;
    // The baseline goes in before the other paths, which puts it at index 0 of the runs and labels
    // as well.
    if (!options.baseline.empty()) paths.push_back(options.baseline);
    paths.insert(paths.end(), options.runs.begin(), options.runs.end());
    std::vector<Results> runs;
    for (const std::string& path : paths) {
        std::string reason;
        std::optional<Results> results = ReadResultsFile(path, reason);
        if (!results) {
            // A file that is no result file is a wrong argument, as a wrong option is.
            Failed(reason);
            return kExitUsage;
        }
        runs.push_back(std::move(*results));
    }
    // Begun only once every input has been read, so a bad argument ends the run before the output
    // folder is touched.
    OutputFolder output;
    std::string reason;
    if (!output.Begin(options.folder, reason)) return Failed(reason);
    std::vector<std::string> labels = options.labels;
    // Given labels cover the first runs and this loop names the rest: with one label and three
    // runs it starts at index 1. It needs no more labels than runs, which the command's closure
    // checks before calling.
    for (std::size_t run = labels.size(); run < runs.size(); ++run) {
        std::string label = DefaultRunLabel(runs[run]);
        // The same run given twice (or two runs of one second) still needs two names.
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) label += " #" + std::to_string(run + 1);
        labels.push_back(label);
    }
    const Comparison comparison = CompareRuns(runs, paths, labels);
    const Regressions regressions = JudgeRegressions(comparison, options.tolerance);
    // The page is written under the path the output object supplies, while the path printed later
    // is built from the folder the user named.
    const std::string page = (std::filesystem::path(output.Path()) / "index.html").string();
    // The commit is tried only after the page has been written; either failure leaves its reason
    // for the message.
    if (!WriteTextFile(page, ComparisonPage(runs, comparison, regressions), reason) || !output.Commit(reason)) {
        return Failed(reason);
    }
    const std::string shown = (std::filesystem::path(options.folder) / "index.html").string();
    std::fputs(TerminalLines(ComparisonText(runs, comparison, regressions) + shown + "\n", kLongestTerminalLine).c_str(),
               stdout);
    // Checked after the page and table are out, so a run that fails for worse figures still
    // delivers its full report.
    if (options.failOnWorse && regressions.worse > 0) {
        std::fprintf(stderr, "serrivue-judge: %d figures are worse than the baseline's\n", regressions.worse);
        return kExitFailed;
    }
    return kExitDone;
}

Command AddCompareCommand(CLI::App& program) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* line =
        program.add_subcommand("compare", "two or more runs' result files side by side, as one HTML page and a table");
    // One file is enough for the parser because a baseline may be the second run; the closure
    // checks the real total.
    line->add_option("runs", options->runs, "result files (--json or a report's results.json)")
        ->required()
        ->expected(1, -1);
    line->add_option("-o,--output", options->folder, "folder for index.html")->required();
    line->add_option("--baseline", options->baseline,
                     "the run every other is judged against (default: the first); it comes first");
    line->add_option("--label", options->labels,
                     "a name for each run in order, the baseline first (default: its adapter and date)");
    line->add_option("--tolerance", options->tolerance,
                     "a figure within this share of the baseline's counts as the same (default 0.02)")
        ->transform(FiniteNumber("tolerance", true));
    line->add_flag("--fail-on-worse", options->failOnWorse, "end with status 1 when any figure is worse");
    return {line, [options, line] {
                // The baseline counts as a run: one file plus a baseline makes 2 and passes, one
                // file alone is refused. Labels are held to the same total.
                const std::size_t runs = options->runs.size() + (options->baseline.empty() ? 0 : 1);
                const char* wrong = runs < 2                             ? "compare needs two runs or more"
                                    : options->labels.size() > runs ? "more labels than runs"
                                                                     : nullptr;
                if (wrong != nullptr) {
                    std::fprintf(stderr, "serrivue-judge: %s\n\n%s", wrong, line->help().c_str());
                    return kExitUsage;
                }
                return RunCompare(*options);
            }};
}

}  // namespace judge
