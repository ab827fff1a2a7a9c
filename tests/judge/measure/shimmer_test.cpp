// Temporal error and flicker on tiny hand-made animations whose figures are
// worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/measure/shimmer.h"

namespace {

using judge::FloatImage;
using judge::Image;
using judge::kLeftOut;
using judge::PixelParts;

// One row of pixels per frame; each pixel the same value in all three channels
// unless set otherwise.
Image Row(const std::vector<int>& values) {
    Image image(static_cast<int>(values.size()), 1);
    for (std::size_t x = 0; x < values.size(); ++x) image.pixels[x] = judge::Rgb(values[x], values[x], values[x]);
    return image;
}

FloatImage IdealRow(const std::vector<float>& values) {
    FloatImage image(static_cast<int>(values.size()), 1);
    for (std::size_t x = 0; x < values.size(); ++x) {
        for (std::size_t c = 0; c < 3; ++c) image.channels[3 * x + c] = values[x];
    }
    return image;
}

TEST(Shimmer, KnownStepsGiveTheHandComputedErrorPerThird) {
    // Pixel 0 (near): red steps 10 -> 40 where the ideal steps 10 -> 20: 20 in
    // one of three channels. Pixel 1 (middle): still where the ideal's green
    // rises by 6. Pixel 2 (far): both still. Pixel 3 is left out however it changes.
    std::vector<Image> frames{Row({10, 100, 50, 0}), Row({10, 100, 50, 255})};
    frames[1].pixels[0] = judge::Rgb(40, 10, 10);
    std::vector<FloatImage> ideals{IdealRow({10, 100, 50, 0}), IdealRow({10, 100, 50, 0})};
    ideals[1].channels[0] = 20;
    ideals[1].channels[3 + 1] = 106;
    const std::vector<PixelParts> parts(2, PixelParts{0, 1, 2, kLeftOut});
    const judge::ShimmerFigures figures = judge::MeasureShimmer(frames, ideals, parts);
    EXPECT_DOUBLE_EQ(figures.temporalError.parts[0], 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(figures.temporalError.parts[1], 2.0);
    EXPECT_DOUBLE_EQ(figures.temporalError.parts[2], 0.0);
    EXPECT_DOUBLE_EQ(figures.temporalError.all, 26.0 / 9.0);
    EXPECT_EQ(figures.steps, (std::array<std::int64_t, 3>{1, 1, 1}));
    // Two frames have no second difference.
    EXPECT_EQ(figures.triples, (std::array<std::int64_t, 3>{0, 0, 0}));
    EXPECT_EQ(figures.flicker.all, 0.0);
}

struct FlickerCase {
    const char* name;
    std::vector<int> frame;    // one pixel's value over three frames
    std::vector<float> ideal;  // the ideal's
    double temporalError;
    double flicker;
};

class ShimmerFlicker : public testing::TestWithParam<FlickerCase> {};

TEST_P(ShimmerFlicker, SecondDifferenceAgainstTheIdeals) {
    const FlickerCase& c = GetParam();
    std::vector<Image> frames;
    std::vector<FloatImage> ideals;
    for (std::size_t t = 0; t < 3; ++t) {
        frames.push_back(Row({c.frame[t]}));
        ideals.push_back(IdealRow({c.ideal[t]}));
    }
    const judge::ShimmerFigures figures = judge::MeasureShimmer(frames, ideals, std::vector<PixelParts>(3, PixelParts{0}));
    EXPECT_EQ(figures.triples[0], 1);
    EXPECT_DOUBLE_EQ(figures.temporalError.all, c.temporalError);
    EXPECT_DOUBLE_EQ(figures.flicker.all, c.flicker);
    EXPECT_DOUBLE_EQ(figures.flicker.parts[0], c.flicker);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShimmerFlicker,
    testing::Values(
        // Blinks off, on, off where the ideal stays grey: second difference -510.
        FlickerCase{"PixelBlinkingOnAStillIdealSparkles", {0, 255, 0}, {85, 85, 85}, 255.0, 510.0},
        // Moves steadily as the ideal does: no second difference on either side.
        FlickerCase{"SteadyChangeAsTheIdealsHasNone", {0, 100, 200}, {0, 100, 200}, 0.0, 0.0},
        // Holds still where the ideal blinks by 60 (second difference -120):
        // smoother than the ideal, so below zero, while the steps miss 60 each.
        FlickerCase{"BlurredBlinkReadsBelowZero", {30, 30, 30}, {0, 60, 0}, 60.0, -120.0},
        // Blinks by 40 on top of an ideal that blinks by 10: 80 against 20.
        FlickerCase{"StrongerBlinkThanTheIdealsCountsTheExcess", {0, 40, 0}, {5, 15, 5}, 30.0, 60.0}),
    [](const testing::TestParamInfo<FlickerCase>& info) { return std::string(info.param.name); });

TEST(Shimmer, OnlyPixelsInnerAndInOneThirdInEveryFrameCount) {
    // Pixel 0 stays near; 1 leaves the inner pixels in the last frame; 2
    // moves from the middle to the far third; 3 joins in the second frame.
    const std::vector<PixelParts> parts{PixelParts{0, 1, 1, kLeftOut}, PixelParts{0, 1, 2, 2},
                                        PixelParts{0, kLeftOut, 2, 2}};
    EXPECT_EQ(judge::PartsInBoth(parts[0], parts[1]), (PixelParts{0, 1, kLeftOut, kLeftOut}));
    EXPECT_EQ(judge::PartsInBoth(parts[1], parts[2]), (PixelParts{0, kLeftOut, 2, 2}));
    // Every pixel blinks by 30 against a still ideal, so every measured step
    // has an error of 30 and every measured triple a second difference of 60.
    const std::vector<Image> frames{Row({0, 0, 0, 0}), Row({30, 30, 30, 30}), Row({0, 0, 0, 0})};
    const std::vector<FloatImage> ideals(3, IdealRow({0, 0, 0, 0}));
    const judge::ShimmerFigures figures = judge::MeasureShimmer(frames, ideals, parts);
    EXPECT_EQ(figures.steps, (std::array<std::int64_t, 3>{2, 1, 2}));
    EXPECT_EQ(figures.triples, (std::array<std::int64_t, 3>{1, 0, 0}));
    EXPECT_DOUBLE_EQ(figures.temporalError.all, 30.0);
    EXPECT_DOUBLE_EQ(figures.flicker.parts[0], 60.0);
    EXPECT_DOUBLE_EQ(figures.flicker.parts[1], 0.0);
    EXPECT_DOUBLE_EQ(figures.flicker.all, 60.0);
}

TEST(Shimmer, FramesTakenAsTheirOwnIdealsHaveNoErrorAndNoFlicker) {
    std::vector<Image> frames;
    std::vector<FloatImage> ideals;
    for (int t = 0; t < 4; ++t) {
        Image frame(5, 4);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            const int v = static_cast<int>((i * 37 + static_cast<std::size_t>(t * t) * 53) % 256);
            frame.pixels[i] = judge::Rgb(v, 255 - v, (v * 7) % 256);
        }
        ideals.push_back(judge::ToFloat(frame));
        frames.push_back(std::move(frame));
    }
    PixelParts parts(20);
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = static_cast<std::int8_t>(i % 3);
    const judge::ShimmerFigures figures = judge::MeasureShimmer(frames, ideals, std::vector<PixelParts>(4, parts));
    EXPECT_EQ(figures.steps[0] + figures.steps[1] + figures.steps[2], 3 * 20);
    EXPECT_EQ(figures.temporalError.all, 0.0);
    EXPECT_EQ(figures.flicker.all, 0.0);
    EXPECT_GT(figures.frameSecondDifference.all, 10.0);
}

TEST(Shimmer, FramesIdealsAndPartsOfOtherSizesMeasureNothing) {
    const std::vector<Image> frames{Row({1, 2}), Row({3, 4})};
    const std::vector<FloatImage> ideals{IdealRow({1, 2}), IdealRow({3, 4})};
    const std::vector<PixelParts> parts(2, PixelParts{0, 0});
    const std::vector<FloatImage> wider{IdealRow({1, 2, 3}), IdealRow({3, 4, 5})};
    const std::vector<PixelParts> shortParts(2, PixelParts{0});
    for (const auto& figures : {judge::MeasureShimmer(frames, wider, parts),
                                judge::MeasureShimmer(frames, ideals, shortParts),
                                judge::MeasureShimmer(frames, {ideals.front()}, parts),
                                judge::MeasureShimmer({}, {}, {})}) {
        EXPECT_EQ(figures.steps, (std::array<std::int64_t, 3>{0, 0, 0}));
        EXPECT_EQ(figures.temporalError.all, 0.0);
    }
}

}  // namespace
