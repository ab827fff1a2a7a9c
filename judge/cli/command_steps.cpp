#include "judge/cli/command_steps.h"

#include <cstdio>

#include "judge/cli/commands.h"

namespace judge {

int Failed(const std::string& what) {
    std::fprintf(stderr, "serrivue-judge: %s\n", what.c_str());
    return kExitFailed;
}

std::unique_ptr<Renderer> OpenRendererOrSay(Device device) {
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(device, reason);
    if (!renderer) Failed(reason);
    return renderer;
}

}  // namespace judge
