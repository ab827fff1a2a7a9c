// Level-of-detail map of sloped and facing planes on both devices against
// the footprint worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "judge/measure/lod_map.h"
#include "judge/seam/render.h"

namespace {

using judge::Image;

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
    const Image frame = renderer->RenderPlane(plane.Scene(), judge::TextureFilter::Linear, true);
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
    for (const judge::TextureFilter filter : judge::kTextureFilters) {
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
