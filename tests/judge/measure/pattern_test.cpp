// Sample positions found in pixels: the probe's cells and synthetic frames.
#include <gtest/gtest.h>

#include <ostream>

#include "judge/measure/coverage.h"
#include "judge/measure/pattern.h"

namespace {

using judge::SamplePoint;

// Checks how sample positions are probed and read back: PatternProbe draws one small cell per
// pixel, each around a different point of a 16 x 16 grid, so a lit pixel's offset from the origin
// names a sample's grid point. Contains tests the cells geometrically, FindSamplePositions is run
// on hand-lit frames, and PatternText prints the result.
bool Contains(const judge::Triangle& triangle, double x, double y) {
    const auto& v = triangle.corners;
    const auto side = [&](std::size_t i) {
        const judge::Point& p = v[i];
        const judge::Point& q = v[(i + 1) % 3];
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    // Accepts either winding and counts the border as inside, so a cell that merely touched a
    // neighbouring grid point would fail the test below.
    const double a = side(0), b = side(1), c = side(2);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

TEST(PatternProbe, EachPixelHoldsTheCellAroundItsOwnGridPointOnly) {
    const int origin = 4;
    const auto probe = judge::PatternProbe(origin, origin);
    ASSERT_EQ(probe.size(), 2u * 256u);
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const auto& first = probe[static_cast<std::size_t>(2 * (j * 16 + i))];
            const auto& second = probe[static_cast<std::size_t>(2 * (j * 16 + i) + 1)];
            const int x = origin + i, y = origin + j;
            EXPECT_NEAR(judge::PixelArea(first, x, y) + judge::PixelArea(second, x, y),
                        (i == 0 ? 0.5 : 1.0) * (j == 0 ? 0.5 : 1.0) / 256.0, 1e-12)
                << i << "," << j << ": the cells of the first row and column reach out of the pixel";
            // Every grid point of this pixel: only (i, j) lies in the cell.
            for (int gy = 0; gy < 16; ++gy) {
                for (int gx = 0; gx < 16; ++gx) {
                    // Pixel x spans x - 0.5 to x + 0.5, so grid point 0 lies on the left or top
                    // border and grid point 8 on the pixel centre.
                    const double px = x - 0.5 + gx / 16.0, py = y - 0.5 + gy / 16.0;
                    const bool inCell = Contains(first, px, py) || Contains(second, px, py);
                    EXPECT_EQ(inCell, gx == i && gy == j) << i << "," << j << " grid " << gx << "," << gy;
                }
            }
        }
    }
}

TEST(FindSamplePositions, OneSampleAtTheCentre) {
    judge::Image frame(40, 40);
    // Offset (8, 8) from the origin (10, 20) is the grid point at the pixel centre.
    frame.At(10 + 8, 20 + 8) = 0xFFFFFFu;
    EXPECT_EQ(judge::FindSamplePositions(frame, 10, 20, 1), (std::vector<SamplePoint>{{8, 8, 1}}));
}

TEST(FindSamplePositions, CountsSamplesByBrightnessAndIgnoresDarkCells) {
    judge::Image frame(40, 40);
    // Brightness is the share of samples hit: 64 / 255 is about 1 / 4, 128 / 255 about 2 / 4, and
    // 16 / 255 lies under the half-sample mark of about 32.
    frame.At(3, 5) = 0x404040u;  // 1 of 4 samples
    frame.At(10, 1) = 0x808080u; // 2 of 4 samples in one cell
    frame.At(7, 7) = 0x101010u;  // below half a sample: noise
    EXPECT_EQ(judge::Sorted(judge::FindSamplePositions(frame, 0, 0, 4)),
              (std::vector<SamplePoint>{{10, 1, 2}, {3, 5, 1}}));
}

TEST(PatternText, MarksEachSampleOnItsGridPoint) {
    const std::string text = judge::PatternText({{0, 0, 1}, {15, 1, 2}});
    ASSERT_EQ(text.size(), 16u * 32u);
    EXPECT_EQ(text.substr(0, 2), "1 ");
    // A row is 16 points of two characters, the second being a newline at the row's end, so point
    // (15, 1) starts at 32 + 2 * 15.
    EXPECT_EQ(text.substr(32 + 30, 2), "2\n");
}

}  // namespace
