// The tube's surface traced from its strip: a strip whose corners are no
// finite numbers or lie far outside the picture covers nothing, and never
// turns a coordinate into an int it does not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "judge/measure/tube_view.h"

namespace {

// Checks that TraceSurface covers the right pixels, that its reused buffer keeps nothing old, and
// that SurfaceOfView retraces only on a changed view. Strip builds a 40 x 30 view from four
// corners in zigzag order, left then right, upper pair before lower, and the tests trace it and
// compare or count the hit pixels. The last cases feed it corners that are not finite or lie far
// outside, which must give no hits.
judge::TubeView Strip(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    judge::TubeView view;
    view.width = 40;
    view.height = 30;
    view.textureWidth = 16;
    view.textureHeight = 16;
    const double xs[4] = {x0, x1, x2, x3};
    const double ys[4] = {y0, y1, y2, y3};
    for (int i = 0; i < 4; ++i) {
        judge::ScreenCorner corner;
        corner.x = xs[i];
        corner.y = ys[i];
        corner.z = 0.5;
        corner.u = i % 2;
        corner.v = i / 2;
        corner.along = i / 2;
        view.strip.push_back(corner);
    }
    return view;
}

int Hits(const judge::TubeView& view) {
    int hits = 0;
    for (const judge::SurfacePoint& point : judge::TraceSurface(view)) hits += point.hit ? 1 : 0;
    return hits;
}

TEST(TraceSurface, AQuadInsideThePictureCoversItsPixels) {
    // Pixel centres 10..19 by 5..14: 100 of them.
    EXPECT_EQ(Hits(Strip(9.5, 4.5, 19.5, 4.5, 9.5, 14.5, 19.5, 14.5)), 100);
}

TEST(TraceSurface, AKeptBufferHoldsOnlyTheLatestTrace) {
    // A wide quad first, then a small one into the same buffer: nothing of
    // the first may remain.
    std::vector<judge::SurfacePoint> kept;
    // Covers columns 1 to 38 and rows 1 to 28, far more than the small quad, so leftovers would
    // show up as extra hits.
    judge::TraceSurface(Strip(0.5, 0.5, 38.5, 0.5, 0.5, 28.5, 38.5, 28.5), kept);
    const judge::TubeView small = Strip(9.5, 4.5, 19.5, 4.5, 9.5, 14.5, 19.5, 14.5);
    judge::TraceSurface(small, kept);
    const std::vector<judge::SurfacePoint> fresh = judge::TraceSurface(small);
    ASSERT_EQ(kept.size(), fresh.size());
    int hits = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(kept[i].hit, fresh[i].hit);
        EXPECT_EQ(kept[i].u, fresh[i].u);
        EXPECT_EQ(kept[i].along, fresh[i].along);
        EXPECT_EQ(kept[i].dudx, fresh[i].dudx);
        hits += kept[i].hit ? 1 : 0;
    }
    // Guards against both traces agreeing on an empty surface.
    EXPECT_EQ(hits, 100);
}

void ExpectSameSurface(const std::vector<judge::SurfacePoint>& a, const std::vector<judge::SurfacePoint>& b) {
    // Stops this helper when the sizes differ, so the loop can't index past the end of b; the
    // calling test itself carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].hit, b[i].hit);
        EXPECT_EQ(a[i].u, b[i].u);
        EXPECT_EQ(a[i].v, b[i].v);
        EXPECT_EQ(a[i].around, b[i].around);
        EXPECT_EQ(a[i].along, b[i].along);
        EXPECT_EQ(a[i].dudx, b[i].dudx);
        EXPECT_EQ(a[i].dvdy, b[i].dvdy);
    }
}

TEST(SurfaceOfView, TracesAgainOnlyWhenTheViewChangesInAnyBit) {
    const judge::TubeView base = Strip(9.5, 4.5, 19.5, 4.5, 9.5, 14.5, 19.5, 14.5);
    struct Change {
        const char* name;
        void (*apply)(judge::TubeView&);
    };
    // Each change touches a different piece of the view. Since -0.0 == 0.0, comparing with ==
    // would miss the third one, and the last only repeats a corner, which adds no area yet must
    // still count as a change.
    const Change changes[] = {
        {"a corner moved", [](judge::TubeView& v) { v.strip[1].x += 1.0; }},
        {"a texture coordinate", [](judge::TubeView& v) { v.strip[2].u = 0.25; }},
        {"0 turned into -0", [](judge::TubeView& v) { v.strip[0].around = -0.0; }},
        {"the texture's size", [](judge::TubeView& v) { v.textureWidth = 32; }},
        {"a corner more", [](judge::TubeView& v) { v.strip.push_back(v.strip.back()); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new object for each change, so the trace counts below start from zero.
        judge::SurfaceOfView surfaces;
        ExpectSameSurface(surfaces.For(base), judge::TraceSurface(base));
        // A copy at another address: the view has to be recognised by its contents, not by its
        // identity.
        const judge::TubeView copy = base;
        surfaces.For(copy);
        EXPECT_EQ(surfaces.Traces(), 1) << "an equal view is not traced again";
        judge::TubeView changed = base;
        change.apply(changed);
        ExpectSameSurface(surfaces.For(changed), judge::TraceSurface(changed));
        EXPECT_EQ(surfaces.Traces(), 2);
        // Going back to the first view costs a third trace, because the changed view has replaced
        // it.
        ExpectSameSurface(surfaces.For(base), judge::TraceSurface(base));
        EXPECT_EQ(surfaces.Traces(), 3) << "only the latest view is kept";
    }
}

struct HostileCase {
    const char* name;
    double x0, y0, x1, y1, x2, y2, x3, y3;
};

class HostileStrips : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileStrips, CoverNothing) {
    const HostileCase& c = GetParam();
    EXPECT_EQ(Hits(Strip(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3)), 0);
}

// Comparisons with NaN are false, so a bounds check that only rejects "too small" or "too large"
// would let it through.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The infinite strip and the far-left one share rows 0 to 10 with the picture, so their rows alone
// don't rule them out. The values around 1e300 are finite but fit no int, and converting them
// would be undefined behaviour; their products also overflow to infinity.
INSTANTIATE_TEST_SUITE_P(
    Judge, HostileStrips,
    testing::Values(HostileCase{"NotANumber", kNan, kNan, kNan, kNan, kNan, kNan, kNan, kNan},
                    HostileCase{"Infinite", -kInfinity, 0, kInfinity, 0, -kInfinity, 10, kInfinity, 10},
                    HostileCase{"FarLeft", -1e300, 0, -1e299, 0, -1e300, 10, -1e299, 10},
                    HostileCase{"FarRightAndBelow", 1e300, 1e300, 2e300, 1e300, 1e300, 2e300, 2e300, 2e300}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
