// Level-of-detail map: the ramp texture read back, the rules' level from
// derivatives, and the rings by angle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "judge/measure/lod_map.h"

namespace {

using judge::Image;

// Checks the level-of-detail measurement from both ends: ShownLevel reads a level back from a ramp
// colour, AskedLevel computes one from texture derivatives, and RingsByAngle compares where shown
// and asked levels begin. The ramp and ring tests make their own colours and pixels, while the
// parameterised cases feed derivatives through a SurfacePoint.
TEST(LevelRamp, EveryLevelAndEveryHalfwayBlendReadsBack) {
    const auto levels = judge::LevelRampTexture(256, 256);
    // Halving 256 down to 1 gives nine levels, 0 to 8.
    ASSERT_EQ(levels.size(), 9u);
    EXPECT_EQ(levels[8].width, 1);
    for (int level = 0; level < 9; ++level) {
        EXPECT_NEAR(judge::ShownLevel(levels[static_cast<std::size_t>(level)].At(0, 0), 9), level, 0.02);
    }
    // A trilinear blend a quarter of the way from level 2 to level 3.
    const std::uint32_t a = levels[2].At(0, 0);
    const std::uint32_t b = levels[3].At(0, 0);
    const int red = static_cast<int>(std::lround(0.75 * judge::RedOf(a) + 0.25 * judge::RedOf(b)));
    EXPECT_NEAR(judge::ShownLevel(judge::Rgb(red, 255 - red, 0), 9), 2.25, 0.02);
    // White and black have red and green summing to 510 and 0 instead of the ramp's 255; a
    // negative result marks a colour that shows no level.
    EXPECT_LT(judge::ShownLevel(0xFFFFFFu, 9), 0.0);
    EXPECT_LT(judge::ShownLevel(0x000000u, 9), 0.0);
}

// Derivatives are in texels per pixel: (dudx, dvdx) is the step for one pixel across, (dudy, dvdy)
// for one pixel down.
struct AskedCase {
    const char* name;
    double dudx, dvdx, dudy, dvdy;
    bool anisotropic;
    double level;
};

class AskedLevels : public testing::TestWithParam<AskedCase> {};

TEST_P(AskedLevels, FollowTheLongerAxisOrTheProbes) {
    judge::SurfacePoint point;
    point.dudx = GetParam().dudx;
    point.dvdx = GetParam().dvdx;
    point.dudy = GetParam().dudy;
    point.dvdy = GetParam().dvdy;
    EXPECT_NEAR(judge::AskedLevel(point, 9, GetParam().anisotropic, 16), GetParam().level, 1e-12);
}

// Without anisotropy the level is log2 of the longer step, held to 0 to 8: 0.5 gives 0 and 4096
// gives 8, not 12. With it, the long axis is first divided by the probe count: 8 against 2 takes 4
// probes, so log2(8 / 4) = 1; 1024 against 1 is capped at 16, so log2(64) = 6. The skewed axes are
// about 22.81 and 2.81, a ratio of 8.13 rounded up to 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskedLevels,
    testing::Values(AskedCase{"Magnified", 0.5, 0, 0, 0.5, false, 0.0},
                    AskedCase{"FourTexelsAcross", 4, 0, 0, 1, false, 2.0},
                    AskedCase{"DiagonalFootprint", 3, 4, 0, 1, false, std::log2(5.0)},
                    AskedCase{"AnisotropicFourProbes", 8, 0, 0, 2, true, 1.0},
                    AskedCase{"AnisotropyCappedAtSixteen", 1024, 0, 0, 1, true, 6.0},
                    // Derivatives (16, 0) and (16, 4) are not at right angles: the
                    // ellipse's axes are 4 sqrt((33 +- sqrt(1025)) / 2), 9 probes.
                    AskedCase{"AnisotropicSkewedFootprint", 16, 0, 16, 4, true,
                              std::log2(4 * std::sqrt((33 + std::sqrt(1025.0)) / 2) / 9)},
                    AskedCase{"AnisotropicRoundFootprintIsIsotropic", 3, 0, 0, 3, true, std::log2(3.0)},
                    AskedCase{"BeyondTheLastLevel", 4096, 0, 0, 4096, false, 8.0}),
    [](const testing::TestParamInfo<AskedCase>& info) { return std::string(info.param.name); });

TEST(LevelRings, ALevelThatBeginsFartherAtOneAngleIsFoundThere) {
    std::vector<judge::LevelPixel> pixels;
    for (int bin = 0; bin < judge::kAngleBins; ++bin) {
        // The middle of the bin, so that rounding can't push a pixel into a neighbouring one.
        const double around = (bin + 0.5) * 2 * std::numbers::pi / judge::kAngleBins;
        const double begins = bin == 9 ? 0.6 : 0.4;
        for (int k = 0; k < 100; ++k) {
            const double along = k / 100.0;
            // Shown level first, asked level second: only the shown one begins late in bin 9. The
            // last pixel of level 0 is at 0.39 and the first of level 1 at 0.40, hence the 0.395
            // expected below.
            pixels.push_back(judge::LevelPixel{along < begins ? 0.0 : 1.0, along < 0.4 ? 0.0 : 1.0, around, along});
        }
    }
    const judge::LevelRings rings = judge::RingsByAngle(pixels, 2);
    ASSERT_EQ(rings.shown.size(), 1u);
    EXPECT_NEAR(rings.shown[0][0], 0.395, 0.01);
    EXPECT_NEAR(rings.shown[0][9], 0.595, 0.01);
    EXPECT_NEAR(rings.asked[0][9], 0.395, 0.01);
    EXPECT_NEAR(rings.largestDeviation, 0.2, 1e-9);
    EXPECT_NEAR(rings.angleOfLargest, 9.5 * 2 * std::numbers::pi / judge::kAngleBins, 1e-9);
}

}  // namespace
