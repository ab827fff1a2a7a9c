/*
 * Compares the mipmap level a frame shows with the level the surface's geometry asks for.
 * LevelRampTexture gives each level its own mix of red and green, and ShownLevel turns such a
 * colour back into a level. LevelMap pairs that with AskedLevel's result for each inner pixel, and
 * RingsByAngle sorts the pairs by angle to find where each level begins along the tube. The level
 * count passed around must be that of the texture drawn, or the colours are read on the wrong
 * scale.
 */
#include "judge/measure/lod_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace judge {

std::vector<Image> LevelRampTexture(int width, int height) {
    int count = 1;
    // One level for each halving down to 1, plus the full size: 256 x 64 gives 9.
    for (int size = std::max(width, height); size > 1; size /= 2) ++count;
    std::vector<Image> levels;
    for (int level = 0; level < count; ++level) {
        // Red and green always add up to 255, which ShownLevel checks. Level 4 of 9 gets red 128
        // and green 127. A single level would divide by zero without the maximum.
        const int red = static_cast<int>(std::lround(255.0 * level / std::max(1, count - 1)));
        // The shorter side reaches 1 first and stays there: level 7 of 256 x 64 is 2 x 1.
        levels.emplace_back(std::max(1, width >> level), std::max(1, height >> level), Rgb(red, 255 - red, 0));
    }
    return levels;
}

double ShownLevel(std::uint32_t pixel, int levelCount) {
    const int red = RedOf(pixel);
    const int green = GreenOf(pixel);
    // Rounding in the blend may move the sum by a step or two; more is not a ramp colour.
    if (BlueOf(pixel) > 3 || std::abs(red + green - 255) > 3) return -1.0;
    // Red 64 and green 191 with 9 levels give 128 / 510 * 8, about 2.01. A ramp colour never gives
    // a negative level, so -1 is free to mean "not on the ramp".
    return (red - green + 255) / 510.0 * (levelCount - 1);
}

double AskedLevel(const SurfacePoint& point, int levelCount, bool anisotropic, int maxAnisotropy) {
    const double alongX = std::hypot(point.dudx, point.dvdx);
    const double alongY = std::hypot(point.dudy, point.dvdy);
    // Without anisotropy the longer of the two steps sets the level, so the other direction may be
    // blurred more than it needs.
    double footprint = std::max(alongX, alongY);
    if (anisotropic && footprint > 1.0) {
        // The footprint's ellipse: its axes are the singular values of the
        // Jacobian [du/dx du/dy; dv/dx dv/dy], which the derivative vectors'
        // own lengths match only when the two are at right angles.
        const double a = point.dudx * point.dudx + point.dudy * point.dudy;
        const double b = point.dudx * point.dvdx + point.dudy * point.dvdy;
        const double c = point.dvdx * point.dvdx + point.dvdy * point.dvdy;
        // With a, b and c as the entries of the Jacobian times its transpose, the squared axes are
        // half of a + c plus or minus this root.
        const double root = std::sqrt((a - c) * (a - c) + 4 * b * b);
        const double major = std::sqrt((a + c + root) / 2);
        // For a footprint squeezed to a line, rounding can take the difference below zero, where
        // the root would not be a number.
        const double minor = std::sqrt(std::max(0.0, (a + c - root) / 2));
        const double most = static_cast<double>(std::max(1, maxAnisotropy));
        // Axes of 8 and 2 need 4 probes, which cuts the footprint to 2 and the level from 3 to 1.
        // A limit of 2 stops at a footprint of 4, level 2. A minor axis of 0 takes the limit, as
        // the ratio has no value.
        const double probes = minor > 0 ? std::min(std::ceil(major / minor), most) : most;
        // One probe is an ordinary sample at the isotropic level.
        if (probes > 1) footprint = major / probes;
    }
    // A footprint of 0 has no logarithm and counts as level 0. Footprints under 1 give negative
    // levels, held to 0 too.
    const double level = footprint > 0 ? std::log2(footprint) : 0.0;
    return std::clamp(level, 0.0, static_cast<double>(levelCount - 1));
}

std::vector<LevelPixel> LevelMap(const Image& frame, const std::vector<SurfacePoint>& surface, int levelCount,
                                 TextureFilter filter, int maxAnisotropy) {
    std::vector<LevelPixel> pixels;
    const std::vector<bool> inner = InteriorPixels(surface, frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                      static_cast<std::size_t>(x);
            if (!inner[index]) continue;
            const double shown = ShownLevel(frame.At(x, y), levelCount);
            // Pixels whose colour is not on the ramp say nothing about a level and are left out.
            if (shown < 0) continue;
            const SurfacePoint& point = surface[index];
            double asked = AskedLevel(point, levelCount, filter == TextureFilter::Anisotropic, maxAnisotropy);
            // Point filtering shows whole levels, so the asked level is rounded to the nearest,
            // with 2.5 going to 3. Otherwise the fraction would count as deviation.
            if (filter == TextureFilter::Point) asked = std::floor(asked + 0.5);
            pixels.push_back(LevelPixel{shown, asked, point.around, point.along});
        }
    }
    return pixels;
}

namespace {

// The distance that best splits the bin's pixels into "below `level`" before
// it and "at `level` or above" after it (fewest pixels on the wrong side).
// The bin comes sorted: every level of it scans the one order.
double BeginningOf(const std::vector<std::pair<double, double>>& alongAndLevel, int level) {
    // Marks a bin without pixels, apart from 0, which means the level is there from the start.
    if (alongAndLevel.empty()) return -1.0;
    long wrong = 0;
    for (const auto& [along, value] : alongAndLevel) wrong += value < level - 0.5 ? 1 : 0;  // all counted as above
    long fewest = wrong;
    double best = 0.0;
    for (std::size_t i = 0; i < alongAndLevel.size(); ++i) {
        // Moving the split past a pixel puts a lower one right and a higher one wrong. Levels 0,
        // 0, 1, 1 at 0.1, 0.2, 0.4, 0.5 start with 2 wrong for level 1 and reach 0 after the
        // second, so the result is 0.3.
        wrong += alongAndLevel[i].second < level - 0.5 ? -1 : 1;
        // Strictly fewer, so the nearest of equally good splits wins.
        if (wrong < fewest) {
            fewest = wrong;
            best = i + 1 < alongAndLevel.size() ? (alongAndLevel[i].first + alongAndLevel[i + 1].first) / 2
                                                : 1.0;
        }
    }
    return best;
}

}  // namespace

LevelRings RingsByAngle(const std::vector<LevelPixel>& pixels, int levelCount) {
    LevelRings rings;
    std::vector<std::vector<std::pair<double, double>>> shownBins(kAngleBins);
    std::vector<std::vector<std::pair<double, double>>> askedBins(kAngleBins);
    std::vector<double> deviation(kAngleBins, 0.0);
    double total = 0.0;
    for (const LevelPixel& pixel : pixels) {
        // An angle of a full turn would land one past the last bin and is held to it.
        const int bin = std::clamp(static_cast<int>(pixel.around / (2 * std::numbers::pi) * kAngleBins), 0,
                                   kAngleBins - 1);
        shownBins[static_cast<std::size_t>(bin)].emplace_back(pixel.along, pixel.shown);
        askedBins[static_cast<std::size_t>(bin)].emplace_back(pixel.along, pixel.asked);
        deviation[static_cast<std::size_t>(bin)] += std::abs(pixel.shown - pixel.asked);
        total += std::abs(pixel.shown - pixel.asked);
    }
    if (!pixels.empty()) rings.meanDeviation = total / static_cast<double>(pixels.size());
    for (int bin = 0; bin < kAngleBins; ++bin) {
        // BeginningOf relies on this order by distance. Sorting here once serves every level
        // below.
        std::sort(shownBins[static_cast<std::size_t>(bin)].begin(), shownBins[static_cast<std::size_t>(bin)].end());
        std::sort(askedBins[static_cast<std::size_t>(bin)].begin(), askedBins[static_cast<std::size_t>(bin)].end());
    }
    // Level 0 has no beginning to look for, so the rings of a level are stored at index level - 1.
    for (int level = 1; level < levelCount; ++level) {
        rings.shown.emplace_back();
        rings.asked.emplace_back();
        for (int bin = 0; bin < kAngleBins; ++bin) {
            rings.shown.back().push_back(BeginningOf(shownBins[static_cast<std::size_t>(bin)], level));
            rings.asked.back().push_back(BeginningOf(askedBins[static_cast<std::size_t>(bin)], level));
        }
    }
    for (int bin = 0; bin < kAngleBins; ++bin) {
        const auto count = shownBins[static_cast<std::size_t>(bin)].size();
        // Both lists of a bin hold the same pixels, so one count serves for the mean, and an empty
        // bin has none.
        if (count == 0) continue;
        const double mean = deviation[static_cast<std::size_t>(bin)] / static_cast<double>(count);
        if (mean > rings.largestDeviation) {
            rings.largestDeviation = mean;
            // The middle of the bin. On a tie the first bin stays.
            rings.angleOfLargest = (bin + 0.5) * 2 * std::numbers::pi / kAngleBins;
        }
    }
    return rings;
}

}  // namespace judge
