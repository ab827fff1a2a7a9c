// The overlay on read-back pixels of the reference device: every glyph pixel
// must be its atlas texel, one to one, blended in the text colour over the
// black and the white half of the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "overlay_test_support.h"
#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"

namespace {

constexpr UINT kWidth = 320;
constexpr UINT kHeight = 120;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;

struct PlacedText {
    float x, y;
    std::string text;
};

// The picture the text should make: each glyph quad, in drawing order, puts
// its atlas texels on the pixels one to one; a texel with alpha a (of 15)
// blends the text colour over what is there with weight a / 15, and a
// transparent texel leaves the pixel alone.
std::vector<std::uint32_t> ExpectedPicture(const OverlayFont& font, const std::vector<WORD>& atlas,
                                           std::vector<std::uint32_t> picture, const std::vector<PlacedText>& texts) {
    const int margin = static_cast<int>(font.cellMargin);
    for (const PlacedText& placed : texts) {
        int penX = static_cast<int>(placed.x) - margin;
        int lineX = penX;
        int penY = static_cast<int>(placed.y);
        for (char c : placed.text) {
            overlaytest::CellTexels cell = overlaytest::CellOf(font, c == '\n' ? ' ' : c);
            int w = static_cast<int>(cell.right - cell.left);
            int h = static_cast<int>(cell.bottom - cell.top);
            if (c == '\n') {
                penX = lineX;
                penY += h;
                continue;
            }
            for (int dy = 0; dy < h && c != ' '; ++dy)
                for (int dx = 0; dx < w; ++dx) {
                    int px = penX + dx, py = penY + dy;
                    if (px < 0 || py < 0 || px >= static_cast<int>(kWidth) || py >= static_cast<int>(kHeight))
                        continue;
                    WORD texel = atlas[static_cast<size_t>(cell.top + dy) * font.atlasWidth +
                                       static_cast<size_t>(cell.left) + dx];
                    int alpha = texel >> 12;
                    if (alpha == 0) continue;
                    std::uint32_t& pixel = picture[static_cast<size_t>(py) * kWidth + px];
                    auto mix = [&](int under, int over) { return (under * (15 - alpha) + over * alpha + 7) / 15; };
                    int red = mix((pixel >> 16) & 0xFF, 0xFF);
                    int green = mix((pixel >> 8) & 0xFF, 0xFF);
                    int blue = mix(pixel & 0xFF, 0x00);
                    pixel = static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
                }
            penX += w - 2 * margin;
        }
    }
    return picture;
}

bool Close(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class TextPixels : public testing::TestWithParam<D3DMULTISAMPLE_TYPE> {};

TEST_P(TextPixels, GlyphsAreTheAtlasTexelsOverBlackAndWhite) {
    testsupport::TestDevice device({.type = D3DDEVTYPE_REF, .width = kWidth, .height = kHeight,
                                    .samples = GetParam()});
    ASSERT_TRUE(device.ok());
    // The program's background: black, with the right half white.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DRECT right{static_cast<LONG>(kWidth / 2), 0, static_cast<LONG>(kWidth - 1), static_cast<LONG>(kHeight)};
    device->Clear(1, &right, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    std::vector<std::uint32_t> background(kWidth * kHeight, 0);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = kWidth / 2; x < kWidth - 1; ++x) background[y * kWidth + x] = 0xFFFFFF;

    const std::vector<PlacedText> texts = {
        {2.0f, 0.0f, "4x FSAA, linear, D24, REF, tube"},
        {2.0f, 20.0f, "0 bytes used for FSAA\ntexture stage: 0\n(current 10)"},
        {150.0f, 70.0f, "Black|White @ 150,70 {Qj}"},
    };

    OverlayFont font("Arial", 8, FontBold);
    device->BeginScene();
    ASSERT_EQ(font.BuildAtlas(device.get()), S_OK);
    ASSERT_EQ(font.CreateDeviceResources(), S_OK);
    std::vector<WORD> atlas = overlaytest::ReadAtlas(font);
    for (const PlacedText& placed : texts)
        ASSERT_EQ(font.DrawString(placed.x, placed.y, kYellow, placed.text.c_str(), 0), S_OK);
    font.ReleaseDeviceResources();
    font.ReleaseAtlas();
    device->EndScene();

    testsupport::Image image = testsupport::ReadBackBuffer(device.get());
    ASSERT_EQ(image.width, kWidth);
    std::vector<std::uint32_t> expected = ExpectedPicture(font, atlas, background, texts);

    int mismatches = 0;
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x)
            if (!Close(image.At(x, y), expected[y * kWidth + x], 2) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.At(x, y) << " expected "
                              << expected[y * kWidth + x];
    EXPECT_EQ(mismatches, 0);

    // What the eye checks: the status line is solid yellow at the top left,
    // and each line of the block lies one line height below the one before.
    auto solidYellowIn = [&](UINT top, UINT bottom, UINT left, UINT right) {
        int count = 0;
        for (UINT y = top; y < bottom; ++y)
            for (UINT x = left; x < right; ++x) count += image.At(x, y) == 0xFFFF00;
        return count;
    };
    EXPECT_GT(solidYellowIn(0, 13, 2, 150), 40);
    for (UINT line = 0; line < 3; ++line) EXPECT_GT(solidYellowIn(20 + 13 * line, 33 + 13 * line, 2, 150), 10) << line;
    EXPECT_EQ(solidYellowIn(13, 20, 0, kWidth), 0);
    EXPECT_GT(solidYellowIn(70, 83, 162, kWidth), 10);  // over the white half
}

INSTANTIATE_TEST_SUITE_P(SampleCounts, TextPixels,
                         testing::Values(D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES),
                         [](const testing::TestParamInfo<D3DMULTISAMPLE_TYPE>& info) {
                             return info.param == D3DMULTISAMPLE_NONE ? std::string("NoFsaa")
                                                                      : std::to_string(info.param) + "Samples";
                         });

}  // namespace
