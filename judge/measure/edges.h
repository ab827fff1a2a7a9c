// Edge anti-aliasing against the truth: each measured pixel's coverage is
// read from its colour (the triangle's Gouraud colour at the pixel centre
// against the background there) and compared with the exact area.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "judge/measure/coverage.h"
#include "judge/measure/image.h"
#include "judge/measure/triangle.h"

namespace judge {

// A pixel that exactly one triangle partly covers, with what its colour is made of.
struct EdgePixel {
    int x = 0;
    int y = 0;
    int triangle = -1;                  // which triangle covers it: its index in the list
    double exact = 0.0;                 // covered area, 0 to 1
    std::array<double, 3> colour{};     // the triangle's colour at the pixel centre, 0 to 255
    std::array<double, 3> background{}; // the frame's background there
};

// The scene's background: black left half, white right half, black last column.
std::uint32_t BackgroundAt(int x, int width);

// The triangle's Gouraud colour at a point (extrapolated outside, as the
// device evaluates it at the pixel centre), each channel held to 0 to 255.
std::array<double, 3> GouraudColour(const Triangle& triangle, Point at);

// The pixels worth measuring: partly covered by exactly one triangle, and with
// enough difference between triangle colour and background to read the
// coverage from. Depends on the geometry only, so it is found once.
std::vector<EdgePixel> SelectEdgePixels(const std::vector<Triangle>& triangles, const CoverageMap& coverage);

// Coverage read from a pixel's colour: the least-squares fraction of the way
// from the background to the triangle's colour, held to 0 to 1.
double EstimatedCoverage(std::uint32_t pixel, const EdgePixel& where);

struct ErrorFigures {
    double mean = 0.0;
    double p95 = 0.0;
};
ErrorFigures SummariseErrors(std::vector<double> errors);

struct EdgeFigures {
    int pixels = 0;
    ErrorFigures error;
    // Distinct coverage levels among the estimates (0 and 1 included), so
    // levels - 1 is the effective sample count.
    int levels = 0;
};

EdgeFigures MeasureEdges(const Image& frame, const std::vector<EdgePixel>& pixels);

// Clusters of estimates 1/64 apart or closer, ignoring stray values.
int CountCoverageLevels(const std::vector<double>& estimates);

// One sample count's fan measured: refused where the device does not take
// the count.
struct EdgeRow {
    int samples = 1;
    bool refused = false;
    EdgeFigures figures;
    ErrorFigures limit;  // the best any pattern of that many samples could do
    Image frame;  // the fan without the overlay, as measured
};


}  // namespace judge
