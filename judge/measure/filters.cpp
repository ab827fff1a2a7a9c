/*
 * Scores a frame against an ideal picture, by colour error and by fine detail. TubeParts picks the
 * pixels and gives each its third of the tube, with rows such as those DifferingRows finds left
 * out. DetailOf works out the ideal's high-pass, which MeasureFilter sets against the frame's own
 * while it sums the errors for each part. The parts list needs one entry per frame pixel in row
 * order, because it is read with the frame's pixel index.
 */
#include "judge/measure/filters.h"

#include <algorithm>
#include <cmath>

namespace judge {

namespace {

std::size_t IndexOf(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The neighbours' columns or rows of `at`, held to the picture.
struct Around {
    int before, at, after;
};
// At the border the edge pixel stands in for its missing neighbour: position 0 of 5 gives 0, 0, 1.
// HighPass therefore always has nine values to add, and its divisor stays 9.
Around AroundOf(int at, int size) { return Around{std::max(at - 1, 0), at, std::min(at + 1, size - 1)}; }

// A channel less the mean of its 3 x 3 neighbourhood. The nine values are
// added in rows, top first, each left to right: the order is part of the
// figure, since the ideal's values are not whole numbers.
template <typename Sample>
double HighPass(const Sample& sample, const Around& xs, const Around& ys) {
    // A lone 90 among zeros has a mean of 10 and gives 80; a flat area gives 0, whatever its
    // brightness.
    double sum = 0.0;
    for (const int y : {ys.before, ys.at, ys.after}) {
        for (const int x : {xs.before, xs.at, xs.after}) sum += sample(x, y);
    }
    return sample(xs.at, ys.at) - sum / 9.0;
}

}  // namespace

PixelParts TubeParts(const std::vector<SurfacePoint>& surface, int width, int height,
                     const std::vector<bool>& skipRows) {
    const std::vector<bool> interior = InteriorPixels(surface, width, height);
    // Every pixel starts as left out, so skipped rows and pixels outside the interior need no
    // further step.
    PixelParts parts(surface.size(), kLeftOut);
    for (int y = 0; y < height; ++y) {
        // The list may be shorter than the picture, or empty: rows past its end are measured.
        if (static_cast<std::size_t>(y) < skipRows.size() && skipRows[static_cast<std::size_t>(y)]) continue;
        for (int x = 0; x < width; ++x) {
            const std::size_t index = IndexOf(x, y, width);
            if (!interior[index]) continue;
            // A value of 0.5 becomes 1.5 and so part 1. Exactly 1.0 would become 3, one past the
            // last part, and is held to 2.
            parts[index] = static_cast<std::int8_t>(std::clamp(static_cast<int>(surface[index].along * kParts), 0, kParts - 1));
        }
    }
    return parts;
}

std::vector<bool> DifferingRows(const Image& a, const Image& b) {
    std::vector<bool> rows(static_cast<std::size_t>(a.height), false);
    // Pictures of different sizes cannot be matched row by row, so no row is marked.
    if (a.width != b.width || a.height != b.height) return rows;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width && !rows[static_cast<std::size_t>(y)]; ++x) {
            rows[static_cast<std::size_t>(y)] = a.At(x, y) != b.At(x, y);
        }
    }
    return rows;
}

IdealDetail DetailOf(const FloatImage& ideal) {
    IdealDetail detail;
    detail.width = ideal.width;
    detail.height = ideal.height;
    // Laid out like the ideal's channels, so that MeasureFilter finds a value at three times the
    // pixel index plus the channel.
    detail.fine.resize(ideal.channels.size());
    for (int y = 0; y < ideal.height; ++y) {
        const Around ys = AroundOf(y, ideal.height);
        for (int x = 0; x < ideal.width; ++x) {
            const Around xs = AroundOf(x, ideal.width);
            for (int c = 0; c < 3; ++c) {
                const auto channel = [&](int nx, int ny) { return static_cast<double>(ideal.At(nx, ny)[c]); };
                detail.fine[IndexOf(x, y, ideal.width) * 3 + static_cast<std::size_t>(c)] = HighPass(channel, xs, ys);
            }
        }
    }
    return detail;
}

FilterFigures MeasureFilter(const Image& frame, const FloatImage& ideal, const PixelParts& parts) {
    // Checked here as well, so that no detail is worked out for a frame that cannot be compared.
    if (frame.width != ideal.width || frame.height != ideal.height) return FilterFigures();
    return MeasureFilter(frame, ideal, DetailOf(ideal), parts);
}

FilterFigures MeasureFilter(const Image& frame, const FloatImage& ideal, const IdealDetail& detail,
                            const PixelParts& parts) {
    FilterFigures figures;
    if (frame.width != ideal.width || frame.height != ideal.height || detail.width != ideal.width ||
        detail.height != ideal.height) {
        return figures;
    }
    std::array<double, kParts> absolute{};
    std::array<double, kParts> squared{};
    double detailBoth = 0.0;   // frame's high-pass . ideal's
    double detailIdeal = 0.0;  // ideal's . ideal's
    double detailFrame = 0.0;  // frame's . frame's
    for (int y = 0; y < frame.height; ++y) {
        const Around ys = AroundOf(y, frame.height);
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t index = IndexOf(x, y, frame.width);
            const std::int8_t part = parts[index];
            // A left-out pixel adds nothing itself, but it still counts as a neighbour in the
            // high-pass of measured pixels beside it, in the frame as in the ideal.
            if (part == kLeftOut) continue;
            ++figures.pixels[static_cast<std::size_t>(part)];
            const Around xs = AroundOf(x, frame.width);
            const std::uint32_t pixel = frame.pixels[index];
            const float* idealPixel = ideal.At(x, y);
            for (int c = 0; c < 3; ++c) {
                // Whole numbers: their sum is exact in any order.
                const int shift = 16 - 8 * c;
                // Shifts of 16, 8 and 0 take red, green and blue, the order in which the ideal
                // stores its floats.
                const auto framed = [&](int nx, int ny) {
                    return static_cast<double>((frame.pixels[IndexOf(nx, ny, frame.width)] >> shift) & 0xFFu);
                };
                const double error =
                    static_cast<double>((pixel >> shift) & 0xFFu) - static_cast<double>(idealPixel[c]);
                absolute[static_cast<std::size_t>(part)] += std::abs(error);
                squared[static_cast<std::size_t>(part)] += error * error;
                const double fine = HighPass(framed, xs, ys);
                const double fineIdeal = detail.fine[index * 3 + static_cast<std::size_t>(c)];
                detailBoth += fine * fineIdeal;
                detailIdeal += fineIdeal * fineIdeal;
                detailFrame += fine * fine;
            }
        }
    }
    double absoluteAll = 0.0;
    double squaredAll = 0.0;
    int pixelsAll = 0;
    for (std::size_t part = 0; part < kParts; ++part) {
        const double values = 3.0 * figures.pixels[part];
        // A part without pixels keeps its figures at 0 instead of dividing by zero.
        if (values > 0) {
            figures.meanAbsolute.parts[part] = absolute[part] / values;
            figures.rms.parts[part] = std::sqrt(squared[part] / values);
        }
        // The overall figures come from the sums, not from the parts' means, so larger parts weigh
        // more: 100 pixels at 2 and 300 at 6 give 5, not 4.
        absoluteAll += absolute[part];
        squaredAll += squared[part];
        pixelsAll += figures.pixels[part];
    }
    if (pixelsAll > 0) {
        figures.meanAbsolute.all = absoluteAll / (3.0 * pixelsAll);
        figures.rms.all = std::sqrt(squaredAll / (3.0 * pixelsAll));
    }
    // An ideal without fine detail has nothing to compare with, so both detail figures stay 0.
    if (detailIdeal > 0) {
        // The least-squares factor from the ideal's detail to the frame's. It turns negative where
        // the frame's detail runs against the ideal's.
        figures.sharpness = detailBoth / detailIdeal;
        // The frame's detail left over after its part along the ideal's.
        const double leftOver = detailFrame - figures.sharpness * figures.sharpness * detailIdeal;
        // With sums of 80 for both, 100 for the ideal and 100 for the frame, sharpness is 0.8, 36
        // is left over, and this gives 0.6. Rounding can take the remainder just below zero, hence
        // the maximum before the root.
        figures.extraDetail = std::sqrt(std::max(0.0, leftOver) / detailIdeal);
    }
    return figures;
}

}  // namespace judge
