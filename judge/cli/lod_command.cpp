#include <cstdio>
#include <numbers>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/image_file.h"
#include "judge/output/svg_plots.h"
#include "judge/runs/level_series.h"

namespace judge {

int RunLod(const LodOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    std::string reason;
    const std::optional<TubeLevels> measured = MeasureTubeLevels(*renderer, options.phase, options.filter, reason);
    if (!measured) return Failed(reason);
    const LevelRings& rings = measured->rings;
    std::printf("level of detail on %s, %s filtering: %zu pixels, mean deviation %.3f levels, largest %.3f levels "
                "(mean of a %d-degree bin) at %.0f degrees about the axis\n",
                DeviceName(options.device), FilterName(options.filter), measured->pixels, rings.meanDeviation,
                rings.largestDeviation, 360 / kAngleBins, rings.angleOfLargest * 180 / std::numbers::pi);
    if (!options.output.empty()) {
        const std::string svg =
            LevelRingsSvg(rings, std::string(DeviceName(options.device)) + " " + FilterName(options.filter));
        if (!WriteTextFile(options.output, svg, reason)) return Failed(reason);
    }
    return kExitDone;
}

}  // namespace judge
