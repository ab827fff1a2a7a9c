// Sample positions found from rendered pixels alone. A probe frame gives each
// pixel of a 16 x 16 block one cell of the 1/16 sub-pixel grid, filled white
// on black: pixel (i, j) of the block covers the cell around position (i, j),
// so its resolved brightness counts the samples the device keeps in that cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/measure/image.h"
#include "judge/measure/triangle.h"

namespace judge {

constexpr int kSubPixelGrid = 16;

// A position in sixteenths of a pixel from the pixel's top-left corner, and
// how many samples were found there.
struct SamplePoint {
    int sx = 0;
    int sy = 0;
    int count = 1;
    bool operator==(const SamplePoint&) const = default;
};

// The probe's triangles: two per cell, the block's top-left pixel centred on (originX, originY).
std::vector<Triangle> PatternProbe(int originX, int originY);

// The samples seen in a probe frame resolved from `samples` samples per
// pixel, ordered by row then column.
std::vector<SamplePoint> FindSamplePositions(const Image& frame, int originX, int originY, int samples);

// Sorted as FindSamplePositions sorts, for comparing with a table.
std::vector<SamplePoint> Sorted(std::vector<SamplePoint> points);

// The positions as a 16 x 16 character grid ('.' empty, a digit per sample found).
std::string PatternText(const std::vector<SamplePoint>& points);

// The pixel square magnified, its sub-pixel grid and a dot per sample.
Image PatternPicture(const std::vector<SamplePoint>& points, int cellSize);

// One sample count probed on a device.
struct PatternResult {
    int samples = 1;
    bool refused = false;
    std::vector<SamplePoint> found;
    // HAL only: the positions the GL implementation reports, where it does.
    std::optional<std::vector<SamplePoint>> reported;
};

}  // namespace judge
