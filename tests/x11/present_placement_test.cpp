// Where Present puts the picture in the window, read back from the X server:
// the pixels the user sees, on both devices. This program runs only on an X
// server of its own (Xvfb, without a window manager, so a fullscreen switch
// leaves the window at its own size); a missing device or display fails.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testhooks/testhooks.h"
#include "tests/support/device_fixture.h"
#include "win32/win32.h"
#include "win32/window_system.h"

namespace {

using testsupport::TestDevice;

constexpr UINT kWidth = 160;
constexpr UINT kHeight = 120;

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) == "x11";
}

// The window's pixels as the X server holds them, 0x00RRGGBB, top row first;
// empty when they cannot be read.
std::vector<std::uint32_t> ScreenPixelsOf(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return {};
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return pixels;
}

// The reference device also through its synchronised present, which Xvfb
// (no retrace) only takes when the test interface pretends a retrace.
struct PlacementCase {
    const char* name;
    D3DDEVTYPE type;
    bool retrace;
};

class PresentPlacement : public testing::TestWithParam<PlacementCase> {};

// The back buffer is the window's size: in windowed mode and after a switch to
// fullscreen that nothing carried out alike, the picture fills the window
// exactly, its top-left pixel at the window's top-left.
TEST_P(PresentPlacement, PictureLiesWhereTheWindowReallyIs) {
    testhooks::PretendDisplayRetrace(GetParam().retrace);
    TestDevice device({.type = GetParam().type, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(device.ok()) << "no device of this type on the X server";
    ASSERT_TRUE(OnX11()) << "SDL does not drive an X server here";
    ShowWindow(device.window(), SW_SHOWDEFAULT);
    SDL_Window* window = win32::SdlWindowOf(device.window());
    ASSERT_NE(window, nullptr);

    for (const bool windowed : {true, false}) {
        D3DPRESENT_PARAMETERS params = device.params();
        params.Windowed = windowed ? TRUE : FALSE;
        ASSERT_EQ(device->Reset(&params), D3D_OK);
        // A marker in the top-left corner and one in the bottom-right corner.
        const D3DRECT topLeft{0, 0, 8, 6}, bottomRight{LONG(kWidth) - 8, LONG(kHeight) - 6, LONG(kWidth), LONG(kHeight)};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000080, 1.0f, 0);
        device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        device->Clear(1, &bottomRight, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        if (GetParam().retrace) {
            ASSERT_EQ(testhooks::LastPresentPath(), testhooks::PresentPath::Retrace);
        }

        int width = 0, height = 0;
        const std::vector<std::uint32_t> shown = ScreenPixelsOf(window, width, height);
        ASSERT_FALSE(shown.empty());
        // No window manager: the window keeps its size, whatever SDL was told.
        ASSERT_EQ(width, int(kWidth));
        ASSERT_EQ(height, int(kHeight));
        auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * width + x]; };
        const char* mode = windowed ? "windowed" : "fullscreen";
        EXPECT_EQ(at(0, 0), 0xFF0000u) << mode;
        EXPECT_EQ(at(7, 5), 0xFF0000u) << mode;
        EXPECT_EQ(at(8, 6), 0x000080u) << mode;
        EXPECT_EQ(at(width / 2, height / 2), 0x000080u) << mode;
        EXPECT_EQ(at(width - 8, height - 6), 0x00FF00u) << mode;
        EXPECT_EQ(at(width - 1, height - 1), 0x00FF00u) << mode;
        EXPECT_EQ(at(width - 9, height - 7), 0x000080u) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PresentPlacement,
                         testing::Values(PlacementCase{"Ref", D3DDEVTYPE_REF, false},
                                         PlacementCase{"RefWaitingForTheRetrace", D3DDEVTYPE_REF, true},
                                         PlacementCase{"Hal", D3DDEVTYPE_HAL, false}),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

}  // namespace
