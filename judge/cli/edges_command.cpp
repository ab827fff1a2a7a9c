/*
 * Measures how well edges are smoothed at each requested sample count and reports the rows as a
 * table and, on request, as JSON. The sample list is settled after the parse, then passed to both
 * the measurement and the recorded settings, so the two agree.
 */
#include <memory>
#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/text_tables.h"
#include "judge/runs/edge_series.h"

namespace judge {

int RunEdges(const EdgesOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("edges", *renderer);
    results.settings.sampleCounts = options.samples;
    std::string reason;
    EdgeGeometry geometry;
    // No rows means the measurement failed, with the cause in the reason.
    std::vector<EdgeRow> rows = MeasureEdgeSeries(*renderer, options.samples, geometry, nullptr, reason);
    if (rows.empty()) return Failed(reason);
    // The table is built before the rows are moved into the results, since the move leaves them
    // unusable.
    const std::string table = FormatEdgeTable(options.device, rows);
    results.devices[0].fan.edges = std::move(rows);
    return FinishResults(results, table, options.json);
}

Command AddEdgesCommand(CLI::App& program) {
    auto options = std::make_shared<EdgesOptions>();
    CLI::App* line = program.add_subcommand("edges", "edge anti-aliasing against the exact coverage of the fan");
    AddDeviceOption(*line, options->device);
    line->add_option("--samples", options->samples, "sample counts, e.g. 1,2,4 (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    AddJsonOption(*line, options->json);
    return {line, [options] {
                // Done here because the parsed values exist only once the command runs.
                options->samples = CountsOrKeys(options->samples);
                return RunEdges(*options);
            }};
}

}  // namespace judge
