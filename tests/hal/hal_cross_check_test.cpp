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
    double mean = 0;
    int largest = 0;
};

Difference Compare(const testsupport::Image& a, const testsupport::Image& b, int tolerance) {
    Difference d;
    std::size_t outliers = 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int delta = std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF));
            sum += delta;
            worst = std::max(worst, delta);
        }
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++outliers;
    }
    d.outlierFraction = double(outliers) / double(a.pixels.size());
    d.mean = sum / (3.0 * double(a.pixels.size()));
    return d;
}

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
    const testsupport::Image reference = Render(D3DDEVTYPE_REF);
    const testsupport::Image adapter = Render(D3DDEVTYPE_HAL);
    ASSERT_GT(reference.width, 0u);
    ASSERT_EQ(adapter.width, reference.width);
    ASSERT_EQ(adapter.height, reference.height);
    const Difference d = Compare(adapter, reference, f.tolerance);
    std::printf("%-28s beyond %d: %.4f%%  mean %.3f  largest %d\n", f.name, f.tolerance, 100 * d.outlierFraction,
                d.mean, d.largest);
    EXPECT_LE(d.outlierFraction, f.outliers) << f.name;
    EXPECT_LE(d.mean, f.meanLimit) << f.name;
}

// Limits from llvmpipe (measured, with margin; see README.md's benchmark
// section for the figures). Untextured frames agree except for single pixels
// where slivers meet at the fan's centre (vertex snapping rounds differently).
// Multisampled edges agree because llvmpipe uses the standard 4-sample
// pattern; another adapter's pattern would move edge pixels by a quarter step.
// Textured frames differ where the filtering does: bilinear weights at 8 bits
// (a few levels), the level of detail computed per 2 x 2 quad and
// approximated (visible only with coloured mips, up to ~35 levels), and
// anisotropic filtering, which llvmpipe does its own way (whole regions at
// another mip level: a large difference that is the adapter's to show).
const Frame kFrames[] = {
    {"spoke fan", false, 0, 0, 0, false, D3DMULTISAMPLE_NONE, 2, 0.0001, 0.05},
    {"spoke fan 4 samples", false, 0, 0, 0, false, D3DMULTISAMPLE_4_SAMPLES, 2, 0.01, 0.5},
    {"tube point", true, 0, 0, 0, false, D3DMULTISAMPLE_NONE, 2, 0.01, 0.5},
    {"tube linear", true, 1, 0, 0, false, D3DMULTISAMPLE_NONE, 16, 0.0001, 0.5},
    {"tube linear fog", true, 1, 1, 0, false, D3DMULTISAMPLE_NONE, 16, 0.0001, 0.5},
    {"tube linear stage 1", true, 1, 0, 1, false, D3DMULTISAMPLE_NONE, 16, 0.0001, 0.5},
    {"tube coloured mips linear", true, 1, 0, 0, true, D3DMULTISAMPLE_NONE, 48, 0.0001, 3.0},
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
