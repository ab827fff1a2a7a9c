// Present and the presentation interval, on both devices: the swap interval
// each device asks for, which way the reference device's present goes, and
// that the synchronised way shows the back buffer's own pixels. Where the
// display has no retrace (offscreen, Xvfb) the test interface pretends one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testhooks/testhooks.h"
#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"
#include "win32/window_system.h"

namespace {

using testsupport::TestDevice;

constexpr UINT kWidth = 48;
constexpr UINT kHeight = 32;

struct IntervalCase {
    const char* name;
    UINT interval;
    int swapInterval;  // what the device asks of the window system
};

const IntervalCase kIntervals[] = {
    {"Default", D3DPRESENT_INTERVAL_DEFAULT, 1},
    {"One", D3DPRESENT_INTERVAL_ONE, 1},
    {"Immediate", D3DPRESENT_INTERVAL_IMMEDIATE, 0},
};

std::string DeviceName(D3DDEVTYPE type) { return type == D3DDEVTYPE_HAL ? "Hal" : "Ref"; }

// A picture no single colour fakes: four quadrants of their own.
void DrawQuadrants(IDirect3DDevice9* device) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    const D3DRECT topLeft{0, 0, LONG(kWidth) / 2, LONG(kHeight) / 2};
    const D3DRECT bottomRight{LONG(kWidth) / 2, LONG(kHeight) / 2, LONG(kWidth), LONG(kHeight)};
    device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
    device->Clear(1, &bottomRight, D3DCLEAR_TARGET, 0xFF00C0FF, 1.0f, 0);
}

class PresentInterval : public testing::TestWithParam<std::tuple<D3DDEVTYPE, IntervalCase>> {
protected:
    D3DDEVTYPE Type() const { return std::get<0>(GetParam()); }
    const IntervalCase& Case() const { return std::get<1>(GetParam()); }

    // Resets the device to the case's interval; false when the device is not here.
    bool Start(TestDevice& device) {
        if (!device.ok()) return false;
        D3DPRESENT_PARAMETERS params = device.params();
        params.PresentationInterval = Case().interval;
        EXPECT_EQ(device->Reset(&params), D3D_OK);
        return true;
    }
};

TEST_P(PresentInterval, DeviceAsksForTheSwapIntervalOfItsPresentationInterval) {
    testhooks::PretendDisplayRetrace(true);
    TestDevice device({.type = Type(), .width = kWidth, .height = kHeight});
    if (!Start(device)) GTEST_SKIP() << "no device of this type here";
    EXPECT_EQ(testhooks::SwapIntervalAsked(Type()), Case().swapInterval);
    DrawQuadrants(device.get());
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

INSTANTIATE_TEST_SUITE_P(Devices, PresentInterval,
                         testing::Combine(testing::Values(D3DDEVTYPE_REF, D3DDEVTYPE_HAL),
                                          testing::ValuesIn(kIntervals)),
                         [](const testing::TestParamInfo<PresentInterval::ParamType>& info) {
                             return DeviceName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

class RefPresentPath : public testing::TestWithParam<IntervalCase> {};

// Where the display has a retrace, intervals that wait go through the
// renderer, which shows the back buffer's pixels 1:1; IMMEDIATE goes through
// the window surface, which cannot wait.
TEST_P(RefPresentPath, WaitingIntervalsGoThroughTheRendererThatWaitsForTheRetrace) {
    // The renderer that waits is a GL one.
    if (!TestDevice({.type = D3DDEVTYPE_HAL}).ok()) GTEST_SKIP() << "no OpenGL here";
    testhooks::PretendDisplayRetrace(true);
    TestDevice device({.type = D3DDEVTYPE_REF, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(device.ok());
    D3DPRESENT_PARAMETERS params = device.params();
    params.PresentationInterval = GetParam().interval;
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    DrawQuadrants(device.get());
    const testsupport::Image image = testsupport::ReadBackBuffer(device.get());
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    SDL_Renderer* renderer = SDL_GetRenderer(win32::SdlWindowOf(device.window()));
    if (GetParam().swapInterval == 0) {
        EXPECT_EQ(testhooks::LastPresentPath(), testhooks::PresentPath::WindowSurface);
        EXPECT_EQ(renderer, nullptr);
        return;
    }
    ASSERT_EQ(testhooks::LastPresentPath(), testhooks::PresentPath::Retrace);
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    EXPECT_NE(info.flags & SDL_RENDERER_PRESENTVSYNC, 0u);
    int outputWidth = 0, outputHeight = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight), 0);
    const win32::PicturePlace at = win32::CentredPlace(outputWidth, outputHeight, int(kWidth), int(kHeight));
    ASSERT_GE(at.left, 0);
    ASSERT_GE(at.top, 0);
    const SDL_Rect place{at.left, at.top, int(kWidth), int(kHeight)};
    std::vector<std::uint32_t> shown(kWidth * kHeight);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &place, SDL_PIXELFORMAT_RGB888, shown.data(), int(kWidth) * 4), 0);
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += (shown[i] & 0xFFFFFF) != (image.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefPresentPath, testing::ValuesIn(kIntervals),
                         [](const testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

// A display without a retrace (offscreen, Xvfb) has nothing to wait for: the
// reference device shows its pictures straight through the window surface, as
// fast as ever, whatever the interval.
TEST(RefPresentWithoutRetrace, GoesThroughTheWindowSurface) {
    TestDevice device({.type = D3DDEVTYPE_REF, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(device.ok());
    if (win32::DisplayHasRetrace(device.window())) GTEST_SKIP() << "this display has a retrace";
    DrawQuadrants(device.get());
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(testhooks::LastPresentPath(), testhooks::PresentPath::WindowSurface);
    win32::WindowPixels direct;
    EXPECT_TRUE(win32::GetWindowPixels(device.window(), kWidth, kHeight, direct));
}

// Waiting for two to four retraces is not offered: the caps say so and Reset refuses it.
class UnofferedInterval : public testing::TestWithParam<std::tuple<D3DDEVTYPE, UINT>> {};

TEST_P(UnofferedInterval, IsRefused) {
    const D3DDEVTYPE type = std::get<0>(GetParam());
    TestDevice device({.type = type, .width = kWidth, .height = kHeight});
    if (!device.ok()) GTEST_SKIP() << "no device of this type here";
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.PresentationIntervals, D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE);
    D3DPRESENT_PARAMETERS params = device.params();
    params.PresentationInterval = std::get<1>(GetParam());
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
}

INSTANTIATE_TEST_SUITE_P(Devices, UnofferedInterval,
                         testing::Combine(testing::Values(D3DDEVTYPE_REF, D3DDEVTYPE_HAL),
                                          testing::Values(D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE,
                                                          D3DPRESENT_INTERVAL_FOUR, 3u)),
                         [](const testing::TestParamInfo<UnofferedInterval::ParamType>& info) {
                             return DeviceName(std::get<0>(info.param)) + "Interval" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
