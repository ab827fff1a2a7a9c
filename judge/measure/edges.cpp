/*
 * Judges how well a frame's edge pixels show the exact coverage. SelectEdgePixels first picks the
 * pixels that one triangle partly covers and records the triangle's colour, the background and the
 * true area for each. MeasureEdges then reads the frame at those places, turns each colour back
 * into a coverage with EstimatedCoverage, and summarises the errors and the number of distinct
 * levels. The selection depends only on the geometry, so one list can serve several frames of the
 * same scene.
 */
#include "judge/measure/edges.h"

#include <algorithm>
#include <cmath>

#include "judge/measure/row_bands.h"

namespace judge {

namespace {

// Below this colour distance (in 8-bit steps) one step of the pixel's colour
// would move the estimate by more than 1/64.
constexpr double kLeastContrast = 64.0;
// Bins are 1/64 wide, matching the finest step that the least contrast lets an estimate resolve.
constexpr int kLevelBins = 64;

std::array<double, 3> Channels(std::uint32_t pixel) {
    return {static_cast<double>(RedOf(pixel)), static_cast<double>(GreenOf(pixel)), static_cast<double>(BlueOf(pixel))};
}

}  // namespace

// The right half is white except for the last column, which is black. At width 640, columns 320 to
// 638 are white.
std::uint32_t BackgroundAt(int x, int width) {
    return x >= width / 2 && x < width - 1 ? 0xFFFFFFu : 0x000000u;
}

std::array<double, 3> GouraudColour(const Triangle& triangle, Point at) {
    const auto& v = triangle.corners;
    const double area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    std::array<double, 3> weights{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    if (area != 0.0) {
        // Each weight is a ratio of two signed areas, so the winding cancels out and a corner gets
        // weight 1 at its own position. A triangle without area keeps the equal thirds, which
        // avoids dividing by zero.
        weights[1] = ((at.x - v[0].x) * (v[2].y - v[0].y) - (at.y - v[0].y) * (v[2].x - v[0].x)) / area;
        weights[2] = ((v[1].x - v[0].x) * (at.y - v[0].y) - (v[1].y - v[0].y) * (at.x - v[0].x)) / area;
        weights[0] = 1.0 - weights[1] - weights[2];
    }
    std::array<double, 3> colour{};
    for (std::size_t corner = 0; corner < 3; ++corner) {
        const std::array<double, 3> channels = Channels(triangle.colours[corner]);
        for (std::size_t c = 0; c < 3; ++c) colour[c] += weights[corner] * channels[c];
    }
    // The centre of a partly covered pixel can lie outside the triangle, where a weight turns
    // negative and the colour could leave 0 to 255.
    for (double& channel : colour) channel = std::clamp(channel, 0.0, 255.0);
    return colour;
}

// The triangles must be the list the coverage was built from, as the map stores indices into it.
std::vector<EdgePixel> SelectEdgePixels(const std::vector<Triangle>& triangles, const CoverageMap& coverage) {
    // Each row's pixels found by its band, then put together in row order.
    std::vector<std::vector<EdgePixel>> rows(static_cast<std::size_t>(std::max(0, coverage.height)));
    ForEachRowBand(coverage.height, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            // Each row has its own list, so bands never append to the same one and the result does
            // not depend on which finishes first.
            std::vector<EdgePixel>& row = rows[static_cast<std::size_t>(y)];
            for (int x = 0; x < coverage.width; ++x) {
                if (!coverage.PartlyCoveredByOne(x, y)) continue;
                const std::size_t i = coverage.Index(x, y);
                EdgePixel pixel;
                pixel.x = x;
                pixel.y = y;
                pixel.triangle = coverage.triangle[i];
                pixel.exact = coverage.area[i];
                pixel.colour = GouraudColour(triangles[static_cast<std::size_t>(coverage.triangle[i])],
                                             Point{static_cast<double>(x), static_cast<double>(y)});
                pixel.background = Channels(BackgroundAt(x, coverage.width));
                double contrast = 0.0;
                for (std::size_t c = 0; c < 3; ++c) {
                    contrast += (pixel.colour[c] - pixel.background[c]) * (pixel.colour[c] - pixel.background[c]);
                }
                // Both sides are squared, so the limit is 4096. Grey 228 on white gives 3 x 27 x
                // 27 = 2187 and is dropped; grey 215 gives 4800 and stays.
                if (contrast < kLeastContrast * kLeastContrast) continue;
                row.push_back(pixel);
            }
        }
    });
    std::size_t count = 0;
    for (const std::vector<EdgePixel>& row : rows) count += row.size();
    std::vector<EdgePixel> pixels;
    pixels.reserve(count);
    for (const std::vector<EdgePixel>& row : rows) pixels.insert(pixels.end(), row.begin(), row.end());
    return pixels;
}

// Projects the seen colour onto the line from background to triangle colour. For a triangle of
// (200, 0, 0) on black, a seen (50, 0, 0) gives 10000 / 40000 = 0.25. Equal colours have no line
// to project on and give 0.
double EstimatedCoverage(std::uint32_t pixel, const EdgePixel& where) {
    const std::array<double, 3> seen = Channels(pixel);
    double along = 0.0, length = 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
        const double towards = where.colour[c] - where.background[c];
        along += (seen[c] - where.background[c]) * towards;
        length += towards * towards;
    }
    return length > 0.0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
}

ErrorFigures SummariseErrors(std::vector<double> errors) {
    ErrorFigures figures;
    // Without this return an empty list would divide by zero and make the rank below wrap round.
    if (errors.empty()) return figures;
    double sum = 0.0;
    for (double error : errors) sum += error;
    figures.mean = sum / static_cast<double>(errors.size());
    // The rank counts from zero: 50 errors give ceil(47.5) - 1 = 47, the 48th smallest. The list
    // is taken by value because nth_element reorders it.
    const std::size_t rank =
        static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(errors.size()))) - 1;
    std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(rank), errors.end());
    figures.p95 = errors[rank];
    return figures;
}

int CountCoverageLevels(const std::vector<double>& estimates) {
    std::array<int, kLevelBins + 1> bins{};
    for (double estimate : estimates) {
        // Rounding maps 0 to bin 0 and 1 to bin 64, which is why there are 65 bins. A coverage of
        // 0.25 lands in bin 16.
        ++bins[static_cast<std::size_t>(std::lround(std::clamp(estimate, 0.0, 1.0) * kLevelBins))];
    }
    // A level is a run of neighbouring bins that each hold a share of the
    // pixels; single stray values (a pixel whose neighbour's edge reaches in
    // by a sample) do not make a level.
    const double least = std::max(2.0, 0.002 * static_cast<double>(estimates.size()));
    int levels = 0;
    bool inRun = false;
    for (int count : bins) {
        const bool held = count >= least;
        // Only the start of a run counts, so one level spread over bins 15, 16 and 17 adds one.
        if (held && !inRun) ++levels;
        inRun = held;
    }
    return levels;
}

EdgeFigures MeasureEdges(const Image& frame, const std::vector<EdgePixel>& pixels) {
    EdgeFigures figures;
    std::vector<double> errors;
    std::vector<double> estimates;
    errors.reserve(pixels.size());
    estimates.reserve(pixels.size());
    for (const EdgePixel& pixel : pixels) {
        // The frame must be at least as large as the picture the pixels were selected from, since
        // their coordinates are used directly.
        const double estimate = EstimatedCoverage(frame.At(pixel.x, pixel.y), pixel);
        estimates.push_back(estimate);
        errors.push_back(std::abs(estimate - pixel.exact));
    }
    figures.pixels = static_cast<int>(pixels.size());
    figures.error = SummariseErrors(std::move(errors));
    figures.levels = CountCoverageLevels(estimates);
    return figures;
}

}  // namespace judge
