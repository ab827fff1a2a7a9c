// Timing the calls into the GL driver, as the adapter device's CPU benchmark
// does: a device made while timing is on draws the same pixels as one made
// without, and its driver calls (the swap included) are counted; a device
// made while it is off calls the driver directly.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/shell.h"
#include "d3d9/hal/gl_call_timing.h"
#include "hal_test_support.h"
#include "tests/support/readback.h"
#include "tests/support/shell_fixture.h"

namespace {

class GlCallTiming : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (HasFatalFailure()) return;
        g_deviceType = D3DDEVTYPE_HAL;
    }
    void TearDown() override {
        d3d9::hal::TimeGlCalls(false);
        ShellFixture::TearDown();
    }

    // A frame of the program with its overlay, on a device made afresh.
    testsupport::Image Frame(bool timed) {
        ReleaseAll();
        d3d9::hal::TimeGlCalls(timed);
        StartUp();
        if (HasFatalFailure()) return {};
        RenderFrame();
        return testsupport::ReadBackBuffer(g_device);
    }

    static std::uint64_t CallsSoFar() { return d3d9::hal::GlCallTimeOfThisThread().calls; }
};

TEST_F(GlCallTiming, TimedDeviceDrawsTheSamePixels) {
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
        SCOPED_TRACE(samples);
        // A GL driver without multisampled buffers (softpipe) compares the
        // frame without multisampling only.
        if (samples != D3DMULTISAMPLE_NONE && !haltest::AdapterOffersSamples(samples)) {
            std::printf("%d samples not offered by this GL driver: not compared\n", int(samples));
            continue;
        }
        g_fsaaSamples = samples;
        const testsupport::Image direct = Frame(false);
        const testsupport::Image timed = Frame(true);
        ASSERT_GT(direct.width, 0u);
        ASSERT_EQ(timed.width, direct.width);
        ASSERT_EQ(timed.height, direct.height);
        EXPECT_TRUE(timed.pixels == direct.pixels);
    }
}

TEST_F(GlCallTiming, CountsTheDriverCallsOfADeviceMadeWhileOn) {
    d3d9::hal::TimeGlCalls(true);
    StartUp();
    ASSERT_FALSE(HasFatalFailure());

    const d3d9::hal::GlCallTime before = d3d9::hal::GlCallTimeOfThisThread();
    RenderFrame();
    const d3d9::hal::GlCallTime drawn = d3d9::hal::GlCallTimeOfThisThread();
    EXPECT_GT(drawn.calls, before.calls);
    EXPECT_GT(drawn.inside, before.inside);

    ASSERT_EQ(g_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_GT(CallsSoFar(), drawn.calls);
}

TEST_F(GlCallTiming, DeviceMadeWhileOffIsNotTimed) {
    StartUp();
    ASSERT_FALSE(HasFatalFailure());
    // Turning it on later changes nothing for the device already made.
    d3d9::hal::TimeGlCalls(true);
    const std::uint64_t before = CallsSoFar();
    RenderFrame();
    ASSERT_EQ(g_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(CallsSoFar(), before);
}

}  // namespace
