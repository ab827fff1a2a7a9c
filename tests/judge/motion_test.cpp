// Edge crawl on frames the devices drew: a still scene, a single edge moved
// by known steps, and the program's fan over its animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <ostream>
#include <vector>

#include "judge/measure/coverage.h"
#include "judge/measure/crawl.h"
#include "judge/output/text_tables.h"
#include "judge/runs/crawl_series.h"
#include "judge/runs/motion_phase.h"
#include "testhooks/testhooks.h"

namespace {

using judge::Point;
using judge::Triangle;

struct DeviceCase {
    judge::Device device;
};
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << judge::DeviceName(c.device); }

class Crawl : public testing::TestWithParam<DeviceCase> {
protected:
    void TearDown() override { testhooks::ResetAll(); }
};

// Speed 0: every frame is drawn at phase 0, so nothing may change between
// frames, whatever the count.
TEST_P(Crawl, AStillSceneHasNoTemporalError) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    const auto rows = judge::MeasureCrawlSeries(*renderer, {1, 4}, 3, 0.0, nullptr, reason);
    ASSERT_EQ(rows.size(), 2u) << reason;
    ASSERT_FALSE(rows[0].refused);
    for (const judge::CrawlRow& row : rows) {
        if (row.refused) continue;  // 4 samples where the driver has no multisampling (softpipe)
        EXPECT_GT(row.figures.steps, 2 * 20000) << row.samples;
        EXPECT_EQ(row.figures.error.mean, 0.0) << row.samples;
        EXPECT_EQ(row.figures.error.p95, 0.0) << row.samples;
        EXPECT_EQ(row.figures.popping, 0.0) << row.samples;
        EXPECT_EQ(row.limit.error.mean, 0.0) << row.samples;
        EXPECT_EQ(row.limit.popping, 0.0) << row.samples;
    }
}

// The counts take turns over blocks of frames; a series longer than a block
// still counts every step once, and hands every frame on in order.
TEST_P(Crawl, ASeriesLongerThanABlockCountsEveryStep) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    const auto oneStep = judge::MeasureCrawlSeries(*renderer, {1}, 2, 0.0, nullptr, reason);
    ASSERT_EQ(oneStep.size(), 1u) << reason;
    std::vector<std::pair<int, int>> seen;
    const auto rows = judge::MeasureCrawlSeries(
        *renderer, {1, 4}, 34, 0.0, nullptr, reason,
        [&](int samples, int frame, const judge::Image& image) {
            EXPECT_FALSE(image.Empty());
            seen.emplace_back(samples, frame);
        });
    ASSERT_EQ(rows.size(), 2u) << reason;
    std::vector<std::pair<int, int>> expected;
    for (const judge::CrawlRow& row : rows) {
        if (row.refused) continue;  // 4 samples where the driver has no multisampling (softpipe)
        EXPECT_EQ(row.figures.steps, 33 * oneStep[0].figures.steps) << row.samples;
    }
    for (int block : {0, 32}) {
        for (const judge::CrawlRow& row : rows) {
            for (int frame = block; frame < std::min(34, block + 32) && !row.refused; ++frame) {
                expected.emplace_back(row.samples, frame);
            }
        }
    }
    EXPECT_EQ(seen, expected);
}

// A white rectangle on black whose right edge is vertical at `edge`, from
// two triangles: the right edge belongs to the first. Its other sides lie on
// pixel borders, and it is wider than tall, so that the diagonal between the
// triangles reaches into the right edge's column in the bottom row only.
std::vector<Triangle> Rectangle(double edge) {
    constexpr std::uint32_t kWhite = 0xFFFFFFu;
    const Point topLeft{20.5, 100.5}, topRight{edge, 100.5}, bottomRight{edge, 160.5}, bottomLeft{20.5, 160.5};
    return {Triangle{{topLeft, topRight, bottomRight}, {kWhite, kWhite, kWhite}},
            Triangle{{topLeft, bottomRight, bottomLeft}, {kWhite, kWhite, kWhite}}};
}

// The edge moves right by 1/8 pixel a frame, from 1/16 into pixel column 100
// (99.5 to 100.5) to 1/16 before its end; with one sample at the pixel centre
// each of the column's pixels flips from black to white on the step that
// carries the edge over x = 100, and that step alone pops.
TEST_P(Crawl, ASingleEdgePopsWhereItCrossesThePixelCentre) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    std::vector<std::vector<judge::CrawlPixel>> frames;
    for (int t = 0; t < 8; ++t) {
        const std::vector<Triangle> rectangle = Rectangle(99.5625 + 0.125 * t);
        const judge::RenderedFrame drawn = renderer->RenderWhiteTriangles(1, rectangle);
        ASSERT_EQ(drawn.status, judge::RenderStatus::Done);
        const auto pixels = judge::SelectEdgePixels(
            rectangle, judge::ExactCoverage(rectangle, drawn.image.width, drawn.image.height));
        frames.push_back(judge::ReadCrawlPixels(drawn.image, pixels));
    }
    judge::CrawlTally all(1);
    for (std::size_t t = 0; t + 1 < frames.size(); ++t) {
        judge::CrawlTally step(1);
        step.AddStep(frames[t], frames[t + 1]);
        all.AddStep(frames[t], frames[t + 1]);
        const bool crossesCentre = t == 3;  // 99.9375 -> 100.0625
        // The column's pixels from row 101 to 159; the bottom one (row 160)
        // shares its area with the second triangle and is left out.
        EXPECT_EQ(step.Shown().steps, 59) << "step " << t;
        EXPECT_DOUBLE_EQ(step.Shown().popping, crossesCentre ? 1.0 : 0.0) << "step " << t;
    }
    // Six steps of 1/8 and one of 1 - 1/8 for each of the 59 pixels.
    const judge::CrawlFigures shown = all.Shown();
    EXPECT_EQ(shown.steps, 7 * 59);
    EXPECT_NEAR(shown.error.mean, (6 * 0.125 + 0.875) / 7, 1e-9);
    EXPECT_NEAR(shown.error.p95, 0.875, 1e-9);
    EXPECT_DOUBLE_EQ(shown.popping, 1.0 / 7);
    // One sample at the centre flips where rounding the exact coverage does: the limit.
    EXPECT_NEAR(all.Limit().error.mean, shown.error.mean, 1e-9);
    EXPECT_DOUBLE_EQ(all.Limit().popping, shown.popping);
}

TEST_P(Crawl, TheFanCrawlsOverTheAnimation) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    int frames = 0;
    const auto rows = judge::MeasureCrawlSeries(*renderer, {1}, 4, 100.0, [&](const std::string&) { ++frames; },
                                                reason);
    ASSERT_EQ(rows.size(), 1u) << reason;
    EXPECT_EQ(frames, 4) << "one progress line per frame";
    EXPECT_GT(rows[0].figures.steps, 3 * 20000);
    // The spokes move about a tenth of a pixel a frame at their ends.
    EXPECT_GT(rows[0].figures.error.mean, 0.01);
    EXPECT_LT(rows[0].figures.error.mean, 0.2);
    EXPECT_GT(rows[0].figures.popping, 0.0);
}

TEST_P(Crawl, ARefusedCountIsShownAsRefused) {
    testhooks::FailResetWithSamples(3, true);
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    const auto rows = judge::MeasureCrawlSeries(*renderer, {1, 3}, 2, 100.0, nullptr, reason);
    ASSERT_EQ(rows.size(), 2u) << reason;
    EXPECT_FALSE(rows[0].refused);
    EXPECT_TRUE(rows[1].refused);
    const std::string table = judge::FormatCrawlTable(GetParam().device, rows, 2, 100.0);
    EXPECT_NE(table.find("\n      3  refused\n"), std::string::npos) << table;
}

INSTANTIATE_TEST_SUITE_P(Judge, Crawl, testing::Values(DeviceCase{judge::Device::Ref}, DeviceCase{judge::Device::Hal}),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(judge::DeviceName(info.param.device));
                         });

// Rounding each exact coverage is the best a pattern can do for the coverage
// of one frame; for the change between frames it is no bound (a pattern
// whose samples were crossed where the coverage moves fastest could miss
// less), so this is a measured property of the reference rasterizer's
// patterns on the fan, not a theorem.
TEST(CrawlOnRef, TheTemporalErrorIsNeverBelowTheLimit) {
    std::string reason;
    auto renderer = judge::Renderer::Open(judge::Device::Ref, reason);
    ASSERT_TRUE(renderer) << reason;
    const auto rows =
        judge::MeasureCrawlSeries(*renderer, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 32, 100.0, nullptr, reason);
    ASSERT_EQ(rows.size(), 9u) << reason;
    for (const judge::CrawlRow& row : rows) {
        ASSERT_FALSE(row.refused) << row.samples;
        EXPECT_GE(row.figures.error.mean, row.limit.error.mean) << row.samples << " samples";
        EXPECT_GE(row.figures.error.p95, row.limit.error.p95) << row.samples << " samples";
    }
}

TEST(MotionPhase, StepsBySpeedInTheAnimationsPeriod) {
    EXPECT_EQ(judge::MotionPhase(0, 100.0), 0.0);
    EXPECT_EQ(judge::MotionPhase(3, 100.0), 300.0);
    EXPECT_EQ(judge::MotionPhase(5, 0.0), 0.0);
    // A whole period and a hundred draw what a hundred draws.
    EXPECT_EQ(judge::MotionPhase(2, judge::kAnimationPeriod + 100.0), 200.0);
    EXPECT_EQ(judge::MotionPhase(1, 3 * judge::kAnimationPeriod), 0.0);
    // No finite speed makes a phase that is no finite number.
    for (int frame : {1, 1023}) {
        const double phase = judge::MotionPhase(frame, 1.7e308);
        EXPECT_TRUE(std::isfinite(phase));
        EXPECT_GE(phase, 0.0);
        EXPECT_LT(phase, judge::kAnimationPeriod);
    }
}

TEST(CrawlSeries, ASeriesItCannotDrawSaysWhy) {
    std::string reason;
    auto renderer = judge::Renderer::Open(judge::Device::Ref, reason);
    ASSERT_TRUE(renderer) << reason;
    EXPECT_TRUE(judge::MeasureCrawlSeries(*renderer, {1}, 1, 100.0, nullptr, reason).empty());
    EXPECT_FALSE(reason.empty());
    reason.clear();
    EXPECT_TRUE(judge::MeasureCrawlSeries(*renderer, {1}, 4, std::nan(""), nullptr, reason).empty());
    EXPECT_FALSE(reason.empty());
}

}  // namespace
