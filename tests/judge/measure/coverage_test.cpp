// Exact pixel coverage on shapes whose areas are known by hand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "judge/measure/coverage.h"

namespace {

using judge::Point;
using judge::Triangle;

Triangle MakeTriangle(Point a, Point b, Point c) { return Triangle{{a, b, c}, {}}; }

struct AreaCase {
    const char* name;
    Triangle triangle;
    int x, y;
    double area;
};

void PrintTo(const AreaCase& area, std::ostream* out) { *out << area.name; }

class PixelAreas : public testing::TestWithParam<AreaCase> {};

TEST_P(PixelAreas, MatchTheAreaWorkedOutByHand) {
    const AreaCase& c = GetParam();
    EXPECT_NEAR(judge::PixelArea(c.triangle, c.x, c.y), c.area, 1e-12);
    // The winding does not matter.
    const Triangle reversed = MakeTriangle(c.triangle.corners[2], c.triangle.corners[1], c.triangle.corners[0]);
    EXPECT_NEAR(judge::PixelArea(reversed, c.x, c.y), c.area, 1e-12);
}

// Pixel (10, 20) spans x 9.5 to 10.5 and y 19.5 to 20.5: centres lie on integers.
INSTANTIATE_TEST_SUITE_P(
    Judge, PixelAreas,
    testing::Values(
        AreaCase{"VerticalEdgeAQuarterIn", MakeTriangle({0, 0}, {9.75, 0}, {9.75, 100}), 10, 20, 0.25},
        AreaCase{"VerticalEdgeThroughTheCentre", MakeTriangle({10, -100}, {10, 100}, {-100, 0}), 10, 20, 0.5},
        AreaCase{"HorizontalEdgeAtThreeQuarters", MakeTriangle({-100, 20.25}, {100, 20.25}, {0, -100}), 10, 20,
                 0.75},
        AreaCase{"DiagonalThroughTheCentre", MakeTriangle({0, 10}, {30, 40}, {30, 10}), 10, 20, 0.5},
        AreaCase{"CornerCutOff", MakeTriangle({9.5, 19.5}, {10.0, 19.5}, {9.5, 20.0}), 10, 20, 0.125},
        AreaCase{"WhollyInside", MakeTriangle({0, 0}, {100, 0}, {0, 100}), 10, 20, 1.0},
        AreaCase{"WhollyOutside", MakeTriangle({20, 0}, {100, 0}, {20, 100}), 10, 20, 0.0},
        AreaCase{"SmallTriangleInside", MakeTriangle({9.6, 19.6}, {10.4, 19.6}, {9.6, 20.4}), 10, 20, 0.32},
        AreaCase{"NoArea", MakeTriangle({0, 0}, {50, 50}, {100, 100}), 10, 20, 0.0}),
    [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST(ExactCoverage, SumsToTheTriangleAreaAndFindsPixelsOfOneTriangle) {
    // Two triangles sharing the edge x = y: where both reach a pixel, it is not
    // a pixel of one triangle, however the areas add up.
    const std::vector<Triangle> triangles{MakeTriangle({2.2, 2.2}, {20.7, 2.2}, {20.7, 20.7}),
                                          MakeTriangle({2.2, 2.2}, {20.7, 20.7}, {2.2, 20.7})};
    const judge::CoverageMap map = judge::ExactCoverage(triangles, 32, 32);
    double total = 0.0;
    int ofOne = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::size_t i = map.Index(x, y);
            if (map.touching[i] == 1) total += map.area[i];
            if (map.PartlyCoveredByOne(x, y)) ++ofOne;
        }
    }
    EXPECT_EQ(map.touching[map.Index(10, 10)], 2) << "the shared diagonal";
    EXPECT_FALSE(map.PartlyCoveredByOne(10, 10));
    EXPECT_FALSE(map.PartlyCoveredByOne(15, 5)) << "wholly inside one triangle";
    EXPECT_TRUE(map.PartlyCoveredByOne(15, 2)) << "the top edge at y 2.2";
    EXPECT_TRUE(map.PartlyCoveredByOne(2, 15)) << "the left edge at x 2.2";
    // The outer edges of the square: 4 sides of 18 whole pixels with cut corners.
    EXPECT_GT(ofOne, 4 * 17);
    EXPECT_LT(ofOne, 4 * 20);
    // Pixels of one triangle plus the diagonal's pixels hold the whole square.
    double diagonal = 0.0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::size_t i = map.Index(x, y);
            if (map.touching[i] == 2) diagonal += judge::PixelArea(triangles[0], x, y) + judge::PixelArea(triangles[1], x, y);
        }
    }
    EXPECT_NEAR(total + diagonal, 18.5 * 18.5, 1e-9);
}

}  // namespace
