// Sample positions found in pixels: the reference device against its own
// table and the adapter against what GL says.
#include <gtest/gtest.h>

#include <ostream>

#include "d3d9/ref/sample_patterns.h"
#include "judge/runs/pattern_probe.h"

namespace {

using judge::SamplePoint;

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
