/*
 * Reads the result files of several runs, compares them and writes one HTML page into a folder.
 * All files are read before the folder is made, so an unreadable one leaves nothing on disk.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/comparison.h"
#include "judge/output/image_file.h"
#include "judge/output/results_json.h"

namespace judge {

int RunCompare(const CompareOptions& options) {
    std::vector<Results> runs;
    for (const std::string& path : options.runs) {
        std::string reason;
        std::optional<Results> results = ReadResultsFile(path, reason);
        if (!results) {
            // A file that is no result file is a wrong argument, as a wrong option is.
            std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
            return kExitUsage;
        }
        // Keeps the order of options.runs, so runs[i] belongs to path i when both go to
        // CompareRuns.
        runs.push_back(std::move(*results));
    }
    const std::filesystem::path folder(options.folder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing folder is no error to create_directories, so the second test asks what is really
    // there.
    if (error || !std::filesystem::is_directory(folder)) return Failed("cannot make the folder " + options.folder);
    const Comparison comparison = CompareRuns(runs, options.runs);
    std::string reason;
    const std::string page = (folder / "index.html").string();
    if (!WriteTextFile(page, ComparisonPage(runs, comparison), reason)) return Failed(reason);
    std::printf("%s%s\n", ComparisonText(runs, comparison).c_str(), page.c_str());
    return kExitDone;
}

}  // namespace judge
