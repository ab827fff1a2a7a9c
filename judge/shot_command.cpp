/*
 * Opens the renderer for the chosen device, renders one frame and writes it to the output path;
 * each step runs only if the one before it succeeded, and the first failure prints its cause to
 * stderr and returns kExitFailed.
 */
#include <cstdio>

#include "judge/commands.h"
#include "judge/image_file.h"

namespace judge {

int RunShot(const ShotOptions& options) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const RenderedFrame frame = renderer->Render(options.settings);
    if (frame.status == RenderStatus::Refused) {
        std::fprintf(stderr, "serrivue-judge: the %s device refuses %d samples\n", DeviceName(options.device),
                     options.settings.samples);
        return kExitFailed;
    }
    // Refused has already returned above, so this catches whatever other status falls short of
    // Done.
    if (frame.status != RenderStatus::Done) {
        std::fprintf(stderr, "serrivue-judge: cannot draw or read back the frame\n");
        return kExitFailed;
    }
    if (!WritePicture(options.output, frame.image, reason)) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace judge
