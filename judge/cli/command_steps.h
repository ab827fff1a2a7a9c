// Steps every command takes the same way.
#pragma once

#include <memory>
#include <string>

#include "judge/seam/render.h"

namespace judge {

// "serrivue-judge: <what>" as one line on standard error; returns kExitFailed.
int Failed(const std::string& what);

// The device's renderer, or null after Failed has said why.
std::unique_ptr<Renderer> OpenRendererOrSay(Device device);

}  // namespace judge
