// Edge figures of the program's own fan on both devices.
#include <gtest/gtest.h>

#include <ostream>

#include "d3d9/d3d9.h"
#include "judge/output/text_tables.h"
#include "judge/runs/edge_series.h"
#include "testhooks/testhooks.h"

namespace {

// The program's fan on a real device.
struct DeviceCase {
    judge::Device device;
};
// Shows the device's name in a failure message instead of the bytes of the struct.
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << judge::DeviceName(c.device); }

class FanEdges : public testing::TestWithParam<DeviceCase> {
protected:
    // Hooks set by a test outlast it within the process, so they are cleared after each one;
    // otherwise a forced refusal of 3 samples would carry over into later tests.
    void TearDown() override { testhooks::ResetAll(); }
};

TEST_P(FanEdges, OneSampleComesOutNearAFifth) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    const auto rows = judge::MeasureEdgeSeries(*renderer, {1}, geometry, nullptr, reason);
    ASSERT_EQ(rows.size(), 1u) << reason;
    EXPECT_GT(rows[0].figures.pixels, 20000);
    // Accepts a mean error from 0.18 to 0.22.
    EXPECT_NEAR(rows[0].figures.error.mean, 0.20, 0.02);
    // One sample is either covered or not, which leaves two levels.
    EXPECT_EQ(rows[0].figures.levels, 2);
}

TEST_P(FanEdges, EveryAcceptedCountShowsItsOwnNumberOfLevels) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    const auto rows = judge::MeasureEdgeSeries(*renderer, {2, 3, 4, 5, 6, 7, 8, 9}, geometry, nullptr, reason);
    // Refused counts keep their row, so there are eight rows for eight counts on either device.
    ASSERT_EQ(rows.size(), 8u) << reason;
    int accepted = 0;
    for (const judge::EdgeRow& row : rows) {
        if (row.refused) continue;
        ++accepted;
        // With n samples a pixel can have 0 to n of them covered, so 4 samples must show 5 levels.
        // Fewer would mean that samples coincide or that the device quietly used a lower count.
        EXPECT_EQ(row.figures.levels, row.samples + 1) << row.samples << " samples";
        EXPECT_LT(row.figures.error.mean, 0.20) << row.samples << " samples";
        // No pattern beats rounding each pixel's exact coverage.
        EXPECT_GE(row.figures.error.mean, row.limit.mean - 0.002) << row.samples << " samples";
    }
    // The reference device has to accept every count from 2 to 9, whatever the machine.
    if (GetParam().device == judge::Device::Ref) {
        EXPECT_EQ(accepted, 8);
    } else {
        // As many as the GL driver offers: none on one without multisampled
        // buffers (softpipe), which refuses every count.
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        int offered = 0;
        for (int samples = 2; samples <= 9; ++samples) {
            // The multisample types from 2 to 9 have the values of their sample counts, so the
            // loop counter can be cast directly. SUCCEEDED adds 1 for an offered count and 0
            // otherwise; TRUE asks about windowed mode.
            offered += SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                 TRUE, static_cast<D3DMULTISAMPLE_TYPE>(samples),
                                                                 nullptr));
        }
        // Direct3DCreate9 hands over a reference that the caller must release.
        d3d->Release();
        EXPECT_EQ(accepted, offered);
    }
}

TEST_P(FanEdges, ExactCoverageIsWorkedOutOncePerGeometry) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    // The fan's outline does not depend on the sample count, so three measurements, one of them a
    // repeat, share one exact coverage.
    ASSERT_EQ(judge::MeasureEdgeSeries(*renderer, {1, 4, 1}, geometry, nullptr, reason).size(), 3u) << reason;
    EXPECT_EQ(geometry.Computations(), 1);
    // A fan turned by the animation is another geometry.
    judge::FrameSettings turned;
    // Tube and overlay are switched off so that only the fan is drawn; the phase is what changes
    // its spokes.
    turned.tube = false;
    turned.overlay = false;
    turned.phase = 5000.0;
    const judge::RenderedFrame frame = renderer->Render(turned);
    ASSERT_EQ(frame.status, judge::RenderStatus::Done);
    // The returned pixels are not needed; the call is made for its effect on the counter, which
    // must go from 1 to 2 for the new spokes.
    geometry.PixelsFor(frame.spokes, frame.image.width, frame.image.height);
    EXPECT_EQ(geometry.Computations(), 2);
}

TEST_P(FanEdges, ARefusedCountIsReportedAsRefused) {
    // The hook is set before the renderer opens, so it is in force for every reset that follows.
    testhooks::FailResetWithSamples(3, true);
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    const auto rows = judge::MeasureEdgeSeries(*renderer, {1, 3}, geometry, nullptr, reason);
    ASSERT_EQ(rows.size(), 2u) << reason;
    // The refusal must stay with its own count: the row for 1 sample is still measured, and the
    // one for 3 keeps its number so that the table can name it.
    EXPECT_FALSE(rows[0].refused);
    EXPECT_TRUE(rows[1].refused);
    EXPECT_EQ(rows[1].samples, 3);
    const std::string table = judge::FormatEdgeTable(GetParam().device, rows);
    EXPECT_NE(table.find("      3  refused"), std::string::npos) << table;
}

// Each test above runs once per device, and the device's name ends the test's name, so a failure
// shows which of the two it came from.
INSTANTIATE_TEST_SUITE_P(Judge, FanEdges, testing::Values(DeviceCase{judge::Device::Ref}, DeviceCase{judge::Device::Hal}),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(judge::DeviceName(info.param.device));
                         });

}  // namespace
