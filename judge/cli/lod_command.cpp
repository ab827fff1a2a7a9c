/*
 * Measures which texture level the device shows around the tube for one filter and phase. The
 * findings can be drawn as a polar plot, and they are always printed and recorded. The plot is
 * written before the results, so a failed plot ends the run with neither table nor JSON.
 */
#include <memory>
#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/image_file.h"
#include "judge/output/svg_plots.h"
#include "judge/output/text_tables.h"
#include "judge/runs/level_series.h"

namespace judge {

int RunLod(const LodOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("lod", *renderer);
    results.settings.phase = PhaseInPeriod(options.phase);
    // A list holding just the one filter this command measures.
    results.settings.levelFilters = {options.filter};
    std::string reason;
    // An empty optional means failure, with the cause in the reason; past the check the value can
    // be read freely.
    const std::optional<TubeLevels> measured = MeasureTubeLevels(*renderer, options.phase, options.filter, reason);
    if (!measured) return Failed(reason);
    // Ties the rings and pixels to their filter, so the plot, the table and the stored results
    // draw on the same findings.
    const LevelFindings level{options.filter, measured->rings, measured->pixels};
    if (!options.output.empty()) {
        const std::string svg =
            LevelRingsSvg(level.rings, std::string(DeviceName(options.device)) + " " + FilterName(options.filter));
        if (!WriteTextFile(options.output, svg, reason)) return Failed(reason);
    }
    results.devices[0].texture.levels.push_back(level);
    return FinishResults(results, FormatLevels(options.device, level), options.json);
}

Command AddLodCommand(CLI::App& program) {
    auto options = std::make_shared<LodOptions>();
    CLI::App* line = program.add_subcommand(
        "lod", "the level of detail shown on the tube against the level the rules ask for, by angle");
    AddDeviceOption(*line, options->device);
    AddChoice(*line, "--filter", options->filter, kFilterNames, "texture filter (default linear)");
    AddPhaseOption(*line, options->phase);
    // The ending is checked during the parse, so a wrong name is refused before anything is
    // measured.
    line->add_option("-o,--output", options->output, "the polar plot as an .svg file")->check(EndingIn(".svg"));
    AddJsonOption(*line, options->json);
    return {line, [options] { return RunLod(*options); }};
}

}  // namespace judge
