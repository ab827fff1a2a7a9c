#include <cstdio>
#include <fstream>
#include <numbers>

#include "judge/commands.h"
#include "judge/filter_series.h"
#include "judge/lod_map.h"

namespace judge {

int RunLod(const LodOptions& options) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const TubeView view = renderer->ViewTube(options.phase);
    if (view.strip.empty()) {
        std::fprintf(stderr, "serrivue-judge: cannot read the tube's geometry\n");
        return kExitFailed;
    }
    const std::vector<Image> levels = LevelRampTexture(view.textureWidth, view.textureHeight);
    const Image frame = renderer->RenderTubeWithLevels(options.phase, options.filter, levels);
    if (frame.Empty()) {
        std::fprintf(stderr, "serrivue-judge: cannot draw the tube with the level texture\n");
        return kExitFailed;
    }
    const int levelCount = static_cast<int>(levels.size());
    const std::vector<LevelPixel> pixels =
        LevelMap(frame, TraceSurface(view), levelCount, options.filter, renderer->MaxAnisotropy());
    const LevelRings rings = RingsByAngle(pixels, levelCount);
    std::printf("level of detail on %s, %s filtering: %zu pixels, mean deviation %.3f levels, largest %.3f levels "
                "(mean of a %d-degree bin) at %.0f degrees about the axis\n",
                DeviceName(options.device), FilterName(options.filter), pixels.size(), rings.meanDeviation,
                rings.largestDeviation, 360 / kAngleBins, rings.angleOfLargest * 180 / std::numbers::pi);
    if (!options.output.empty()) {
        std::ofstream file(options.output);
        file << LevelRingsSvg(rings, std::string(DeviceName(options.device)) + " " + FilterName(options.filter));
        if (!file.flush()) {
            std::fprintf(stderr, "serrivue-judge: cannot write %s\n", options.output.c_str());
            return kExitFailed;
        }
    }
    return kExitDone;
}

}  // namespace judge
