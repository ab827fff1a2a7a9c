// What the adapter's GL driver gets wrong, found by drawing tiny cases on the
// open device and reading their pixels (judge/measure/driver_checks.h
// decides): that MULTISAMPLEANTIALIAS = FALSE draws without antialiasing,
// that edges through pixel centres follow Direct3D's top-left rule, that
// every sample count the device takes gives that many coverage levels and
// that the resolve weighs the samples equally.
#pragma once

#include <string>
#include <vector>

#include "judge/seam/render.h"

namespace judge {

// One sentence per deviation, e.g. "the driver ignores MULTISAMPLEANTIALIAS
// = FALSE and antialiases anyway"; none for REF, the reference itself. The
// probes run once per process and device type, on the first call; later
// calls give the same sentences.
const std::vector<std::string>& DriverDeviations(Renderer& renderer);

}  // namespace judge
