// Sample positions found in pixels: the reference device against its own
// table and the adapter against what GL says.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "d3d9/ref/sample_patterns.h"
#include "judge/runs/pattern_probe.h"

namespace {

using judge::SamplePoint;

// One sample count as a test parameter. The wrapper gives PrintTo a type of its own to overload,
// so googletest's argument-dependent lookup finds it and prints the bare count in failure
// messages.
struct CountCase {
    int samples;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.samples; }

class RefPatterns : public testing::TestWithParam<CountCase> {};

// Measures the pattern by drawing on the reference device, then builds the same list from its
// table. A refusal is a failure here, so a count may join the list below only if this device
// accepts it.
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
    // Each table entry is expected with a count of 1, so two samples found in one cell fail the
    // comparison. The table's order need not match the probe's, which is why the expected list
    // goes through Sorted.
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

// Tries each count from 1 to 16 and passes over the refused ones, because which counts exist
// depends on the adapter.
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
        // Adds up the samples over all cells: at 4 samples the counts must sum to 4, even where no
        // reported positions exist to compare with.
        for (const SamplePoint& point : result->found) total += point.count;
        EXPECT_EQ(total, samples) << "every sample lies in one cell of the probe";
        if (samples == 1) {
            EXPECT_EQ(result->found, (std::vector<SamplePoint>{{8, 8, 1}}));
        } else if (result->reported) {
            EXPECT_EQ(result->found, *result->reported) << samples << " samples";
            ++compared;
        }
    }
    // Only counts above 1 that had reported positions raise compared. The totals and the
    // single-sample position have been checked by now even when the test ends as skipped.
    if (compared == 0) GTEST_SKIP() << "the GL implementation reports no sample positions";
}

// A probe right after the program's frames at its count skips its own reset:
// it must find what it finds on a device fresh from one, whatever the frames
// before it (the tube with its overlay, the fan) left set.
class PatternAfterFrames : public testing::TestWithParam<judge::Device> {};

TEST_P(PatternAfterFrames, FindsWhatAFreshDeviceFinds) {
    std::string reason;
    auto fresh = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(fresh) << reason;
    std::vector<std::optional<judge::PatternResult>> expected;
    // The order 1, 4 must match counts below, since expected is read by the same index.
    for (int samples : {1, 4}) expected.push_back(judge::MeasurePattern(*fresh, samples));
    fresh.reset();

    auto renderer = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(renderer) << reason;
    const int counts[] = {1, 4};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << counts[i] << " samples");
        judge::FrameSettings tube;
        tube.samples = counts[i];
        tube.filter = judge::TextureFilter::Anisotropic;
        // Copies the sample count and the anisotropic filter from tube, so the two frames differ
        // only in what they draw.
        judge::FrameSettings fan = tube;
        fan.tube = false;
        fan.overlay = false;
        renderer->Render(tube);
        renderer->Render(fan);
        const auto found = judge::MeasurePattern(*renderer, counts[i]);
        ASSERT_TRUE(found.has_value());
        ASSERT_TRUE(expected[i].has_value());
        // A count the device refuses passes too, as long as it is refused both times.
        EXPECT_EQ(found->refused, expected[i]->refused);
        EXPECT_EQ(found->found, expected[i]->found);
    }
}

INSTANTIATE_TEST_SUITE_P(Judge, PatternAfterFrames, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             return std::string(judge::DeviceName(info.param));
                         });

}  // namespace
