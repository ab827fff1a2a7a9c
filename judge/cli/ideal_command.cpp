/*
 * Produces the tube's ideal frame for one phase, from the cache or by computing it, and reports
 * its size, source and time. It can also save the frame as a picture. The result record is filled
 * by hand for the printed identification only, as no renderer is opened here.
 */
#include <chrono>
#include <cstdio>
#include <memory>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/cli/run_identity.h"
#include "judge/output/image_file.h"
#include "judge/runs/tube_ideal.h"

namespace judge {

int RunIdeal(const IdealOptions& options) {
    // The clock covers fetching or computing the ideal and also writing the picture, when one is
    // asked for.
    const auto start = std::chrono::steady_clock::now();
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(options.phase);
    if (ideal.image.Empty()) return Failed(ideal.reason);
    // A frame that was obtained but could not be stored still fails the run, before any picture is
    // written.
    if (ideal.cacheNotWritten) return Failed("cannot write the ideal into the cache as " + ideal.cachePath);
    std::string reason;
    // The picture holds the ideal rounded to bytes, so it is less exact than the frame itself.
    if (!options.output.empty() && !WritePicture(options.output, Rounded(ideal.image), reason)) {
        return Failed(reason);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The ideal is the reference device's, and may come from the cache: no
    // device line, the program's build (which keys the cache) says whose it is.
    Results results;
    results.command = "ideal";
    results.machine = IdentifyMachine();
    results.settings.width = ideal.image.width;
    results.settings.height = ideal.image.height;
    results.settings.phase = PhaseInPeriod(options.phase);
    results.settings.idealSamplesPerAxis = kIdealSamplesPerAxis;
    std::fputs(IdentificationText(results).c_str(), stdout);
    // The phase is an optional value, set a few lines above, so reading it here is valid.
    std::printf("ideal tube at phase %g: %d x %d samples per pixel, %s in %.2f s\n", *results.settings.phase,
                kIdealSamplesPerAxis, kIdealSamplesPerAxis, ideal.fromCache ? "read from the cache" : "computed",
                seconds);
    // An empty path means there is no cache file to name.
    if (!ideal.cachePath.empty()) std::printf("cache: %s\n", ideal.cachePath.c_str());
    return kExitDone;
}

Command AddIdealCommand(CLI::App& program) {
    auto options = std::make_shared<IdealOptions>();
    CLI::App* line =
        program.add_subcommand("ideal", "the tube's ideal frame: its level-0 texture averaged over each pixel");
    AddPhaseOption(*line, options->phase);
    AddNoCacheOption(*line);
    line->add_option("-o,--output", options->output, "the ideal as a picture, .bmp or .png")->check(PictureName);
    return {line, [options] { return RunIdeal(*options); }};
}

}  // namespace judge
