#include "judge/measure/filters.h"

#include <algorithm>
#include <cmath>

namespace judge {

namespace {

std::size_t IndexOf(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// A pixel's channel less the mean of its 3 x 3 neighbourhood (clamped at the border).
template <typename Sample>
double HighPass(const Sample& sample, int x, int y, int c, int width, int height) {
    double sum = 0.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, width - 1);
            const int ny = std::clamp(y + dy, 0, height - 1);
            sum += sample(nx, ny, c);
        }
    }
    return sample(x, y, c) - sum / 9.0;
}

}  // namespace

PixelParts TubeParts(const std::vector<SurfacePoint>& surface, int width, int height,
                     const std::vector<bool>& skipRows) {
    const std::vector<bool> interior = InteriorPixels(surface, width, height);
    PixelParts parts(surface.size(), kLeftOut);
    for (int y = 0; y < height; ++y) {
        if (static_cast<std::size_t>(y) < skipRows.size() && skipRows[static_cast<std::size_t>(y)]) continue;
        for (int x = 0; x < width; ++x) {
            const std::size_t index = IndexOf(x, y, width);
            if (!interior[index]) continue;
            parts[index] = static_cast<std::int8_t>(std::clamp(static_cast<int>(surface[index].along * kParts), 0, kParts - 1));
        }
    }
    return parts;
}

std::vector<bool> DifferingRows(const Image& a, const Image& b) {
    std::vector<bool> rows(static_cast<std::size_t>(a.height), false);
    if (a.width != b.width || a.height != b.height) return rows;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width && !rows[static_cast<std::size_t>(y)]; ++x) {
            rows[static_cast<std::size_t>(y)] = a.At(x, y) != b.At(x, y);
        }
    }
    return rows;
}

FilterFigures MeasureFilter(const Image& frame, const FloatImage& ideal, const PixelParts& parts) {
    FilterFigures figures;
    if (frame.width != ideal.width || frame.height != ideal.height) return figures;
    const auto framed = [&](int x, int y, int c) {
        const std::uint32_t pixel = frame.At(x, y);
        return static_cast<double>(c == 0 ? RedOf(pixel) : c == 1 ? GreenOf(pixel) : BlueOf(pixel));
    };
    const auto idealised = [&](int x, int y, int c) { return static_cast<double>(ideal.At(x, y)[c]); };

    std::array<double, kParts> absolute{};
    std::array<double, kParts> squared{};
    double detailBoth = 0.0;   // frame's high-pass . ideal's
    double detailIdeal = 0.0;  // ideal's . ideal's
    double detailFrame = 0.0;  // frame's . frame's
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::int8_t part = parts[IndexOf(x, y, frame.width)];
            if (part == kLeftOut) continue;
            ++figures.pixels[static_cast<std::size_t>(part)];
            for (int c = 0; c < 3; ++c) {
                const double error = framed(x, y, c) - idealised(x, y, c);
                absolute[static_cast<std::size_t>(part)] += std::abs(error);
                squared[static_cast<std::size_t>(part)] += error * error;
                const double fine = HighPass(framed, x, y, c, frame.width, frame.height);
                const double fineIdeal = HighPass(idealised, x, y, c, frame.width, frame.height);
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
        if (values > 0) {
            figures.meanAbsolute.parts[part] = absolute[part] / values;
            figures.rms.parts[part] = std::sqrt(squared[part] / values);
        }
        absoluteAll += absolute[part];
        squaredAll += squared[part];
        pixelsAll += figures.pixels[part];
    }
    if (pixelsAll > 0) {
        figures.meanAbsolute.all = absoluteAll / (3.0 * pixelsAll);
        figures.rms.all = std::sqrt(squaredAll / (3.0 * pixelsAll));
    }
    if (detailIdeal > 0) {
        figures.sharpness = detailBoth / detailIdeal;
        // The frame's detail left over after its part along the ideal's.
        const double leftOver = detailFrame - figures.sharpness * figures.sharpness * detailIdeal;
        figures.extraDetail = std::sqrt(std::max(0.0, leftOver) / detailIdeal);
    }
    return figures;
}

}  // namespace judge
