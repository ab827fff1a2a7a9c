/*
 * Runs the pattern command: it opens a renderer for the chosen device, measures the sample
 * positions, writes a picture if an output path is given, and prints the text last.
 */
#include <cstdio>

#include "judge/commands.h"
#include "judge/image_file.h"
#include "judge/pattern_probe.h"

namespace judge {

int RunPattern(const PatternOptions& options) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const std::optional<PatternResult> result = MeasurePattern(*renderer, options.samples);
    if (!result) {
        std::fprintf(stderr, "serrivue-judge: cannot draw the probe frame on the %s device\n",
                     DeviceName(options.device));
        return kExitFailed;
    }
    // A refused count has no positions to draw, so the picture is skipped, but the text still
    // prints and the command ends with kExitDone.
    if (!options.output.empty() && !result->refused &&
        !WritePicture(options.output, PatternPicture(result->found, 16), reason)) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    std::fputs(FormatPattern(options.device, *result).c_str(), stdout);
    return kExitDone;
}

}  // namespace judge
