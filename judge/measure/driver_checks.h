// Whether a driver keeps what OpenGL and Direct3D promise, decided from the
// pixels of tiny cases drawn white on black (judge/seam/driver_probes.h
// draws them).
#pragma once

#include <vector>

#include "judge/measure/image.h"
#include "judge/measure/triangle.h"

namespace judge {

// Pixels that are neither black nor white: an edge drawn without
// multisampling has none.
int BlendedPixels(const Image& image);

// Whether a pixel centre (x, y) lies inside the triangle by Direct3D's rule:
// a centre exactly on an edge is inside only for a left edge or a top edge
// (horizontal, the triangle below it).
bool CentreInsideByTopLeftRule(const Triangle& triangle, double x, double y);

// Pixels drawn (not black) where the top-left rule draws none, or black
// where it draws one, for white triangles that do not overlap.
int PixelsAgainstTheTopLeftRule(const Image& image, const std::vector<Triangle>& triangles);

// The grey levels an edge drawn with N samples shows, 0 and 255 included:
// each distinct green value, in increasing order.
std::vector<int> CoverageLevels(const Image& image);

// Whether the levels are those of N samples weighed equally: exactly
// round(255 k / N) for k = 0 .. N, within `tolerance` (the resolve's rounding).
bool LevelsWeighSamplesEqually(const std::vector<int>& levels, int samples, int tolerance = 2);

// The mean difference in green between horizontal neighbours inside
// [x0, x1) x [y0, y1): 255 for sharp one-texel stripes, 0 where a filter
// blurred them away.
double StripeContrast(const Image& image, int x0, int y0, int x1, int y1);

}  // namespace judge
