/*
 * Builds white triangles that light one sub-pixel cell per pixel, then turns the drawn frame back
 * into a list of sample positions with counts. The drawing and the resolve happen between
 * PatternProbe and FindSamplePositions, and both must get the same origin, since block pixel (i,
 * j) stands for grid position (i, j) in each. The list can then be sorted for comparison, printed
 * as text or painted as a magnified pixel.
 */
#include "judge/measure/pattern.h"

#include <algorithm>
#include <cmath>

namespace judge {

std::vector<Triangle> PatternProbe(int originX, int originY) {
    std::vector<Triangle> triangles;
    constexpr double kCell = 1.0 / kSubPixelGrid;
    for (int j = 0; j < kSubPixelGrid; ++j) {
        for (int i = 0; i < kSubPixelGrid; ++i) {
            // Position (i, j) lies at (x - 0.5 + i / 16, y - 0.5 + j / 16); its
            // cell reaches half a cell either side, so the cells of one pixel
            // tile it without gaps or overlaps under the fill rule.
            const double left = originX + i - 0.5 + (i - 0.5) * kCell;
            // With originY 0 and j = 8, top is 7.96875 and the cell ends at 8.03125, so it is
            // centred on row 8's pixel centre, position 8/16.
            const double top = originY + j - 0.5 + (j - 0.5) * kCell;
            const Point a{left, top}, b{left + kCell, top}, c{left + kCell, top + kCell}, d{left, top + kCell};
            // Both halves run clockwise on screen and share the diagonal a-c, where the fill rule
            // gives a sample to one of them, so it is not counted twice.
            triangles.push_back(Triangle{{a, b, c}, {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu}});
            triangles.push_back(Triangle{{a, c, d}, {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu}});
        }
    }
    return triangles;
}

std::vector<SamplePoint> FindSamplePositions(const Image& frame, int originX, int originY, int samples) {
    std::vector<SamplePoint> points;
    for (int j = 0; j < kSubPixelGrid; ++j) {
        for (int i = 0; i < kSubPixelGrid; ++i) {
            const int x = originX + i, y = originY + j;
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            // White on black: the brightness is the share of samples covered.
            const double share = GreenOf(frame.At(x, y)) / 255.0;
            // Rounding absorbs the 8-bit storage of the share: with one of 4 samples covered the
            // pixel reads about 64, and 64 / 255 * 4 = 1.004 gives 1.
            const int count = static_cast<int>(std::lround(share * samples));
            if (count > 0) points.push_back(SamplePoint{i, j, count});
        }
    }
    return points;
}

std::vector<SamplePoint> Sorted(std::vector<SamplePoint> points) {
    std::sort(points.begin(), points.end(), [](const SamplePoint& a, const SamplePoint& b) {
        return a.sy != b.sy ? a.sy < b.sy : a.sx < b.sx;
    });
    return points;
}

std::string PatternText(const std::vector<SamplePoint>& points) {
    std::string text;
    for (int j = 0; j < kSubPixelGrid; ++j) {
        for (int i = 0; i < kSubPixelGrid; ++i) {
            char mark = '.';
            for (const SamplePoint& point : points) {
                // Counts above 9 print as 9 to keep one character per position; if two points
                // share a position, the later one shows.
                if (point.sx == i && point.sy == j) mark = static_cast<char>('0' + std::min(point.count, 9));
            }
            text += mark;
            text += i + 1 < kSubPixelGrid ? " " : "\n";
        }
    }
    return text;
}

Image PatternPicture(const std::vector<SamplePoint>& points, int cellSize) {
    // The extra pixel closes the grid with a last line: cellSize 10 gives side 161, and side / 2 =
    // 80 falls on the line of position 8.
    const int side = kSubPixelGrid * cellSize + 1;
    Image picture(side, side, 0xFFFFFFu);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x % cellSize == 0 || y % cellSize == 0) {
                const bool pixelEdge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
                const bool halfway = x == side / 2 || y == side / 2;
                picture.At(x, y) = pixelEdge ? 0x000000u : halfway ? 0x9090A0u : 0xD8D8E0u;
            }
        }
    }
    // Each sample as a dot on its grid point (the top-left corner of cell (sx, sy)).
    const double radius = cellSize * 0.45;
    for (const SamplePoint& point : points) {
        const double cx = point.sx * cellSize, cy = point.sy * cellSize;
        for (int y = std::max(0, static_cast<int>(cy - radius)); y <= std::min(side - 1, static_cast<int>(cy + radius)); ++y) {
            for (int x = std::max(0, static_cast<int>(cx - radius)); x <= std::min(side - 1, static_cast<int>(cx + radius)); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) picture.At(x, y) = 0xD02020u;
            }
        }
    }
    return picture;
}

}  // namespace judge
