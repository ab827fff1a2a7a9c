// Edge figures: synthetic frames whose coverage is known, then the program's
// own fan on both devices.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "d3d9/d3d9.h"
#include "judge/edge_series.h"
#include "judge/edges.h"
#include "judge/ideal.h"
#include "testhooks/testhooks.h"

namespace {

using judge::EdgePixel;
using judge::Image;
using judge::Point;
using judge::Triangle;

// A fan of thin wedges around the middle of a 200 x 150 frame, over the
// scene's black and white halves, like the program's spokes.
std::vector<Triangle> Wedges() {
    std::vector<Triangle> wedges;
    for (int k = 0; k < 24; ++k) {
        const double angle = k * 0.2618 + 0.05;
        const Point tip{100.3, 75.2};
        const Point a{tip.x + 70 * std::sin(angle), tip.y + 70 * std::cos(angle)};
        const Point b{tip.x + 70 * std::sin(angle + 0.08), tip.y + 70 * std::cos(angle + 0.08)};
        const auto c = static_cast<std::uint32_t>(k);
        wedges.push_back(Triangle{{a, b, tip}, {0xFF0000u | c * 9u << 8, 0xFF0000u | c * 5u, 0x800000u | c * 10u}});
    }
    return wedges;
}

// The frame a device would draw if each measured pixel held exactly this coverage.
Image FrameWithCoverage(const std::vector<EdgePixel>& pixels, int width, int height, double (*coverageOf)(double)) {
    Image frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame.At(x, y) = judge::BackgroundAt(x, width);
    }
    for (const EdgePixel& pixel : pixels) {
        const double alpha = coverageOf(pixel.exact);
        int channels[3];
        for (std::size_t c = 0; c < 3; ++c) {
            channels[c] = static_cast<int>(std::lround(pixel.background[c] + alpha * (pixel.colour[c] - pixel.background[c])));
        }
        frame.At(pixel.x, pixel.y) = judge::Rgb(channels[0], channels[1], channels[2]);
    }
    return frame;
}

class SyntheticEdges : public testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    std::vector<Triangle> wedges = Wedges();
    std::vector<EdgePixel> pixels = judge::SelectEdgePixels(wedges, judge::ExactCoverage(wedges, kWidth, kHeight));
};

TEST_F(SyntheticEdges, ExactCoverageReadsBackWithOnlyColourRounding) {
    ASSERT_GT(pixels.size(), 500u);
    const Image frame = FrameWithCoverage(pixels, kWidth, kHeight, [](double exact) { return exact; });
    const judge::EdgeFigures figures = judge::MeasureEdges(frame, pixels);
    EXPECT_LT(figures.error.mean, 0.003);
    EXPECT_LT(figures.error.p95, 0.006);
}

TEST_F(SyntheticEdges, AFrameEqualToTheIdealScoresTheLimit) {
    const Image frame = FrameWithCoverage(pixels, kWidth, kHeight,
                                          [](double exact) { return judge::NearestLevel(exact, 4); });
    const judge::EdgeFigures figures = judge::MeasureEdges(frame, pixels);
    const judge::ErrorFigures limit = judge::IdealErrors(pixels, 4);
    EXPECT_NEAR(figures.error.mean, limit.mean, 0.003);
    EXPECT_NEAR(figures.error.p95, limit.p95, 0.006);
    EXPECT_EQ(figures.levels, 5) << "0, 1/4, 1/2, 3/4 and 1";
}

TEST_F(SyntheticEdges, OneSamplePerPixelGivesTwoLevelsAndAboutAQuarterError) {
    const Image frame = FrameWithCoverage(pixels, kWidth, kHeight, [](double exact) { return exact >= 0.5 ? 1.0 : 0.0; });
    const judge::EdgeFigures figures = judge::MeasureEdges(frame, pixels);
    EXPECT_EQ(figures.levels, 2);
    EXPECT_GT(figures.error.mean, 0.15);
    EXPECT_LT(figures.error.mean, 0.30);
}

TEST(EdgeFigures, PercentileAndMeanOfAKnownList) {
    std::vector<double> errors;
    for (int i = 1; i <= 100; ++i) errors.push_back(i / 100.0);
    const judge::ErrorFigures figures = judge::SummariseErrors(errors);
    EXPECT_NEAR(figures.mean, 0.505, 1e-12);
    EXPECT_DOUBLE_EQ(figures.p95, 0.95);
}

TEST(EdgeFigures, CoverageIsReadAgainstEachHalfsBackground) {
    EdgePixel onBlack;
    onBlack.colour = {255, 30, 60};
    onBlack.background = {0, 0, 0};
    EXPECT_NEAR(judge::EstimatedCoverage(judge::Rgb(64, 8, 15), onBlack), 0.25, 0.005);
    EdgePixel onWhite;
    onWhite.colour = {255, 30, 60};
    onWhite.background = {255, 255, 255};
    EXPECT_NEAR(judge::EstimatedCoverage(judge::Rgb(255, 143, 158), onWhite), 0.5, 0.005);
}

// The program's fan on a real device.
struct DeviceCase {
    judge::Device device;
};
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << judge::DeviceName(c.device); }

class FanEdges : public testing::TestWithParam<DeviceCase> {
protected:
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
    EXPECT_NEAR(rows[0].figures.error.mean, 0.20, 0.02);
    EXPECT_EQ(rows[0].figures.levels, 2);
}

TEST_P(FanEdges, EveryAcceptedCountShowsItsOwnNumberOfLevels) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    const auto rows = judge::MeasureEdgeSeries(*renderer, {2, 3, 4, 5, 6, 7, 8, 9}, geometry, nullptr, reason);
    ASSERT_EQ(rows.size(), 8u) << reason;
    int accepted = 0;
    for (const judge::EdgeRow& row : rows) {
        if (row.refused) continue;
        ++accepted;
        EXPECT_EQ(row.figures.levels, row.samples + 1) << row.samples << " samples";
        EXPECT_LT(row.figures.error.mean, 0.20) << row.samples << " samples";
        // No pattern beats rounding each pixel's exact coverage.
        EXPECT_GE(row.figures.error.mean, row.limit.mean - 0.002) << row.samples << " samples";
    }
    if (GetParam().device == judge::Device::Ref) {
        EXPECT_EQ(accepted, 8);
    } else {
        // As many as the GL driver offers: none on one without multisampled
        // buffers (softpipe), which refuses every count.
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        int offered = 0;
        for (int samples = 2; samples <= 9; ++samples) {
            offered += SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                                 TRUE, static_cast<D3DMULTISAMPLE_TYPE>(samples),
                                                                 nullptr));
        }
        d3d->Release();
        EXPECT_EQ(accepted, offered);
    }
}

TEST_P(FanEdges, ExactCoverageIsWorkedOutOncePerGeometry) {
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    ASSERT_EQ(judge::MeasureEdgeSeries(*renderer, {1, 4, 1}, geometry, nullptr, reason).size(), 3u) << reason;
    EXPECT_EQ(geometry.Computations(), 1);
    // A fan turned by the animation is another geometry.
    judge::FrameSettings turned;
    turned.tube = false;
    turned.overlay = false;
    turned.phase = 5000.0;
    const judge::RenderedFrame frame = renderer->Render(turned);
    ASSERT_EQ(frame.status, judge::RenderStatus::Done);
    geometry.PixelsFor(frame.spokes, frame.image.width, frame.image.height);
    EXPECT_EQ(geometry.Computations(), 2);
}

TEST_P(FanEdges, ARefusedCountIsReportedAsRefused) {
    testhooks::FailResetWithSamples(3, true);
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam().device, reason);
    ASSERT_TRUE(renderer) << reason;
    judge::EdgeGeometry geometry;
    const auto rows = judge::MeasureEdgeSeries(*renderer, {1, 3}, geometry, nullptr, reason);
    ASSERT_EQ(rows.size(), 2u) << reason;
    EXPECT_FALSE(rows[0].refused);
    EXPECT_TRUE(rows[1].refused);
    EXPECT_EQ(rows[1].samples, 3);
    const std::string table = judge::FormatEdgeTable(GetParam().device, rows);
    EXPECT_NE(table.find("      3  refused"), std::string::npos) << table;
}

INSTANTIATE_TEST_SUITE_P(Judge, FanEdges, testing::Values(DeviceCase{judge::Device::Ref}, DeviceCase{judge::Device::Hal}),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(judge::DeviceName(info.param.device));
                         });

}  // namespace
