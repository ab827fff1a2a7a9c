// Ideal frames kept between runs: one file per build of the judge, phase and
// sample grid, so that a rebuilt program never reads a stale picture.
#pragma once

#include <optional>
#include <string>

#include "judge/measure/float_image.h"

namespace judge {

// $XDG_CACHE_HOME/serrivue-judge, else $HOME/.cache/serrivue-judge; empty
// when neither variable names an absolute folder.
std::string IdealCacheFolder();

// A hash of the running executable's bytes.
std::string BuildId();

std::string IdealCachePath(const std::string& folder, const std::string& buildId, double phase, int perAxis);

// Nothing when the file is missing, short, long or not an ideal frame.
std::optional<FloatImage> ReadIdeal(const std::string& path);

// Writes the file whole or not at all (files::WriteWholeFile); makes the
// folder when needed.
bool WriteIdeal(const std::string& path, const FloatImage& image);

}  // namespace judge
