/*
 * Holds the start and end that the measuring commands share: open a renderer or report why not,
 * begin a result record from it, then save and print. Failures go to standard error as one line
 * and come back as an exit status, so a caller can return the result directly.
 */
#include "judge/cli/command_steps.h"

#include <cstdio>

#include "judge/cli/commands.h"
#include "judge/cli/run_identity.h"
#include "judge/output/results_json.h"
#include "judge/output/terminal_text.h"

namespace judge {

int Failed(const std::string& what) {
    std::fprintf(stderr, "serrivue-judge: %s\n", TerminalText(what, kLongestTerminalLine).c_str());
    return kExitFailed;
}

std::unique_ptr<Renderer> OpenRendererOrSay(Device device) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(device, reason);
    if (!renderer) Failed(reason);
    return renderer;
}

Results StartResults(const std::string& command, Renderer& renderer) {
    Results results;
    results.command = command;
    results.machine = IdentifyMachine();
    results.settings.width = renderer.Width();
    results.settings.height = renderer.Height();
    // The first device entry, which commands fill through devices[0].
    results.devices.push_back(IdentifyDevice(renderer));
    return results;
}

int FinishResults(const Results& results, const std::string& text, const std::string& jsonPath) {
    std::string reason;
    // The file first: a run whose results could not be kept is a failed run.
    if (!jsonPath.empty() && !WriteResultsFile(jsonPath, results, reason)) return Failed(reason);
    // Reached only after any requested file is written, so a failed write leaves standard output
    // empty.
    std::fputs(TerminalLines(IdentificationText(results) + text, kLongestTerminalLine).c_str(), stdout);
    return kExitDone;
}

}  // namespace judge
