// Clearing the back buffer, checked on the pixels read back, with and without
// multisampling.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"

namespace {

using testsupport::DeviceOptions;
using testsupport::ReadBackBuffer;
using testsupport::TestDevice;

// Clears a small back buffer, reads it back and compares every pixel with a colour worked out from
// the rectangles. Each test runs once per sample type listed at the end and builds its own device,
// so no state passes from one run to the next. The images are compared as 24-bit colours, without
// the alpha given to Clear.
class ClearTest : public testing::TestWithParam<D3DMULTISAMPLE_TYPE> {};

TEST_P(ClearTest, WholeTargetThenRectangleClipsToTheRectangle) {
    TestDevice device({.width = 40, .height = 30, .samples = GetParam()});
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // The right and bottom edges are exclusive. Columns 20 to 38 turn white and column 39 stays
    // black, which would catch an edge treated as inclusive.
    const D3DRECT right{20, 0, 39, 30};
    ASSERT_EQ(device->Clear(1, &right, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);

    testsupport::Image image = ReadBackBuffer(device.get());
    // The size is asserted before the loops, because they index the image by the expected width
    // and height.
    ASSERT_EQ(image.width, 40u);
    ASSERT_EQ(image.height, 30u);
    for (UINT y = 0; y < 30; ++y)
        for (UINT x = 0; x < 40; ++x) {
            const std::uint32_t expected = (x >= 20 && x < 39) ? 0xFFFFFFu : 0x000000u;
            ASSERT_EQ(image.At(x, y), expected) << "at " << x << ", " << y;
        }
}

// Every sample of a pixel holds the clear colour, so the resolve gives it exactly.
TEST_P(ClearTest, ColourSurvivesTheResolveExactly) {
    TestDevice device({.width = 8, .height = 8, .samples = GetParam()});
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 12, 200, 77), 1.0f, 0), D3D_OK);
    testsupport::Image image = ReadBackBuffer(device.get());
    ASSERT_EQ(image.width, 8u);
    // 12, 200 and 77 are 0x0C, 0xC8 and 0x4D, and the alpha of 255 is not part of the value.
    for (std::uint32_t pixel : image.pixels) ASSERT_EQ(pixel, 0x0CC84Du);
}

// Rectangles reaching past the target are cut to it; an inverted one clears nothing.
TEST_P(ClearTest, RectanglesAreClippedToTheTargetAndViewport) {
    TestDevice device({.width = 40, .height = 30, .samples = GetParam()});
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // The first rectangle is cut to columns and rows 0 to 4, the second to columns 35 to 39 and
    // rows 25 to 29. The third has its right edge left of its left edge, so it covers no pixel.
    const D3DRECT rects[3] = {{-10, -10, 5, 5}, {35, 25, 100, 100}, {20, 20, 10, 10}};
    ASSERT_EQ(device->Clear(3, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    // Set only after the green clear, which has to reach the corners outside this viewport. From
    // here on only columns 10 to 19 can change, so the full-width blue band ends up ten pixels
    // wide and two rows high.
    const D3DVIEWPORT9 viewport{10, 0, 10, 30, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    const D3DRECT wide{0, 10, 40, 12};
    ASSERT_EQ(device->Clear(1, &wide, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);

    testsupport::Image image = ReadBackBuffer(device.get());
    ASSERT_EQ(image.width, 40u);
    for (UINT y = 0; y < 30; ++y)
        for (UINT x = 0; x < 40; ++x) {
            std::uint32_t expected = 0x000000u;
            if ((x < 5 && y < 5) || (x >= 35 && y >= 25)) expected = 0x00FF00u;
            if (x >= 10 && x < 20 && y >= 10 && y < 12) expected = 0x0000FFu;
            ASSERT_EQ(image.At(x, y), expected) << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Samples, ClearTest,
                         testing::Values(D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES,
                                         D3DMULTISAMPLE_5_SAMPLES, D3DMULTISAMPLE_8_SAMPLES,
                                         D3DMULTISAMPLE_16_SAMPLES),
                         [](const testing::TestParamInfo<D3DMULTISAMPLE_TYPE>& info) {
                             // The enum value equals the sample count, so four samples are named
                             // "4Samples". Test names may hold only letters, digits and
                             // underscores.
                             return info.param == D3DMULTISAMPLE_NONE ? std::string("NoFsaa")
                                                                      : std::to_string(info.param) + "Samples";
                         });

}  // namespace
