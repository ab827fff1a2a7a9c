// Two independent implementations of one device: the program's frames drawn
// by the adapter device (OpenGL) and by the reference rasterizer must agree
// pixel by pixel, except where the adapter's own texture filtering
// legitimately differs from the reference's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "hal_test_support.h"
#include "tests/support/readback.h"
#include "tests/support/shell_fixture.h"

namespace {

struct Frame {
    const char* name;
    bool tube;
    int filter;  // g_filterMode
    int fog;
    int stage;   // g_textureStage
    bool colouredMips;
    D3DMULTISAMPLE_TYPE samples;
    // Agreement required: at most `outliers` (a fraction of the pixels) may
    // differ by more than `tolerance` in some channel, and the mean
    // difference over all channels stays below `meanLimit`.
    int tolerance;
    double outliers;
    double meanLimit;
};

struct Difference {
    double outlierFraction = 0;
    double tieFraction = 0;  // outliers that took a neighbour's side of an edge
    double mean = 0;
    int largest = 0;
};

int WorstChannel(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    }
    return worst;
}

// The adapter device moves positions a little short of half a pixel so that
// edges through pixel centres fall Direct3D's way on any driver; an edge
// that passes within about 1/128 pixel of a centre may then take it the
// other way. Such a pixel shows, on the adapter, the colour the reference
// device gave its neighbour across the edge: an outlier that matches a
// neighbour the reference device itself tells apart from the pixel is
// counted as such a tie, not as an error.
bool TookNeighboursSide(const testsupport::Image& adapter, const testsupport::Image& reference, std::size_t i,
                        int tolerance) {
    const std::size_t x = i % reference.width, y = i / reference.width;
    const std::uint32_t own = reference.pixels[i];
    const auto matches = [&](std::size_t nx, std::size_t ny) {
        const std::uint32_t neighbour = reference.pixels[ny * reference.width + nx];
        return WorstChannel(neighbour, own) > tolerance && WorstChannel(adapter.pixels[i], neighbour) <= tolerance;
    };
    return (x > 0 && matches(x - 1, y)) || (x + 1 < reference.width && matches(x + 1, y)) ||
           (y > 0 && matches(x, y - 1)) || (y + 1 < reference.height && matches(x, y + 1));
}

Difference Compare(const testsupport::Image& adapter, const testsupport::Image& reference, int tolerance) {
    Difference d;
    std::size_t outliers = 0, ties = 0;
    double sum = 0;
    for (std::size_t i = 0; i < adapter.pixels.size(); ++i) {
        const int worst = WorstChannel(adapter.pixels[i], reference.pixels[i]);
        for (int shift = 0; shift < 24; shift += 8) {
            sum += std::abs(int(adapter.pixels[i] >> shift & 0xFF) - int(reference.pixels[i] >> shift & 0xFF));
        }
        if (worst <= tolerance) continue;
        if (TookNeighboursSide(adapter, reference, i, tolerance)) {
            ++ties;
        } else {
            ++outliers;
            d.largest = std::max(d.largest, worst);
        }
    }
    d.outlierFraction = double(outliers) / double(adapter.pixels.size());
    d.tieFraction = double(ties) / double(adapter.pixels.size());
    d.mean = sum / (3.0 * double(adapter.pixels.size()));
    return d;
}

// Pixels on edges through their centres are few: the overlay's glyph boxes
// and the scene's edges that happen to meet centres.
constexpr double kMostEdgeTies = 0.005;

class HalCrossCheck : public ShellFixture, public testing::WithParamInterface<Frame> {
protected:
    testsupport::Image Render(D3DDEVTYPE type) {
        const Frame& f = GetParam();
        ReleaseAll();
        g_deviceType = type;
        g_drawTube = f.tube;
        g_filterMode = f.filter;
        g_fog = f.fog;
        g_textureStage = f.stage;
        g_fsaaSamples = f.samples;
        StartUp();
        if (HasFatalFailure()) return {};
        if (f.colouredMips) std::swap(g_tubeTexture, g_spareTexture);
        // The overlay's text must not tell the devices apart: the same status
        // line, and the same memory figure (the devices charge differently).
        std::snprintf(g_statusLine, sizeof g_statusLine, "%s", "cross-check");
        g_initialTextureMem = g_currentTextureMem;
        RenderFrame();
        return testsupport::ReadBackBuffer(g_device);
    }
};

TEST_P(HalCrossCheck, AdapterAgreesWithTheReferenceDevice) {
    const Frame& f = GetParam();
    if (f.samples != D3DMULTISAMPLE_NONE && !haltest::AdapterOffersSamples(f.samples)) {
        GTEST_SKIP() << "the GL driver offers no " << int(f.samples) << "-sample buffers";
    }
    const testsupport::Image reference = Render(D3DDEVTYPE_REF);
    const testsupport::Image adapter = Render(D3DDEVTYPE_HAL);
    ASSERT_GT(reference.width, 0u);
    ASSERT_EQ(adapter.width, reference.width);
    ASSERT_EQ(adapter.height, reference.height);
    const Difference d = Compare(adapter, reference, f.tolerance);
    std::printf("%-28s beyond %d: %.4f%%  edge ties %.4f%%  mean %.3f  largest %d\n", f.name, f.tolerance,
                100 * d.outlierFraction, 100 * d.tieFraction, d.mean, d.largest);
    // Ties beyond what edges can account for count as outliers.
    EXPECT_LE(d.outlierFraction + std::max(0.0, d.tieFraction - kMostEdgeTies), f.outliers) << f.name;
    EXPECT_LE(d.mean, f.meanLimit) << f.name;
}

// Limits that hold on llvmpipe, softpipe and zink (measured, with margin; see
// README.md's benchmark section for the figures). Untextured frames agree
// except for single pixels where slivers meet at the fan's centre and where
// an edge passes within the adapter's move of a centre (some 0.012 % of the
// fan's pixels; none before the move on llvmpipe, 0.0015 % on softpipe). Multisampled edges agree because llvmpipe uses
// the standard 4-sample pattern; another adapter's pattern would move edge
// pixels by a quarter step. Textured frames differ where the filtering does:
// bilinear weights at 8 bits (a few levels), and the level of detail, which
// OpenGL lets each implementation approximate (llvmpipe per 2 x 2 quad;
// softpipe picks other levels along lines where the level changes, some 0.2%
// of the tube's pixels by up to ~40 levels; with coloured mips up to a whole
// level's colour); and anisotropic filtering, which each does its own way
// (whole regions at another mip level: a large difference that is the
// adapter's to show).
const Frame kFrames[] = {
    {"spoke fan", false, 0, 0, 0, false, D3DMULTISAMPLE_NONE, 2, 0.0003, 0.12},
    {"spoke fan 4 samples", false, 0, 0, 0, false, D3DMULTISAMPLE_4_SAMPLES, 2, 0.01, 0.5},
    {"tube point", true, 0, 0, 0, false, D3DMULTISAMPLE_NONE, 2, 0.01, 0.5},
    {"tube linear", true, 1, 0, 0, false, D3DMULTISAMPLE_NONE, 16, 0.005, 0.5},
    {"tube linear fog", true, 1, 1, 0, false, D3DMULTISAMPLE_NONE, 16, 0.005, 0.5},
    {"tube linear stage 1", true, 1, 0, 1, false, D3DMULTISAMPLE_NONE, 16, 0.005, 0.5},
    {"tube coloured mips linear", true, 1, 0, 0, true, D3DMULTISAMPLE_NONE, 48, 0.01, 3.0},
    {"tube anisotropic", true, 2, 0, 0, false, D3DMULTISAMPLE_NONE, 2, 0.3, 5.0},
    {"tube coloured mips aniso", true, 2, 0, 0, true, D3DMULTISAMPLE_NONE, 2, 0.4, 16.0},
};

void PrintTo(const Frame& frame, std::ostream* out) { *out << frame.name; }

INSTANTIATE_TEST_SUITE_P(Frames, HalCrossCheck, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<Frame>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
