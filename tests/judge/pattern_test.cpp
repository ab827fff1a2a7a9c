// Sample positions found in pixels: the probe's cells, synthetic frames, the
// reference device against its own table and the adapter against what GL says.
#include <gtest/gtest.h>

#include <ostream>

#include "d3d9/ref/sample_patterns.h"
#include "judge/coverage.h"
#include "judge/pattern.h"
#include "judge/pattern_probe.h"

namespace {

using judge::SamplePoint;

bool Contains(const judge::Triangle& triangle, double x, double y) {
    const auto& v = triangle.corners;
    const auto side = [&](std::size_t i) {
        const judge::Point& p = v[i];
        const judge::Point& q = v[(i + 1) % 3];
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const double a = side(0), b = side(1), c = side(2);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

TEST(PatternProbe, EachPixelHoldsTheCellAroundItsOwnGridPointOnly) {
    const int origin = 4;
    const auto probe = judge::PatternProbe(origin, origin);
    ASSERT_EQ(probe.size(), 2u * 256u);
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const auto& first = probe[static_cast<std::size_t>(2 * (j * 16 + i))];
            const auto& second = probe[static_cast<std::size_t>(2 * (j * 16 + i) + 1)];
            const int x = origin + i, y = origin + j;
            EXPECT_NEAR(judge::PixelArea(first, x, y) + judge::PixelArea(second, x, y),
                        (i == 0 ? 0.5 : 1.0) * (j == 0 ? 0.5 : 1.0) / 256.0, 1e-12)
                << i << "," << j << ": the cells of the first row and column reach out of the pixel";
            // Every grid point of this pixel: only (i, j) lies in the cell.
            for (int gy = 0; gy < 16; ++gy) {
                for (int gx = 0; gx < 16; ++gx) {
                    const double px = x - 0.5 + gx / 16.0, py = y - 0.5 + gy / 16.0;
                    const bool inCell = Contains(first, px, py) || Contains(second, px, py);
                    EXPECT_EQ(inCell, gx == i && gy == j) << i << "," << j << " grid " << gx << "," << gy;
                }
            }
        }
    }
}

TEST(FindSamplePositions, OneSampleAtTheCentre) {
    judge::Image frame(40, 40);
    frame.At(10 + 8, 20 + 8) = 0xFFFFFFu;
    EXPECT_EQ(judge::FindSamplePositions(frame, 10, 20, 1), (std::vector<SamplePoint>{{8, 8, 1}}));
}

TEST(FindSamplePositions, CountsSamplesByBrightnessAndIgnoresDarkCells) {
    judge::Image frame(40, 40);
    frame.At(3, 5) = 0x404040u;  // 1 of 4 samples
    frame.At(10, 1) = 0x808080u; // 2 of 4 samples in one cell
    frame.At(7, 7) = 0x101010u;  // below half a sample: noise
    EXPECT_EQ(judge::Sorted(judge::FindSamplePositions(frame, 0, 0, 4)),
              (std::vector<SamplePoint>{{10, 1, 2}, {3, 5, 1}}));
}

TEST(PatternText, MarksEachSampleOnItsGridPoint) {
    const std::string text = judge::PatternText({{0, 0, 1}, {15, 1, 2}});
    ASSERT_EQ(text.size(), 16u * 32u);
    EXPECT_EQ(text.substr(0, 2), "1 ");
    EXPECT_EQ(text.substr(32 + 30, 2), "2\n");
}

struct CountCase {
    int samples;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.samples; }

class RefPatterns : public testing::TestWithParam<CountCase> {};

TEST_P(RefPatterns, EqualTheDevicesOwnTable) {
    std::string reason;
    auto renderer = judge::Renderer::Open(judge::Device::Ref, reason);
    ASSERT_TRUE(renderer) << reason;
    const int samples = GetParam().samples;
    const auto result = judge::MeasurePattern(*renderer, samples);
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->refused);
    const d3d9::ref::SamplePattern& table = d3d9::ref::SamplePatternFor(static_cast<UINT>(samples));
    std::vector<SamplePoint> expected;
    for (UINT i = 0; i < table.count; ++i) expected.push_back(SamplePoint{table.positions[i].sx, table.positions[i].sy, 1});
    EXPECT_EQ(result->found, judge::Sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(Judge, RefPatterns,
                         testing::Values(CountCase{1}, CountCase{2}, CountCase{3}, CountCase{4}, CountCase{5},
                                         CountCase{6}, CountCase{7}, CountCase{8}, CountCase{9}, CountCase{12},
                                         CountCase{16}),
                         [](const testing::TestParamInfo<CountCase>& info) {
                             return std::to_string(info.param.samples) + "Samples";
                         });

TEST(HalPatterns, EqualWhatTheGlImplementationReports) {
    std::string reason;
    auto renderer = judge::Renderer::Open(judge::Device::Hal, reason);
    ASSERT_TRUE(renderer) << reason;
    int compared = 0;
    for (int samples = 1; samples <= 16; ++samples) {
        const auto result = judge::MeasurePattern(*renderer, samples);
        ASSERT_TRUE(result.has_value()) << samples;
        if (result->refused) continue;
        int total = 0;
        for (const SamplePoint& point : result->found) total += point.count;
        EXPECT_EQ(total, samples) << "every sample lies in one cell of the probe";
        if (samples == 1) {
            EXPECT_EQ(result->found, (std::vector<SamplePoint>{{8, 8, 1}}));
        } else if (result->reported) {
            EXPECT_EQ(result->found, *result->reported) << samples << " samples";
            ++compared;
        }
    }
    if (compared == 0) GTEST_SKIP() << "the GL implementation reports no sample positions";
}

}  // namespace
