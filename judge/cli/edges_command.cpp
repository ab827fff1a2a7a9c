/*
 * Measures the edges at each requested sample count on one device, prints them as a table and
 * writes JSON when asked.
 */
#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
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
    std::vector<EdgeRow> rows = MeasureEdgeSeries(*renderer, options.samples, geometry, nullptr, reason);
    if (rows.empty()) return Failed(reason);
    // Formatted before the rows are moved into the results; the other way round the table would be
    // built from a moved-from vector.
    const std::string table = FormatEdgeTable(options.device, rows);
    results.devices[0].fan.edges = std::move(rows);
    return FinishResults(results, table, options.json);
}

}  // namespace judge
