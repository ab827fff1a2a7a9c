/*
 * Scores each texture filter against an ideal frame of the tube at one phase. The ideal is
 * obtained first and then handed to the measurement on the chosen device, whose rows go into the
 * table and the results.
 */
#include <memory>
#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/text_tables.h"
#include "judge/runs/filter_series.h"
#include "judge/runs/tube_ideal.h"

namespace judge {

int RunFilters(const FiltersOptions& options) {
    // An ideal that cannot be had ends the run before the chosen device is opened.
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(options.phase);
    if (ideal.image.Empty()) return Failed(ideal.reason);
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("filters", *renderer);
    // The record keeps the phase brought into its period, while the ideal and the measurement both
    // take the phase as given, so they describe the same frame.
    results.settings.phase = PhaseInPeriod(options.phase);
    results.settings.idealSamplesPerAxis = kIdealSamplesPerAxis;
    std::string reason;
    std::vector<FilterRow> rows = MeasureFilterSeries(*renderer, ideal.image, options.phase, reason);
    if (rows.empty()) return Failed(reason);
    // Formatted first, because the next step moves the rows away.
    const std::string table = FormatFilterTable(options.device, rows);
    results.devices[0].texture.filters = std::move(rows);
    return FinishResults(results, table, options.json);
}

Command AddFiltersCommand(CLI::App& program) {
    auto options = std::make_shared<FiltersOptions>();
    CLI::App* line = program.add_subcommand(
        "filters", "each texture filter, mipmapping on and off, against the tube's ideal frame");
    AddDeviceOption(*line, options->device);
    AddPhaseOption(*line, options->phase);
    AddNoCacheOption(*line);
    AddJsonOption(*line, options->json);
    return {line, [options] { return RunFilters(*options); }};
}

}  // namespace judge
