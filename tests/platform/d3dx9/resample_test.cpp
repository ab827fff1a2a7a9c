// Filters, the colour key, the choice of format and the making of mip levels,
// on small pictures in memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "d3dx9/resample.h"
#include "d3dx9/texture_source.h"

namespace {

using d3dx::Filter;
using d3dx::Image;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

Image Solid(UINT width, UINT height, std::uint32_t argb) {
    Image image(width, height);
    image.pixels.assign(image.pixels.size(), argb);
    return image;
}

std::uint32_t Red(std::uint32_t argb) { return (argb >> 16) & 0xFF; }

TEST(Resample, TriangleSpreadsAPixelAsATent) {
    // One white pixel at (1, 1) of a black 4 x 4 picture, halved: per axis the
    // tent weights the two nearest source pixels 3/8 and the next ones 1/8.
    Image picture = Solid(4, 4, kOpaqueBlack);
    picture.at(1, 1) = 0xFFFFFFFF;
    const Image half = d3dx::Resample(picture, 2, 2, Filter::Triangle);
    EXPECT_EQ(Red(half.at(0, 0)), 36u);  // 255 * 3/8 * 3/8
    EXPECT_EQ(Red(half.at(1, 0)), 12u);  // 255 * 1/8 * 3/8
    EXPECT_EQ(Red(half.at(0, 1)), 12u);
    EXPECT_EQ(Red(half.at(1, 1)), 4u);   // 255 * 1/8 * 1/8
    EXPECT_EQ(half.at(1, 1) >> 24, 0xFFu);

    // A box or bilinear filter keeps the pixel inside its own 2 x 2 block.
    for (Filter f : {Filter::Box, Filter::Linear}) {
        const Image boxed = d3dx::Resample(picture, 2, 2, f);
        EXPECT_EQ(Red(boxed.at(0, 0)), 64u);
        EXPECT_EQ(Red(boxed.at(1, 1)), 0u);
    }
}

TEST(Resample, TriangleAlongARow) {
    // Red 0, 80, 160, 240 halved: each output weighs its two pixels 3/8 and the
    // neighbours beyond them 1/8, wrapping at the edges.
    Image row(4, 1);
    for (UINT x = 0; x < 4; ++x) {
        row.at(x, 0) = kOpaqueBlack | ((80 * x) << 16);
    }
    const Image half = d3dx::Resample(row, 2, 1, Filter::Triangle);
    EXPECT_EQ(Red(half.at(0, 0)), 80u);   // (240 + 3*0 + 3*80 + 160) / 8
    EXPECT_EQ(Red(half.at(1, 0)), 160u);  // (80 + 3*160 + 3*240 + 0) / 8
    const Image one = d3dx::Resample(half, 1, 1, Filter::Triangle);
    EXPECT_EQ(Red(one.at(0, 0)), 120u);
}

TEST(Resample, KeepsSolidColoursAndOddSizes) {
    const std::uint32_t cyan = 0xFF00FFFF;
    for (Filter f : {Filter::Point, Filter::Linear, Filter::Triangle, Filter::Box}) {
        const Image out = d3dx::Resample(Solid(7, 5, cyan), 3, 2, f);
        EXPECT_EQ(out.pixels, Solid(3, 2, cyan).pixels);
        const Image up = d3dx::Resample(Solid(2, 2, cyan), 5, 3, f);
        EXPECT_EQ(up.pixels, Solid(5, 3, cyan).pixels);
    }
    // 3 x 3 to 1 x 1: the tent is three pixels wide each side, so with
    // wrapping every source pixel counts the same.
    Image nine(3, 3);
    for (UINT i = 0; i < 9; ++i) {
        nine.pixels[i] = kOpaqueBlack | ((i * 20) << 16);
    }
    EXPECT_EQ(Red(d3dx::Resample(nine, 1, 1, Filter::Triangle).at(0, 0)), 80u);
}

TEST(Resample, NoFilterCopiesIntoTheCorner) {
    Image picture = Solid(2, 2, 0xFF112233);
    const Image larger = d3dx::Resample(picture, 3, 3, Filter::None);
    EXPECT_EQ(larger.at(1, 1), 0xFF112233u);
    EXPECT_EQ(larger.at(2, 2), 0u);
    EXPECT_EQ(larger.at(2, 0), 0u);
}

TEST(Resample, FilterFlags) {
    EXPECT_EQ(d3dx::FilterFromFlags(D3DX_DEFAULT, Filter::Box), Filter::Box);
    EXPECT_EQ(d3dx::FilterFromFlags(D3DX_FILTER_TRIANGLE, Filter::Box), Filter::Triangle);
    EXPECT_EQ(d3dx::FilterFromFlags(D3DX_FILTER_POINT | 0x00010000, Filter::Box), Filter::Point);
    EXPECT_FALSE(d3dx::FilterFromFlags(0, Filter::Box).has_value());
    EXPECT_FALSE(d3dx::FilterFromFlags(9, Filter::Box).has_value());
}

TEST(ColourKey, OnlyTheExactColourBecomesTransparentBlack) {
    Image picture(4, 1);
    picture.pixels = {kOpaqueBlack, 0xFF000001, 0x00000000, 0xFFFFFFFF};
    d3dx::ApplyColourKey(picture, kOpaqueBlack);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0, 0xFF000001, 0, 0xFFFFFFFF}));

    Image untouched(1, 1);
    untouched.pixels = {kOpaqueBlack};
    d3dx::ApplyColourKey(untouched, 0);  // 0: no colour key
    EXPECT_EQ(untouched.pixels[0], kOpaqueBlack);
}

d3dx::TextureRequest DefaultRequest() {
    return {D3DX_DEFAULT, D3DX_DEFAULT, 0,      0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
            D3DX_FILTER_TRIANGLE,       0};
}

TEST(TextureSource, ChoosesTheFormat) {
    const d3dx::SourcePicture bmp24{{Solid(2, 2, kOpaqueBlack)}, D3DFMT_R8G8B8, false, D3DXIFF_BMP};
    const d3dx::SourcePicture bmpAlpha{{Solid(2, 2, kOpaqueBlack)}, D3DFMT_A8R8G8B8, true, D3DXIFF_BMP};
    const d3dx::SourcePicture dds565{{Solid(2, 2, kOpaqueBlack)}, D3DFMT_R5G6B5, false, D3DXIFF_DDS};
    auto request = DefaultRequest();
    EXPECT_EQ(d3dx::ChooseFormat(bmp24, request), D3DFMT_X8R8G8B8);
    EXPECT_EQ(d3dx::ChooseFormat(bmpAlpha, request), D3DFMT_A8R8G8B8);
    EXPECT_EQ(d3dx::ChooseFormat(dds565, request), D3DFMT_R5G6B5);
    request.colourKey = kOpaqueBlack;
    EXPECT_EQ(d3dx::ChooseFormat(bmp24, request), D3DFMT_A8R8G8B8);
    EXPECT_EQ(d3dx::ChooseFormat(dds565, request), D3DFMT_R5G6B5);
    request.format = D3DFMT_A4R4G4B4;
    EXPECT_EQ(d3dx::ChooseFormat(bmp24, request), D3DFMT_A4R4G4B4);
}

TEST(TextureSource, BuildsTheChainAfterTheColourKey) {
    // Black and white halves: with the key, black is transparent before the
    // levels are made, so the smaller levels blend white with transparent black.
    Image picture = Solid(8, 8, 0xFFFFFFFF);
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 4; ++x) {
            picture.at(x, y) = kOpaqueBlack;
        }
    }
    const d3dx::SourcePicture source{{picture}, D3DFMT_R8G8B8, false, D3DXIFF_BMP};
    auto request = DefaultRequest();
    request.colourKey = kOpaqueBlack;
    const auto levels = d3dx::BuildLevels(source, request);
    ASSERT_TRUE(levels.has_value());
    ASSERT_EQ(levels->size(), 4u);
    EXPECT_EQ((*levels)[0].at(0, 0), 0u);
    EXPECT_EQ((*levels)[0].at(7, 0), 0xFFFFFFFFu);
    for (UINT level = 1; level < 4; ++level) {
        const Image expected = d3dx::Resample((*levels)[level - 1], 8 >> level, 8 >> level, Filter::Triangle);
        EXPECT_EQ((*levels)[level].pixels, expected.pixels) << "level " << level;
    }
    EXPECT_EQ((*levels)[3].at(0, 0), 0x80808080u) << "half white, half transparent black";

    request.mipLevels = 1;
    EXPECT_EQ(d3dx::BuildLevels(source, request)->size(), 1u);
    request.mipLevels = 20;
    EXPECT_EQ(d3dx::BuildLevels(source, request)->size(), 4u) << "no more levels than the chain has";
    request.mipLevels = 0;
    request.width = request.height = 4;
    const auto resized = d3dx::BuildLevels(source, request);
    EXPECT_EQ(resized->size(), 3u);
    EXPECT_EQ(resized->front().width, 4u);
    request.mipFilter = 77;
    EXPECT_FALSE(d3dx::BuildLevels(source, request).has_value());
}

TEST(TextureSource, KeepsTheLevelsAStoredTextureHas) {
    // Stored levels of solid colours unlike anything a filter would make.
    const d3dx::SourcePicture dds{
        {Solid(8, 8, 0xFF0000FF), Solid(4, 4, 0xFF00FF00), Solid(2, 2, 0xFFFF0000)}, D3DFMT_A8R8G8B8, true,
        D3DXIFF_DDS};
    auto request = DefaultRequest();
    request.filter = request.mipFilter = D3DX_DEFAULT;
    const auto levels = d3dx::BuildLevels(dds, request);
    ASSERT_TRUE(levels.has_value());
    ASSERT_EQ(levels->size(), 4u);
    EXPECT_EQ((*levels)[0].pixels, dds.levels[0].pixels);
    EXPECT_EQ((*levels)[1].pixels, dds.levels[1].pixels);
    EXPECT_EQ((*levels)[2].pixels, dds.levels[2].pixels);
    EXPECT_EQ((*levels)[3].at(0, 0), 0xFFFF0000u) << "the missing level is made from the last stored one";

    // At another size the stored levels do not fit: the chain is made anew.
    request.width = request.height = 4;
    const auto resized = d3dx::BuildLevels(dds, request);
    EXPECT_EQ((*resized)[1].at(0, 0), 0xFF0000FFu);
}

}  // namespace
