#include <cstdio>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/text_tables.h"
#include "judge/runs/edge_series.h"

namespace judge {

int RunEdges(const EdgesOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    std::string reason;
    EdgeGeometry geometry;
    const std::vector<EdgeRow> rows = MeasureEdgeSeries(*renderer, options.samples, geometry, nullptr, reason);
    if (rows.empty()) return Failed(reason);
    std::fputs(FormatEdgeTable(options.device, rows).c_str(), stdout);
    return kExitDone;
}

}  // namespace judge
