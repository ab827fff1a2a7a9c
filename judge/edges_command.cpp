/*
 * Opens a renderer on the chosen device, measures the edges at the requested sample counts and
 * prints the table to stdout. A failed open or an empty result sends `reason` to stderr and ends
 * with kExitFailed.
 */
#include <cstdio>

#include "judge/commands.h"
#include "judge/edge_series.h"

namespace judge {

int RunEdges(const EdgesOptions& options) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    EdgeGeometry geometry;
    const std::vector<EdgeRow> rows = MeasureEdgeSeries(*renderer, options.samples, geometry, nullptr, reason);
    if (rows.empty()) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    std::fputs(FormatEdgeTable(options.device, rows).c_str(), stdout);
    return kExitDone;
}

}  // namespace judge
