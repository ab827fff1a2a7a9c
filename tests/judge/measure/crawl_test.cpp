// Edge crawl figures on small hand-made series whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "judge/measure/crawl.h"

namespace {

using judge::CrawlPixel;

struct PopCase {
    const char* name;
    double shownJump;
    double exactMove;
    int samples;
    bool pops;
};
void PrintTo(const PopCase& c, std::ostream* out) { *out << c.name; }

class PopRule : public testing::TestWithParam<PopCase> {};

TEST_P(PopRule, AJumpOfASampleWhileTheTruthMovesLessThanHalfOne) {
    const PopCase& c = GetParam();
    EXPECT_EQ(judge::Pops(c.shownJump, c.exactMove, c.samples), c.pops);
}

INSTANTIATE_TEST_SUITE_P(
    Crawl, PopRule,
    testing::Values(PopCase{"OneSampleFlipsOnASmallMove", 1.0, 0.1, 1, true},
                    PopCase{"OneSampleFlipsDownward", -1.0, -0.1, 1, true},
                    PopCase{"FlipWithHalfAPixelOfMoveIsNoPop", 1.0, 0.5, 1, false},
                    PopCase{"NoJumpIsNoPop", 0.0, 0.01, 4, false},
                    PopCase{"AQuarterAtFourSamples", 0.25, 0.05, 4, true},
                    // Two 8-bit reads can take up to 1/32 off a jump of a sample.
                    PopCase{"AQuarterReadLowStillPops", 0.25 - 0.03, 0.05, 4, true},
                    PopCase{"HalfASampleIsNoPop", 0.125, 0.0, 4, false},
                    PopCase{"TheTruthMovingAnEighthAtFourSamplesIsNoPop", 0.25, 0.125, 4, false},
                    PopCase{"ASixteenthAtSixteenSamples", 0.0625, 0.03, 16, true},
                    PopCase{"ReadNoiseAtSixteenSamplesIsNoPop", 0.027, 0.0, 16, false}),
    [](const testing::TestParamInfo<PopCase>& info) { return std::string(info.param.name); });

TEST(Crawl, TemporalErrorIsTheChangeShownLessTheChangeOfTheTruth) {
    EXPECT_DOUBLE_EQ(judge::TemporalError(0.0, 1.0, 0.4375, 0.5625), 0.875);
    EXPECT_DOUBLE_EQ(judge::TemporalError(0.25, 0.25, 0.3, 0.2), 0.1);
    EXPECT_DOUBLE_EQ(judge::TemporalError(0.5, 0.25, 0.6, 0.35), 0.0);
    EXPECT_DOUBLE_EQ(judge::TemporalError(1.0, 0.0, 0.0, 1.0), 2.0);
}

// A pixel counts only where the same triangle partly covers it in both frames.
TEST(Crawl, OnlyPixelsOfTheSameTriangleInBothFramesAreSteps) {
    const std::vector<CrawlPixel> before{
        {10, 5, 0, 0.30, 0.25},  // same pixel and triangle below: counted
        {11, 5, 0, 0.40, 0.50},  // another triangle below: not counted
        {12, 5, 2, 0.50, 0.50},  // gone below: not counted
        {3, 6, 1, 0.90, 1.00},   // counted
    };
    const std::vector<CrawlPixel> after{
        {10, 5, 0, 0.35, 0.50},
        {11, 5, 1, 0.45, 0.50},
        {2, 6, 1, 0.20, 0.25},  // new: not counted
        {3, 6, 1, 0.85, 1.00},
    };
    judge::CrawlTally tally(4);
    tally.AddStep(before, after);
    const judge::CrawlFigures shown = tally.Shown();
    EXPECT_EQ(shown.steps, 2);
    // |0.25 - 0.05| = 0.20 (a pop: a quarter while the truth moves 0.05) and |0 + 0.05| = 0.05.
    EXPECT_NEAR(shown.error.mean, 0.125, 1e-12);
    EXPECT_NEAR(shown.error.p95, 0.20, 1.0 / 65536);
    EXPECT_DOUBLE_EQ(shown.popping, 0.5);
    // Rounded to quarters: 0.30 -> 0.25, 0.35 -> 0.25 (error 0.05) and 0.90 -> 1, 0.85 -> 0.75 (error 0.20, a pop).
    const judge::CrawlFigures limit = tally.Limit();
    EXPECT_EQ(limit.steps, 2);
    EXPECT_NEAR(limit.error.mean, 0.125, 1e-12);
    EXPECT_DOUBLE_EQ(limit.popping, 0.5);
}

// One sample per pixel, a vertical edge moving right by 1/8 pixel a frame
// across the column of pixel 100 (its square runs from 99.5 to 100.5): each
// pixel flips from 0 to 1 on the step that carries the edge over its centre.
std::vector<std::vector<CrawlPixel>> EdgeSweep() {
    std::vector<std::vector<CrawlPixel>> frames;
    for (int t = 0; t < 8; ++t) {
        const double edge = 99.5625 + 0.125 * t;
        std::vector<CrawlPixel> frame;
        for (int y = 101; y <= 199; ++y) frame.push_back(CrawlPixel{100, y, 0, edge - 99.5, edge > 100.0 ? 1.0 : 0.0});
        frames.push_back(std::move(frame));
    }
    return frames;
}

TEST(Crawl, AnEdgeCrossingThePixelCentrePopsThereAndNowhereElse) {
    const auto frames = EdgeSweep();
    for (std::size_t t = 0; t + 1 < frames.size(); ++t) {
        judge::CrawlTally step(1);
        step.AddStep(frames[t], frames[t + 1]);
        const bool crossesCentre = t == 3;  // 99.9375 -> 100.0625
        EXPECT_DOUBLE_EQ(step.Shown().popping, crossesCentre ? 1.0 : 0.0) << "step " << t;
        EXPECT_NEAR(step.Shown().error.mean, crossesCentre ? 0.875 : 0.125, 1e-12) << "step " << t;
    }
}

TEST(Crawl, AnEdgeSweepGivesTheHandComputedFigures) {
    const auto frames = EdgeSweep();
    judge::CrawlTally tally(1);
    for (std::size_t t = 0; t + 1 < frames.size(); ++t) tally.AddStep(frames[t], frames[t + 1]);
    // 7 steps of 99 pixels: six of 1/8 and one of 1 - 1/8.
    const judge::CrawlFigures shown = tally.Shown();
    EXPECT_EQ(shown.steps, 7 * 99);
    EXPECT_NEAR(shown.error.mean, (6 * 0.125 + 0.875) / 7, 1e-12);
    EXPECT_DOUBLE_EQ(shown.error.p95, 0.875);  // the top 1/7 of the steps
    EXPECT_DOUBLE_EQ(shown.popping, 1.0 / 7);
    // Rounding the exact coverage to 0 or 1 flips on the same step: one sample at the centre is the limit.
    const judge::CrawlFigures limit = tally.Limit();
    EXPECT_NEAR(limit.error.mean, shown.error.mean, 1e-12);
    EXPECT_DOUBLE_EQ(limit.error.p95, shown.error.p95);
    EXPECT_DOUBLE_EQ(limit.popping, shown.popping);
}

TEST(Crawl, AStillSeriesHasNoTemporalError) {
    const auto frames = EdgeSweep();
    judge::CrawlTally tally(1);
    for (int t = 0; t < 3; ++t) tally.AddStep(frames[5], frames[5]);
    EXPECT_EQ(tally.Shown().steps, 3 * 99);
    EXPECT_EQ(tally.Shown().error.mean, 0.0);
    EXPECT_EQ(tally.Shown().error.p95, 0.0);
    EXPECT_EQ(tally.Shown().popping, 0.0);
    EXPECT_EQ(tally.Limit().error.mean, 0.0);
}

// The histogram's percentile against sorting every value.
TEST(Crawl, TheTallysPercentileIsWithinABinAboveTheSortedOne) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> error(0.0, 2.0);
    for (int size : {1, 2, 19, 20, 21, 1000, 65537}) {
        std::vector<double> errors;
        judge::TemporalErrorTally tally;
        for (int i = 0; i < size; ++i) {
            // Mostly small errors with a long tail, as the crawl gives.
            const double value = i % 7 == 0 ? error(random) : error(random) / 20.0;
            errors.push_back(value);
            tally.Add(value, false);
        }
        const judge::ErrorFigures sorted = judge::SummariseErrors(errors);
        const judge::CrawlFigures figures = tally.Figures();
        EXPECT_EQ(figures.steps, size);
        EXPECT_NEAR(figures.error.mean, sorted.mean, 1e-12) << size;
        EXPECT_GE(figures.error.p95, sorted.p95) << size;
        EXPECT_LE(figures.error.p95, sorted.p95 + 1.0 / 65536) << size;
    }
    EXPECT_EQ(judge::TemporalErrorTally().Figures().steps, 0);
}

}  // namespace
