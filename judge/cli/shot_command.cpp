/*
 * Draws one frame on one device with the given settings and writes it to the output file. A
 * refused sample count gets its own message, apart from other drawing failures, though both end
 * with the same exit code.
 */
#include <cstdio>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/image_file.h"

namespace judge {

int RunShot(const ShotOptions& options) {
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    std::string reason;
    const RenderedFrame frame = renderer->Render(options.settings);
    if (frame.status == RenderStatus::Refused) {
        std::fprintf(stderr, "serrivue-judge: the %s device refuses %d samples\n", DeviceName(options.device),
                     options.settings.samples);
        return kExitFailed;
    }
    if (frame.status != RenderStatus::Done) {
        std::fprintf(stderr, "serrivue-judge: cannot draw or read back the frame\n");
        return kExitFailed;
    }
    // Reached only with status Done, so the image is that of a finished frame.
    if (!WritePicture(options.output, frame.image, reason)) return Failed(reason);
    return kExitDone;
}

}  // namespace judge
