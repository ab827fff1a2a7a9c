// Steps every command takes the same way.
#pragma once

#include <memory>
#include <string>

#include "judge/output/results.h"
#include "judge/seam/render.h"

namespace judge {

// "serrivue-judge: <what>" as one line on standard error; returns kExitFailed.
int Failed(const std::string& what);

// The device's renderer, or null after Failed has said why.
std::unique_ptr<Renderer> OpenRendererOrSay(Device device);

// A run of `command` on this machine now, its frame size taken from the renderer.
Results StartResults(const std::string& command, Renderer& renderer);

// Prints the identification and then `text` on standard output, and writes
// the results to `jsonPath` when it is set; the exit status.
int FinishResults(const Results& results, const std::string& text, const std::string& jsonPath);

}  // namespace judge
