// The ideal frame's averaging over each pixel's square on small cases.
#include <gtest/gtest.h>

#include <cmath>

#include "judge/measure/ideal_frame.h"

namespace {

using judge::FloatImage;
using judge::Image;

TEST(IdealOffsets, GridIsEvenAndCentredInThePixelSquare) {
    const auto offsets = judge::EvenOffsets(8);
    ASSERT_EQ(offsets.size(), 64u);
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& offset : offsets) {
        EXPECT_GT(offset.x, -0.5);
        EXPECT_LT(offset.x, 0.5);
        EXPECT_GT(offset.y, -0.5);
        EXPECT_LT(offset.y, 0.5);
        sumX += offset.x;
        sumY += offset.y;
        // Each offset is the middle of its own cell of the 8 x 8 grid.
        EXPECT_NEAR(std::fmod((offset.x + 0.5) * 8, 1.0), 0.5, 1e-12);
        EXPECT_NEAR(std::fmod((offset.y + 0.5) * 8, 1.0), 0.5, 1e-12);
    }
    EXPECT_NEAR(sumX, 0.0, 1e-12);
    EXPECT_NEAR(sumY, 0.0, 1e-12);
}

TEST(IdealAverage, MeanOfStoredValuesWithoutRounding) {
    // A white-and-black half-plane seen at three of four offsets: 0.75 of 255 in
    // the stored values' scale, not rounded and not gamma-weighted.
    const judge::OffsetFrame draw = [](const judge::SubpixelOffset& offset) {
        return Image(2, 1, offset.x < 0 || offset.y < 0 ? 0xFFFFFFu : 0x000000u);
    };
    const FloatImage mean = judge::AverageOverPixelSquares(draw, 2);
    ASSERT_EQ(mean.width, 2);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(mean.At(1, 0)[c], 191.25f);
}

TEST(IdealAverage, AFrameOfAnotherSizeOrAFailedFrameGivesNoIdeal) {
    int calls = 0;
    const judge::OffsetFrame growing = [&](const judge::SubpixelOffset&) { return Image(1 + calls++, 1); };
    EXPECT_TRUE(judge::AverageOverPixelSquares(growing, 2).Empty());
    const judge::OffsetFrame failing = [](const judge::SubpixelOffset&) { return Image(); };
    EXPECT_TRUE(judge::AverageOverPixelSquares(failing, 2).Empty());
}

}  // namespace
