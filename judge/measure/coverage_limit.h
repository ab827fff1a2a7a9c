// The best any pattern of N samples could do on the same pixels: each exact
// coverage rounded to the nearest k / N.
#pragma once

#include <vector>

#include "judge/measure/edges.h"

namespace judge {

double NearestLevel(double coverage, int samples);

ErrorFigures LimitErrors(const std::vector<EdgePixel>& pixels, int samples);

}  // namespace judge
