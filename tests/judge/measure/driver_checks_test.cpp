// Deciding from pixels whether a driver keeps its promises, on small
// synthetic pictures whose answer is known.
#include "judge/measure/driver_checks.h"

#include <gtest/gtest.h>

namespace judge {
namespace {

Triangle White(Point a, Point b, Point c) { return Triangle{{a, b, c}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}}; }

TEST(DriverChecks, BlendedPixelsAreThoseNeitherBlackNorWhite) {
    Image image(4, 2);
    EXPECT_EQ(BlendedPixels(image), 0);
    image.At(0, 0) = 0xFFFFFF;
    EXPECT_EQ(BlendedPixels(image), 0);
    image.At(1, 0) = 0x404040;
    image.At(3, 1) = 0x010101;
    EXPECT_EQ(BlendedPixels(image), 2);
}

TEST(DriverChecks, ACentreOnAnEdgeIsInsideOnlyOnALeftOrTopEdge) {
    // Corners on pixel centres; the same triangle either way round.
    const Triangle clockwise = White({0, 0}, {4, 0}, {0, 4});
    const Triangle counterClockwise = White({0, 0}, {0, 4}, {4, 0});
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {1, 1, true},   // inside
        {0, 2, true},   // on the left edge
        {2, 0, true},   // on the top edge
        {2, 2, false},  // on the hypotenuse, a right edge
        {0, 0, true},   // the corner of the left and top edges
        {4, 0, false},  // the corner where the top edge meets the right one
        {0, 4, false},  // where the left edge meets the right one, at the bottom
        {5, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentreInsideByTopLeftRule(clockwise, c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(CentreInsideByTopLeftRule(counterClockwise, c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    // Above a horizontal edge the triangle has it as its bottom edge, left of
    // a vertical one as its right edge; the diagonal is its top-left edge.
    const Triangle lowerRight = White({0, 4}, {4, 0}, {4, 4});
    EXPECT_FALSE(CentreInsideByTopLeftRule(lowerRight, 2, 4));
    EXPECT_FALSE(CentreInsideByTopLeftRule(lowerRight, 4, 2));
    EXPECT_TRUE(CentreInsideByTopLeftRule(lowerRight, 2, 2));
}

TEST(DriverChecks, PixelsAgainstTheRuleCountBothWaysOfGettingItWrong) {
    // A rectangle from centre (1, 1) to centre (3, 3): columns and rows 1 and 2.
    const std::vector<Triangle> rectangle = {White({1, 1}, {3, 1}, {1, 3}), White({3, 1}, {3, 3}, {1, 3})};
    Image image(5, 5);
    for (int y = 1; y < 3; ++y) {
        for (int x = 1; x < 3; ++x) image.At(x, y) = 0xFFFFFF;
    }
    EXPECT_EQ(PixelsAgainstTheTopLeftRule(image, rectangle), 0);
    // The first column given to the left, as a driver that breaks ties the other way does.
    image.At(1, 1) = image.At(1, 2) = 0;
    image.At(3, 1) = image.At(3, 2) = 0xFFFFFF;
    EXPECT_EQ(PixelsAgainstTheTopLeftRule(image, rectangle), 4);
}

TEST(DriverChecks, CoverageLevelsOfEqualWeightsAndOfOthers) {
    const auto levelsOf = [](std::vector<int> greens) {
        Image image(static_cast<int>(greens.size()), 1);
        for (std::size_t i = 0; i < greens.size(); ++i) image.At(static_cast<int>(i), 0) = Rgb(0, greens[i], 0);
        return CoverageLevels(image);
    };
    EXPECT_EQ(levelsOf({255, 0, 128, 0}), (std::vector<int>{0, 128, 255}));
    struct Case {
        std::vector<int> greens;
        int samples;
        bool equal;
    };
    const Case cases[] = {
        {{0, 64, 128, 191, 255}, 4, true},
        {{0, 63, 127, 192, 255}, 4, true},    // within the resolve's rounding
        {{0, 96, 128, 160, 255}, 4, false},   // one sample weighed more than the others
        {{0, 128, 255}, 4, false},            // too few levels
        {{0, 128, 255}, 2, true},
        {{0, 64, 128, 191, 255}, 2, false},   // too many
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelsWeighSamplesEqually(levelsOf(c.greens), c.samples), c.equal) << c.samples << " samples";
    }
}

TEST(DriverChecks, StripeContrastIsTheMeanStepBetweenNeighboursInTheRegion) {
    Image image(6, 3, 0x808080);
    EXPECT_EQ(StripeContrast(image, 0, 0, 6, 3), 0.0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) image.At(x, y) = x % 2 ? 0xFFFFFF : 0;
    }
    EXPECT_EQ(StripeContrast(image, 0, 0, 6, 3), 255.0);
    // A region beyond the picture is cut to it; one column has no neighbour.
    EXPECT_EQ(StripeContrast(image, 2, 1, 40, 40), 255.0);
    EXPECT_EQ(StripeContrast(image, 5, 0, 6, 3), 0.0);
    image.At(1, 0) = 0x808080;  // a step of 128 twice, out of 15 steps
    EXPECT_NEAR(StripeContrast(image, 0, 0, 6, 3), (13 * 255.0 + 2 * 128.0) / 15.0, 1e-9);
}

}  // namespace
}  // namespace judge
