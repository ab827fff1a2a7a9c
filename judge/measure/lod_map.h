// The level of detail a frame shows, read from a texture whose levels are
// coloured by their number, against the level the sampling rules ask for at
// each pixel from the exact derivatives of the texture coordinates.
#pragma once

#include <vector>

#include "judge/measure/image.h"
#include "judge/measure/texture_filter.h"
#include "judge/measure/tube_view.h"

namespace judge {

// Opaque levels from width x height down to 1 x 1; level k of n is red
// 255 k / (n - 1) and green the rest of 255, so any weighted blend of levels
// reads back as the weighted level.
std::vector<Image> LevelRampTexture(int width, int height);

// The level a pixel shows; negative when the colour is no blend of the ramp
// (background, silhouette).
double ShownLevel(std::uint32_t pixel, int levelCount);

// The level the rules ask for: isotropic log2 of the longer derivative
// vector; anisotropic, where minified, log2(major / N) with major and minor
// the footprint ellipse's axes and N = min(ceil(major / minor),
// maxAnisotropy) probes (one probe: the isotropic level). Held to
// 0 .. levelCount - 1.
double AskedLevel(const SurfacePoint& point, int levelCount, bool anisotropic, int maxAnisotropy);

struct LevelPixel {
    double shown = 0.0;
    double asked = 0.0;
    double around = 0.0;  // radians
    double along = 0.0;   // 0 wide end .. 1 narrow end
};

// Every inner surface pixel whose colour reads as a level. Point filtering
// takes the nearest level (round half up), the others blend two.
std::vector<LevelPixel> LevelMap(const Image& frame, const std::vector<SurfacePoint>& surface, int levelCount,
                                 TextureFilter filter, int maxAnisotropy);

constexpr int kAngleBins = 36;

struct LevelRings {
    // begins[level - 1][bin]: where along the tube (0 .. 1) `level` begins in
    // that angle bin; negative where the bin has no pixels.
    std::vector<std::vector<double>> shown;
    std::vector<std::vector<double>> asked;
    double largestDeviation = 0.0;  // the largest of the bins' mean |shown - asked|, in levels
    double angleOfLargest = 0.0;    // the middle of that bin, radians
    double meanDeviation = 0.0;     // over all pixels
};

LevelRings RingsByAngle(const std::vector<LevelPixel>& pixels, int levelCount);

// What one tube frame drawn with the ramp texture shows.
struct TubeLevels {
    LevelRings rings;
    std::size_t pixels = 0;
};

}  // namespace judge
