/*
 * Adds the shot subcommand to the command line and carries it out. AddShotCommand ties each option
 * to a field of one shared ShotOptions, which parsing fills in; the action returned with the
 * subcommand must therefore run after parsing. That action settles the overlay setting and calls
 * RunShot, which opens the device, draws one frame and writes it to the output file, stopping at
 * the first step that fails.
 */
#include <cstdio>
#include <memory>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/image_file.h"

namespace judge {

namespace {

// The names map to the value of settings.tube, so "fan" means the tube is switched off.
const std::map<std::string, bool> kObjectNames{{"tube", true}, {"fan", false}};

}  // namespace

int RunShot(const ShotOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    std::string reason;
    const RenderedFrame frame = renderer->Render(options.settings);
    // A refused sample count is told apart from other failures so that the message can name the
    // device and the count.
    if (frame.status == RenderStatus::Refused) {
        std::fprintf(stderr, "serrivue-judge: the %s device refuses %d samples\n", DeviceName(options.device),
                     options.settings.samples);
        return kExitFailed;
    }
    if (frame.status != RenderStatus::Done) {
        std::fprintf(stderr, "serrivue-judge: cannot draw or read back the frame\n");
        return kExitFailed;
    }
    if (!WritePicture(options.output, frame.image, reason)) return Failed(reason);
    return kExitDone;
}

Command AddShotCommand(CLI::App& program) {
    // The options outlive this function: the parser writes to them through references and the
    // action reads them later, so the action holds shared pointers by copy.
    auto options = std::make_shared<ShotOptions>();
    auto noOverlay = std::make_shared<bool>(false);
    CLI::App* line = program.add_subcommand("shot", "one frame with any settings the keys can make");
    AddDeviceOption(*line, options->device);
    line->add_option("--samples", options->settings.samples, "1 (no FSAA) or 2 to 16")->check(IntegerIn(1, 16));
    AddChoice(*line, "--filter", options->settings.filter, kFilterNames, "texture filter");
    AddChoice(*line, "--mip", options->settings.mipmapping, kSwitchNames, "mipmapping");
    line->add_flag("--coloured-mips", options->settings.colouredMips, "the texture with coloured mip levels");
    line->add_flag("--fog", options->settings.fog, "exponential fog");
    AddChoice(*line, "--object", options->settings.tube, kObjectNames, "the test object");
    line->add_option("--stage", options->settings.textureStage, "texture stage 0 or 1")->check(IntegerIn(0, 1));
    line->add_option("--phase", options->settings.phase, "animation phase (turns the objects as the animation would)")
        ->transform(FiniteNumber("phase", false));
    line->add_flag("--no-overlay", *noOverlay, "leave out the text overlay");
    line->add_option("-o,--output", options->output, "picture file, .bmp or .png")->required()->check(PictureName);
    return {line, [options, noOverlay] {
                // The flag is worded as a negative and the setting as a positive, so it is turned
                // round here, once its parsed value is known.
                options->settings.overlay = !*noOverlay;
                return RunShot(*options);
            }};
}

}  // namespace judge
