// Filter figures on synthetic frames against a known ideal.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "judge/measure/filters.h"
#include "judge/measure/ideal_frame.h"

namespace {

using judge::FloatImage;
using judge::Image;
using judge::PixelParts;

// Checks the error, sharpness and extra-detail figures of MeasureFilter, and the row comparison of
// DifferingRows, on images built in memory. DetailedIdeal supplies the ideal, FrameFrom derives a
// frame from it by a chosen change per channel, and ThirdsByColumn assigns pixels to parts. Those
// three meet in MeasureFilter, so they share the size kWidth by kHeight. The parameterised cases
// then bound what a brightness shift, a blur and a checker noise may do to the figures.
constexpr int kWidth = 60;
constexpr int kHeight = 40;

// Whole-number values with detail at every scale, so that a frame can equal it.
FloatImage DetailedIdeal() {
    FloatImage ideal(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float* p = ideal.At(x, y);
            // Channel values stay within 20 to 219, so the shifts by 10 and 12 below never reach
            // the clamp in FrameFrom; a clipped value would change the expected figures.
            p[0] = static_cast<float>(((x / 3 + y / 3) % 2) * 160 + 40);
            p[1] = static_cast<float>((x * 37 + y * 91) % 200 + 20);
            p[2] = static_cast<float>((x / 7) % 2 == 0 ? 60 : 190);
        }
    }
    return ideal;
}

// Columns by thirds; the outermost pixels left out.
PixelParts ThirdsByColumn() {
    PixelParts parts(static_cast<std::size_t>(kWidth * kHeight), judge::kLeftOut);
    for (int y = 1; y + 1 < kHeight; ++y) {
        // Integer division gives columns 1 to 19 part 0, 20 to 39 part 1 and 40 to 58 part 2,
        // which is 722, 760 and 722 pixels over the 38 inner rows.
        for (int x = 1; x + 1 < kWidth; ++x) parts[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::int8_t>(x * 3 / kWidth);
    }
    return parts;
}

// The change returns the new channel value as an int, so any rounding is its own business; results
// outside 0 to 255 are clamped before packing.
Image FrameFrom(const FloatImage& ideal, const std::function<int(int x, int y, int c, float value)>& change) {
    Image frame(ideal.width, ideal.height);
    for (int y = 0; y < ideal.height; ++y) {
        for (int x = 0; x < ideal.width; ++x) {
            int c[3];
            for (int k = 0; k < 3; ++k) c[k] = std::clamp(change(x, y, k, ideal.At(x, y)[k]), 0, 255);
            frame.At(x, y) = judge::Rgb(c[0], c[1], c[2]);
        }
    }
    return frame;
}

TEST(FilterFigures, FrameEqualToTheIdealHasNoErrorFullSharpnessAndNoExtraDetail) {
    const FloatImage ideal = DetailedIdeal();
    const auto figures = judge::MeasureFilter(judge::Rounded(ideal), ideal, ThirdsByColumn());
    EXPECT_EQ(figures.meanAbsolute.all, 0.0);
    EXPECT_EQ(figures.rms.all, 0.0);
    for (int part = 0; part < judge::kParts; ++part) EXPECT_GT(figures.pixels[static_cast<std::size_t>(part)], 400);
    EXPECT_NEAR(figures.sharpness, 1.0, 1e-12);
    EXPECT_NEAR(figures.extraDetail, 0.0, 1e-6);
}

TEST(FilterFigures, ErrorsFallInThePartWhereTheyAre) {
    const FloatImage ideal = DetailedIdeal();
    // Off by 12 in one channel in the far third only: the mean over three
    // channels there is 4, the RMS sqrt(144 / 3).
    const Image frame = FrameFrom(ideal, [](int x, int, int c, float value) {
        return static_cast<int>(value) + (c == 1 && x * 3 / kWidth == 2 ? 12 : 0);
    });
    const auto figures = judge::MeasureFilter(frame, ideal, ThirdsByColumn());
    EXPECT_DOUBLE_EQ(figures.meanAbsolute.parts[0], 0.0);
    EXPECT_DOUBLE_EQ(figures.meanAbsolute.parts[1], 0.0);
    EXPECT_DOUBLE_EQ(figures.meanAbsolute.parts[2], 4.0);
    EXPECT_DOUBLE_EQ(figures.rms.parts[2], std::sqrt(48.0));
    const double share = static_cast<double>(figures.pixels[2]) /
                         (figures.pixels[0] + figures.pixels[1] + figures.pixels[2]);
    // The other two parts have no error, so the overall mean is the far third's 4 weighted by its
    // share of the pixels, not a plain mean of the three parts.
    EXPECT_NEAR(figures.meanAbsolute.all, 4.0 * share, 1e-12);
}

struct DetailCase {
    const char* name;
    std::function<int(int x, int y, int c, float value)> change;
    double sharpnessLow, sharpnessHigh;
    double extraLow, extraHigh;
};
// Lets GoogleTest print a case by its name when it reports the parameter.
std::ostream& operator<<(std::ostream& out, const DetailCase& c) { return out << c.name; }

class FilterDetail : public testing::TestWithParam<DetailCase> {};

TEST_P(FilterDetail, SharpnessAndExtraDetailSeparateBlurFromShimmer) {
    const FloatImage ideal = DetailedIdeal();
    const auto figures = judge::MeasureFilter(FrameFrom(ideal, GetParam().change), ideal, ThirdsByColumn());
    EXPECT_GE(figures.sharpness, GetParam().sharpnessLow);
    EXPECT_LE(figures.sharpness, GetParam().sharpnessHigh);
    EXPECT_GE(figures.extraDetail, GetParam().extraLow);
    EXPECT_LE(figures.extraDetail, GetParam().extraHigh);
}

// The blur case needs a pixel's neighbours, which its arguments don't carry, so it reads them
// here; the contents equal the ideal the test builds for itself.
const FloatImage kIdeal = DetailedIdeal();

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterDetail,
    testing::Values(
        DetailCase{"EvenShiftOfBrightnessKeepsAllDetail",
                   [](int, int, int, float v) { return static_cast<int>(v) + 10; }, 1.0 - 1e-9, 1.0 + 1e-9, 0.0, 1e-6},
        DetailCase{"HalfwayToTheLocalMeanBlurs",
                   [](int x, int y, int c, float v) {
                       // Mean of the 3 x 3 neighbourhood, with border pixels repeated outwards.
                       // Blue at an inner pixel of column 6 has columns of 60, 60 and 190 around
                       // it: mean 103.33, halfway from 60 is 81.67, stored as 82.
                       double sum = 0;
                       for (int dy = -1; dy <= 1; ++dy)
                           for (int dx = -1; dx <= 1; ++dx)
                               sum += kIdeal.At(std::clamp(x + dx, 0, kWidth - 1), std::clamp(y + dy, 0, kHeight - 1))[c];
                       return static_cast<int>(std::lround((v + sum / 9.0) / 2.0));
                   },
                   0.4, 0.75, 0.0, 0.2},
        DetailCase{"PixelCheckerNoiseShimmers",
                   [](int x, int y, int, float v) { return static_cast<int>(v) + ((x + y) % 2 == 0 ? 30 : -30); },
                   0.9, 1.1, 0.4, 10.0}),
    [](const testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

TEST(OverlayRows, RowsWhereTheFramesDifferAreFound) {
    Image a(4, 5);
    Image b = a;
    // Each differing row differs by one step of one channel in a single pixel, once in the last
    // column and once in the first, so a tolerance or a skipped border column would show.
    b.At(3, 1) = 0x010000u;
    b.At(0, 3) = 0x000001u;
    EXPECT_EQ(judge::DifferingRows(a, b), (std::vector<bool>{false, true, false, true, false}));
}

}  // namespace
