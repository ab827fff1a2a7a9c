// Rows split into bands over threads: every row in exactly one band, and the
// exact coverage, the edge pixels and the tube's surface the same to the bit
// at any thread count as in one pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <vector>

#include "judge/measure/coverage.h"
#include "judge/measure/edges.h"
#include "judge/measure/row_bands.h"
#include "judge/measure/tube_view.h"

namespace {

// Sets the thread count for one test and puts 1 back after it.
class WithMeasuringThreads {
public:
    // The count is not saved first, and the destructor sets it to 1 whatever it was. A guard made
    // inside another's scope would therefore leave 1, not the outer count.
    explicit WithMeasuringThreads(unsigned threads) { judge::SetMeasuringThreads(threads); }
    ~WithMeasuringThreads() { judge::SetMeasuringThreads(1); }
};

TEST(ForEachRowBand, EveryRowIsWorkedOnOnceInBandsNoThinnerThanAsked) {
    struct Case {
        int rows;
        unsigned threads;
        int fewestRows;
        int mostBands;
    };
    // The bounds fit the smaller of rows / fewestRows rounded down and four bands a thread, with
    // one band at the least and one thread taking a single band. For 600 rows and at least 16 a
    // band, 15 threads would allow 60 bands but the rows only 37, while 4 threads allow 16. A
    // fewestRows of 0 leaves the thread bound alone: 2 threads, 8 bands.
    const Case cases[] = {
        {600, 1, 16, 1}, {600, 15, 16, 37}, {600, 4, 16, 16}, {17, 8, 16, 1},
        {5, 4, 1, 5},    {1, 15, 16, 1},    {7, 3, 1, 7},       {600, 2, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.threads << " threads, bands of "
                                        << c.fewestRows << " rows or more");
        WithMeasuringThreads threads(c.threads);
        std::mutex mutex;
        // Counts, not flags: a row left out shows as 0 and a row in two bands as 2.
        std::vector<int> seen(static_cast<std::size_t>(c.rows), 0);
        int bands = 0;
        judge::ForEachRowBand(
            c.rows,
            [&](int first, int end) {
                // Bands may run at the same time on several threads, and they share both the band
                // count and the row counts.
                std::lock_guard<std::mutex> lock(mutex);
                ++bands;
                // A band is half open, from first up to but not including end, and never empty.
                EXPECT_LT(first, end);
                for (int y = first; y < end; ++y) ++seen[static_cast<std::size_t>(y)];
            },
            c.fewestRows);
        EXPECT_LE(bands, c.mostBands);
        // Read without the lock, which relies on every band being finished when ForEachRowBand
        // returns.
        for (int y = 0; y < c.rows; ++y) EXPECT_EQ(seen[static_cast<std::size_t>(y)], 1) << "row " << y;
    }
}

TEST(ForEachRowBand, NoRowsNoWork) {
    WithMeasuringThreads threads(8);
    int calls = 0;
    judge::ForEachRowBand(0, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Thin spokes from one centre across a picture, as the fan's, in an order in
// which later triangles overlap earlier ones near the centre.
std::vector<judge::Triangle> Spokes(int width, int height) {
    std::vector<judge::Triangle> spokes;
    const double cx = width * 0.43, cy = height * 0.57;
    // Spokes start about 0.262 radians apart and are 0.09 wide, so background shows between them.
    // Each reaches past the picture: its far corners lie at least 0.707 of the width or height
    // from the centre, and no border is further off than 0.57.
    for (int i = 0; i < 24; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 24.0;
        const double b = a + 0.09;
        judge::Triangle t;
        t.corners[0] = {cx, cy};
        t.corners[1] = {cx + width * std::cos(a), cy + height * std::sin(a)};
        t.corners[2] = {cx + width * std::cos(b), cy + height * std::sin(b)};
        spokes.push_back(t);
    }
    return spokes;
}

// Compares bits, so 0.0 and -0.0 differ where == would call them equal. T must have no padding,
// whose bytes could differ between equal values. The sizes come first so that memcmp stays inside
// both vectors.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Goes field by field so that any padding in the struct cannot count; only the exact coverage is
// compared by its bits.
bool SameEdgePixel(const judge::EdgePixel& a, const judge::EdgePixel& b) {
    return a.x == b.x && a.y == b.y && a.triangle == b.triangle &&
           std::memcmp(&a.exact, &b.exact, sizeof a.exact) == 0 && a.colour == b.colour &&
           a.background == b.background;
}

TEST(ForEachRowBand, ExactCoverageAndItsEdgePixelsAreTheSameToTheBitAtAnyThreadCount) {
    const std::vector<judge::Triangle> spokes = Spokes(203, 151);
    // The reference for every count below, so it must be computed before the loop's guards change
    // the thread count.
    const judge::CoverageMap one = judge::ExactCoverage(spokes, 203, 151);
    const std::vector<judge::EdgePixel> edges = judge::SelectEdgePixels(spokes, one);
    // Keeps the comparison from passing on a picture with few edge pixels or none.
    ASSERT_GT(edges.size(), 500u);
    for (const unsigned count : {2u, 5u, 16u}) {
        SCOPED_TRACE(testing::Message() << count << " threads");
        WithMeasuringThreads threads(count);
        const judge::CoverageMap banded = judge::ExactCoverage(spokes, 203, 151);
        EXPECT_TRUE(SameBytes(banded.touching, one.touching));
        EXPECT_TRUE(SameBytes(banded.triangle, one.triangle));
        EXPECT_TRUE(SameBytes(banded.area, one.area));
        // Runs while the guard is in force, so the selection itself is tested at this count, not
        // only the map it reads.
        const std::vector<judge::EdgePixel> bandedEdges = judge::SelectEdgePixels(spokes, banded);
        ASSERT_EQ(bandedEdges.size(), edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            ASSERT_TRUE(SameEdgePixel(bandedEdges[i], edges[i])) << "edge pixel " << i;
        }
    }
}

// A receding strip whose far end overlaps its near end on screen, so that
// the nearest triangle must be chosen where they meet.
judge::TubeView FoldedStrip() {
    judge::TubeView view;
    view.width = 160;
    view.height = 120;
    view.textureWidth = 64;
    view.textureHeight = 64;
    for (int i = 0; i < 12; ++i) {
        for (int side = 0; side < 2; ++side) {
            judge::ScreenCorner corner;
            const double along = i / 11.0;
            // The strip narrows as it recedes: its two sides are at x = -3.7 and 14.3 at the near
            // end and meet at 155.3 at the far end.
            corner.x = 5.3 + 150.0 * along + (side ? 9.0 : -9.0) * (1.0 - along);
            // Half a sine wave: the strip goes down the screen by up to 112 pixels and comes back
            // to its starting height.
            corner.y = 3.7 + 112.0 * std::sin(along * std::numbers::pi) + side * 21.0;
            corner.z = 0.2 + 0.7 * along;
            corner.w = 1.0 + 6.0 * along;
            corner.u = side;
            corner.v = along * 4.0;
            corner.around = side * std::numbers::pi;
            corner.along = along;
            view.strip.push_back(corner);
        }
    }
    return view;
}

TEST(ForEachRowBand, TheTubesSurfaceIsTheSameToTheBitAtAnyThreadCount) {
    const judge::TubeView view = FoldedStrip();
    const std::vector<judge::SurfacePoint> one = judge::TraceSurface(view);
    int hits = 0;
    for (const judge::SurfacePoint& point : one) hits += point.hit ? 1 : 0;
    ASSERT_GT(hits, 1000);
    for (const unsigned count : {2u, 5u, 16u}) {
        SCOPED_TRACE(testing::Message() << count << " threads");
        WithMeasuringThreads threads(count);
        const std::vector<judge::SurfacePoint> banded = judge::TraceSurface(view);
        ASSERT_EQ(banded.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            const judge::SurfacePoint& a = banded[i];
            const judge::SurfacePoint& b = one[i];
            // Pixels the strip misses are compared as well, so their values must also be the same
            // at every count.
            const double as[] = {a.u, a.v, a.around, a.along, a.dudx, a.dvdx, a.dudy, a.dvdy};
            const double bs[] = {b.u, b.v, b.around, b.along, b.dudx, b.dvdx, b.dudy, b.dvdy};
            ASSERT_TRUE(a.hit == b.hit && std::memcmp(as, bs, sizeof as) == 0) << "pixel " << i;
        }
    }
}

}  // namespace
