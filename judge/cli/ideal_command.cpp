#include <chrono>
#include <cstdio>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/image_file.h"
#include "judge/runs/tube_ideal.h"

namespace judge {

int RunIdeal(const IdealOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(options.phase);
    if (ideal.image.Empty()) return Failed(ideal.reason);
    std::string reason;
    if (!options.output.empty() && !WritePicture(options.output, Rounded(ideal.image), reason)) {
        return Failed(reason);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ideal tube at phase %g: %d x %d samples per pixel, %s in %.2f s\n", options.phase,
                kIdealSamplesPerAxis, kIdealSamplesPerAxis, ideal.fromCache ? "read from the cache" : "computed",
                seconds);
    if (!ideal.cachePath.empty()) std::printf("cache: %s\n", ideal.cachePath.c_str());
    return kExitDone;
}

}  // namespace judge
