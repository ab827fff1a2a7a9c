/*
 * Measures the level of detail on the tube for one device and filter, prints a one-line summary
 * and, if an output name was given, writes the plot as SVG.
 */
#include <cstdio>
#include <fstream>
#include <numbers>

#include "judge/commands.h"
#include "judge/filter_series.h"
#include "judge/level_series.h"

namespace judge {

int RunLod(const LodOptions& options) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const std::optional<TubeLevels> measured = MeasureTubeLevels(*renderer, options.phase, options.filter, reason);
    if (!measured) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const LevelRings& rings = measured->rings;
    // The bin width is a whole-number division of 360 by kAngleBins; the angle is converted from
    // radians.
    std::printf("level of detail on %s, %s filtering: %zu pixels, mean deviation %.3f levels, largest %.3f levels "
                "(mean of a %d-degree bin) at %.0f degrees about the axis\n",
                DeviceName(options.device), FilterName(options.filter), measured->pixels, rings.meanDeviation,
                rings.largestDeviation, 360 / kAngleBins, rings.angleOfLargest * 180 / std::numbers::pi);
    // The summary is printed before this, so the figures are shown even when the plot cannot be
    // written.
    if (!options.output.empty()) {
        std::ofstream file(options.output);
        file << LevelRingsSvg(rings, std::string(DeviceName(options.device)) + " " + FilterName(options.filter));
        // One test covers a failed open and a failed write: a stream that did not open ignores the
        // output and stays failed, and flushing brings out errors still held back by buffering.
        if (!file.flush()) {
            std::fprintf(stderr, "serrivue-judge: cannot write %s\n", options.output.c_str());
            return kExitFailed;
        }
    }
    return kExitDone;
}

}  // namespace judge
