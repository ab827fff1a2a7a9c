/*
 * Draws a probe frame on one device at one sample count and reports the sample positions found in
 * it, as text and optionally as a picture and JSON. AddPatternCommand binds the options, and its
 * closure passes them to RunPattern once parsing is done.
 */
#include <cstdio>
#include <memory>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/image_file.h"
#include "judge/output/text_tables.h"
#include "judge/runs/pattern_probe.h"

namespace judge {

int RunPattern(const PatternOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("pattern", *renderer);
    results.settings.sampleCounts = {options.samples};
    std::string reason;
    std::optional<PatternResult> result = MeasurePattern(*renderer, options.samples);
    // No result means that the probe could not be drawn, which fails the run. A refused sample
    // count is a result of its own and is still reported, only without a picture.
    if (!result) {
        std::fprintf(stderr, "serrivue-judge: cannot draw the probe frame on the %s device\n",
                     DeviceName(options.device));
        return kExitFailed;
    }
    if (!options.output.empty() && !result->refused &&
        !WritePicture(options.output, PatternPicture(result->found, 16), reason)) {
        return Failed(reason);
    }
    // Formatted before the next line moves the result away.
    const std::string text = FormatPattern(options.device, *result);
    results.devices[0].fan.patterns.push_back(std::move(*result));
    return FinishResults(results, text, options.json);
}

Command AddPatternCommand(CLI::App& program) {
    // Shared with the closure because CLI11 writes into these fields after this function returns.
    auto options = std::make_shared<PatternOptions>();
    CLI::App* line = program.add_subcommand("pattern", "the sample positions found in rendered pixels");
    AddDeviceOption(*line, options->device);
    line->add_option("--samples", options->samples, "sample count, 1 to 16")->check(IntegerIn(1, 16));
    line->add_option("-o,--output", options->output, "the pattern as a picture, .bmp or .png")->check(PictureName);
    AddJsonOption(*line, options->json);
    return {line, [options] { return RunPattern(*options); }};
}

}  // namespace judge
