// Level-of-detail map: the ramp texture read back, the rules' level from
// derivatives, and sloped and facing planes on both devices against the
// footprint worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "judge/lod_map.h"
#include "judge/render.h"

namespace {

using judge::Image;

TEST(LevelRamp, EveryLevelAndEveryHalfwayBlendReadsBack) {
    const auto levels = judge::LevelRampTexture(256, 256);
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
    EXPECT_LT(judge::ShownLevel(0xFFFFFFu, 9), 0.0);
    EXPECT_LT(judge::ShownLevel(0x000000u, 9), 0.0);
}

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
        const double around = (bin + 0.5) * 2 * std::numbers::pi / judge::kAngleBins;
        const double begins = bin == 9 ? 0.6 : 0.4;
        for (int k = 0; k < 100; ++k) {
            const double along = k / 100.0;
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
    EXPECT_NE(judge::LevelRingsSvg(rings, "t").find("<polygon"), std::string::npos);
}

// A plane leaning away upwards, drawn as a real plane projects: rhw (q)
// runs from `top` at the upper edge to 1 at the lower, and the width shrinks
// with it, 256 pixels at the bottom around x = 227.5, on rows 100..499. u
// spans the texture once across, v `repeats` times down. By hand: u q and
// v q are affine, so du/dx = 1 / q texels and dv/dy = repeats top / (q^2
// height) of the texture's 256 texels.
struct SlopedPlane {
    double top;
    double repeats;
    static constexpr double kCentre = 227.5, kWidth = 256.0, kUpper = 99.5, kLower = 499.5;

    judge::PlaneScene Scene() const {
        judge::PlaneScene scene;
        const double topHalf = kWidth * top / 2;
        const double half = kWidth / 2;
        scene.corners = {judge::PlaneCorner{kCentre - topHalf, kUpper, 0.5, top, 0, 0},
                         judge::PlaneCorner{kCentre + topHalf, kUpper, 0.5, top, 1, 0},
                         judge::PlaneCorner{kCentre - half, kLower, 0.5, 1.0, 0, repeats},
                         judge::PlaneCorner{kCentre + half, kLower, 0.5, 1.0, 1, repeats}};
        scene.levels = judge::LevelRampTexture(256, 256);
        return scene;
    }

    double Q(double y) const {
        const double t = (y - kUpper) / (kLower - kUpper);
        return (1 - t) * top + t;
    }
    // Pixels this far inside the plane's slanted sides.
    bool Inside(int x, int y, double margin) const { return std::abs(x - kCentre) + margin < kWidth * Q(y) / 2; }

    double Level(double y) const {
        const double q = Q(y);
        const double dudx = 256.0 / kWidth / q;
        const double dvdy = repeats * top / (q * q) / (kLower - kUpper) * 256.0;
        return std::log2(std::max(dudx, dvdy));
    }
};

class PlaneLevels : public testing::TestWithParam<judge::Device> {};

TEST_P(PlaneLevels, SlopedPlaneShowsLog2OfItsFootprint) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(renderer) << reason;
    const SlopedPlane plane{0.25, 16.0};
    const Image frame = renderer->RenderPlane(plane.Scene(), 1, true);
    ASSERT_FALSE(frame.Empty());
    int compared = 0;
    double largest = 0.0;
    for (int y = 102; y <= 497; ++y) {
        const double expected = plane.Level(y);
        if (expected < 0.25 || expected > 7.75) continue;
        for (int x = 100; x <= 355; x += 4) {
            if (!plane.Inside(x, y, 3.0)) continue;
            const double shown = judge::ShownLevel(frame.At(x, y), 9);
            ASSERT_GE(shown, 0.0) << x << "," << y;
            largest = std::max(largest, std::abs(shown - expected));
            ++compared;
        }
    }
    std::printf("%s: largest difference %.3f levels over %d pixels\n", judge::DeviceName(GetParam()), largest, compared);
    EXPECT_GT(compared, 5000);
    // The 8-bit ramp resolves 1/32 level; the rest is each device's own
    // rounding of the derivatives.
    EXPECT_LT(largest, 0.15);
}

TEST_P(PlaneLevels, PlaneFacingTheViewerMagnifiedShowsLevelZero) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(renderer) << reason;
    judge::PlaneScene scene = SlopedPlane{1.0, 0.5}.Scene();
    for (int filter = 0; filter < 3; ++filter) {
        const Image frame = renderer->RenderPlane(scene, filter, true);
        ASSERT_FALSE(frame.Empty());
        for (int y = 102; y <= 497; y += 5) {
            for (int x = 102; x <= 353; x += 5) ASSERT_NEAR(judge::ShownLevel(frame.At(x, y), 9), 0.0, 0.02);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PlaneLevels, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             return std::string(judge::DeviceName(info.param));
                         });

}  // namespace
