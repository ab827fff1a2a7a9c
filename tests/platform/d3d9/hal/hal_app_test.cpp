// The whole program on the adapter device: the FSAA keys with the adapter's
// own sample counts, switching to the reference device and back, and the
// runtime's questions about the adapter.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell.h"
#include "hal_test_support.h"
#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"
#include "tests/support/shell_fixture.h"

namespace {

class HalApp : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (HasFatalFailure()) return;
        g_deviceType = D3DDEVTYPE_HAL;
        StartUp();
    }

    static bool Offered(int samples) {
        DWORD levels = 0;
        return SUCCEEDED(g_d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                           static_cast<D3DMULTISAMPLE_TYPE>(samples), &levels));
    }

    // Pixels of the frame that are neither black nor white, nor the overlay's yellow.
    static int BlendedEdgePixels(const testsupport::Image& image) {
        int blended = 0;
        for (UINT y = 60; y < image.height; ++y) {
            for (UINT x = 0; x < image.width; ++x) {
                const std::uint32_t p = image.At(x, y);
                const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                if ((r == g && g == b && (r == 0 || r == 0xFF)) || r == 0xFF || g == 0xFF || b == 0xFF) continue;
                ++blended;
            }
        }
        return blended;
    }
};

TEST_F(HalApp, RunsOnTheAdapter) {
    D3DCAPS9 caps{};
    ASSERT_EQ(g_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(g_maxAnisotropy, caps.MaxAnisotropy);
    // The runtime asks about the adapter without a window, too.
    D3DCAPS9 adapterCaps{};
    ASSERT_EQ(g_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &adapterCaps), D3D_OK);
    EXPECT_EQ(adapterCaps.MaxAnisotropy, caps.MaxAnisotropy);
    EXPECT_EQ(adapterCaps.MaxTextureWidth, caps.MaxTextureWidth);
    EXPECT_NE(std::string(g_statusLine).find(", HAL"), std::string::npos) << g_statusLine;
}

TEST_F(HalApp, FsaaKeysUseTheSampleCountsTheAdapterOffers) {
    for (int samples = 2; samples <= 9; ++samples) {
        const WPARAM key = '0' + samples;
        EXPECT_EQ(KeyDown(key), 1) << samples;
        KeyUp(key);
        EXPECT_FALSE(TakeQuit()) << samples;
        const int expected = Offered(samples) ? samples : 0;
        EXPECT_EQ(int(g_fsaaSamples), expected) << samples;
        EXPECT_EQ(std::string(g_statusLine).rfind(std::to_string(expected) + "xFSAA", 0), 0u) << g_statusLine;

        // The memory figure is the bytes the multisampled buffers cost: per
        // pixel, colour and 24-bit depth at every sample and a resolve buffer,
        // less the four and four bytes of the buffers without multisampling.
        const std::uint64_t pixels = static_cast<std::uint64_t>(g_width) * static_cast<std::uint64_t>(g_height);
        const std::uint64_t expectedBytes = expected ? pixels * (expected * 8 + 4 - 8) : 0;
        EXPECT_EQ(g_initialTextureMem - g_currentTextureMem, expectedBytes) << samples;

        RenderFrame();
        const testsupport::Image frame = testsupport::ReadBackBuffer(g_device);
        ASSERT_EQ(frame.width, UINT(g_width));
        EXPECT_EQ(frame.At(10, 300), 0x000000u);
        EXPECT_EQ(frame.At(g_width - 10, 300), 0xFFFFFFu);
        EXPECT_EQ(frame.At(g_width - 1, 300), 0x000000u);
        // Multisampled tube edges resolve to in-between shades; without
        // multisampling some remain where the texture is filtered, so only the
        // multisampled case is checked.
        if (expected) {
            EXPECT_GT(BlendedEdgePixels(frame), 0) << samples;
        }
    }
}

// llvmpipe, Mesa's software rasterizer, offers four samples only.
TEST_F(HalApp, LlvmpipeFallsBackFromEveryCountButFour) {
    if (!haltest::RendererIsLlvmpipe()) GTEST_SKIP() << "not llvmpipe";
    for (int samples = 2; samples <= 9; ++samples) EXPECT_EQ(Offered(samples), samples == 4) << samples;
}

// softpipe, Mesa's other software rasterizer, has no multisampled buffers:
// the program runs on it without FSAA, and key 4 falls back to none.
TEST_F(HalApp, SoftpipeOffersNoCountAndKey4FallsBackToNoFsaa) {
    const std::string renderer = haltest::CurrentRenderer();
    if (renderer.find("softpipe") == std::string::npos) GTEST_SKIP() << "not softpipe but " << renderer;
    for (int samples = 2; samples <= 16; ++samples) EXPECT_FALSE(Offered(samples)) << samples;
    EXPECT_NE(std::string(g_statusLine).find(", HAL"), std::string::npos) << g_statusLine;
    EXPECT_EQ(KeyDown('4'), 1);
    KeyUp('4');
    EXPECT_FALSE(TakeQuit());
    EXPECT_EQ(g_deviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(int(g_fsaaSamples), 0);
    EXPECT_EQ(std::string(g_statusLine).rfind("0xFSAA", 0), 0u) << g_statusLine;
    RenderFrame();
    const testsupport::Image frame = testsupport::ReadBackBuffer(g_device);
    ASSERT_EQ(frame.width, UINT(g_width));
    EXPECT_EQ(frame.At(g_width - 10, 300), 0xFFFFFFu);
}

TEST_F(HalApp, KeyDSwitchesToTheReferenceDeviceAndBack) {
    for (D3DDEVTYPE expected : {D3DDEVTYPE_REF, D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
        EXPECT_EQ(KeyDown('D'), 1);
        KeyUp('D');
        EXPECT_FALSE(TakeQuit());
        EXPECT_EQ(g_deviceType, expected);
        D3DCAPS9 caps{};
        ASSERT_EQ(g_device->GetDeviceCaps(&caps), D3D_OK);
        EXPECT_EQ(caps.DeviceType, expected);
        EXPECT_NE(std::string(g_statusLine).find(expected == D3DDEVTYPE_HAL ? ", HAL" : ", REF"), std::string::npos);
        RenderFrame();
        EXPECT_EQ(g_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const testsupport::Image frame = testsupport::ReadBackBuffer(g_device);
        ASSERT_EQ(frame.width, UINT(g_width));
        EXPECT_EQ(frame.At(10, 300), 0x000000u);
        EXPECT_EQ(frame.At(g_width - 10, 300), 0xFFFFFFu);
    }
}

}  // namespace
