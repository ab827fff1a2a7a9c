// BMP decoding of every layout the platform meets (24 and 32 bits, bottom-up
// and top-down, with and without the file header) and 24-bit encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "d3dx9/bmp_codec.h"
#include "d3dx9/file_io.h"

namespace {

using d3dx::Image;

// A small picture whose every pixel differs, with an odd width so that
// 24-bit rows need padding.
Image Fixture(bool withAlpha) {
    Image image(5, 3);
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            const std::uint32_t alpha = withAlpha ? 40u * (x + 1) : 0xFFu;
            image.at(x, y) = (alpha << 24) | ((10 + 50 * x) << 16) | ((20 + 70 * y) << 8) | (x * 3 + y * 5);
        }
    }
    return image;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Layout {
    const char* name;
    int bits;
    bool topDown;
    bool fileHeader;
    bool alphaMask;  // 32 bits with a V5 header naming an alpha mask
};

// Writes the fixture in the given layout, independently of the encoder.
std::vector<std::uint8_t> Encode(const Image& image, const Layout& layout) {
    const std::uint32_t headerSize = layout.alphaMask ? 124 : 40;
    const std::size_t rowSize = ((image.width * layout.bits + 31) / 32) * 4;
    std::vector<std::uint8_t> pixels;
    for (UINT row = 0; row < image.height; ++row) {
        const UINT y = layout.topDown ? row : image.height - 1 - row;
        const std::size_t start = pixels.size();
        for (UINT x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.at(x, y);
            pixels.push_back(static_cast<std::uint8_t>(v));
            pixels.push_back(static_cast<std::uint8_t>(v >> 8));
            pixels.push_back(static_cast<std::uint8_t>(v >> 16));
            if (layout.bits == 32) {
                // Without an alpha mask the fourth byte is unused: fill it with noise.
                pixels.push_back(layout.alphaMask ? static_cast<std::uint8_t>(v >> 24) : 0x5A);
            }
        }
        pixels.resize(start + rowSize, 0);
    }
    std::vector<std::uint8_t> out;
    if (layout.fileHeader) {
        out.push_back('B');
        out.push_back('M');
        Put32(out, static_cast<std::uint32_t>(14 + headerSize + pixels.size()));
        Put32(out, 0);
        Put32(out, 14 + headerSize);
    }
    Put32(out, headerSize);
    Put32(out, image.width);
    Put32(out, layout.topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(image.height)) : image.height);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bits));
    Put32(out, layout.alphaMask ? 3 : 0);
    Put32(out, static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    if (layout.alphaMask) {
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
        out.resize(out.size() + (headerSize - 56), 0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(Bmp, DecodesEveryLayout) {
    const Layout layouts[] = {
        {"24-bit bottom-up file", 24, false, true, false},
        {"24-bit top-down file", 24, true, true, false},
        {"24-bit bare DIB", 24, false, false, false},
        {"32-bit bottom-up file", 32, false, true, false},
        {"32-bit top-down file", 32, true, true, false},
        {"32-bit bare DIB", 32, false, false, false},
        {"32-bit with alpha mask", 32, false, true, true},
        {"32-bit top-down DIB with alpha mask", 32, true, false, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Image expected = Fixture(layout.alphaMask);
        const auto decoded = d3dx::DecodeBmp(Encode(expected, layout));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->bitsPerPixel, static_cast<UINT>(layout.bits));
        EXPECT_EQ(decoded->hasAlpha, layout.alphaMask);
        EXPECT_EQ(decoded->image.width, expected.width);
        EXPECT_EQ(decoded->image.height, expected.height);
        EXPECT_EQ(decoded->image.pixels, expected.pixels);
    }
}

TEST(Bmp, EncodesTwentyFourBitBottomUpAndRoundTrips) {
    const Image picture = Fixture(false);
    const auto file = d3dx::EncodeBmp24(picture);
    // Header fields a reader relies on: size, pixel offset, positive height, 24 bits.
    ASSERT_EQ(file.size(), 14u + 40u + 3u * 16u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2] | (file[3] << 8), static_cast<int>(file.size()));
    EXPECT_EQ(file[10], 54);
    EXPECT_EQ(file[22], 3);  // height, positive: bottom-up
    EXPECT_EQ(file[28], 24);
    // The first stored row is the bottom row of the picture.
    const std::uint32_t bottomLeft = picture.at(0, 2);
    EXPECT_EQ(file[54], bottomLeft & 0xFF);
    EXPECT_EQ(file[55], (bottomLeft >> 8) & 0xFF);
    EXPECT_EQ(file[56], (bottomLeft >> 16) & 0xFF);

    const auto decoded = d3dx::DecodeBmp(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->image.pixels, picture.pixels);
    EXPECT_FALSE(decoded->hasAlpha);

    // Alpha is not kept: a translucent picture comes back opaque.
    Image translucent = Fixture(true);
    const auto opaque = d3dx::DecodeBmp(d3dx::EncodeBmp24(translucent));
    ASSERT_TRUE(opaque.has_value());
    for (std::size_t i = 0; i < translucent.pixels.size(); ++i) {
        EXPECT_EQ(opaque->image.pixels[i], translucent.pixels[i] | 0xFF000000u);
    }
}

TEST(Bmp, RejectsDamagedFiles) {
    const auto good = Encode(Fixture(false), {"", 24, false, true, false});
    // Cut short in the pixels, and in the header.
    EXPECT_FALSE(d3dx::DecodeBmp(std::span(good).first(good.size() - 1)).has_value());
    EXPECT_FALSE(d3dx::DecodeBmp(std::span(good).first(30)).has_value());
    EXPECT_FALSE(d3dx::DecodeBmp({}).has_value());

    auto patched = [&](std::size_t at, std::uint32_t value) {
        auto copy = good;
        for (int i = 0; i < 4; ++i) {
            copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return copy;
    };
    EXPECT_FALSE(d3dx::DecodeBmp(patched(10, 0xFFFFFF00u)).has_value()) << "pixel offset beyond the file";
    EXPECT_FALSE(d3dx::DecodeBmp(patched(18, 0)).has_value()) << "zero width";
    EXPECT_FALSE(d3dx::DecodeBmp(patched(18, 0x7FFFFFFF)).has_value()) << "huge width";
    EXPECT_FALSE(d3dx::DecodeBmp(patched(22, 0x80000000u)).has_value()) << "most negative height";
    EXPECT_FALSE(d3dx::DecodeBmp(patched(30, 1)).has_value()) << "run-length compression";
}

// The committed test picture: the grid the scene's texture relies on.
TEST(Bmp, TestPictureShowsTheFacade) {
    const auto file = d3dx::ReadWholeFile(SERRIVUE_SOURCE_DIR "/resources/test_picture.bmp");
    ASSERT_TRUE(file.has_value());
    const auto decoded = d3dx::DecodeBmp(*file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->bitsPerPixel, 24u);
    const auto storedHeight = static_cast<std::int32_t>((*file)[22] | ((*file)[23] << 8) | ((*file)[24] << 16) |
                                                        (static_cast<std::uint32_t>((*file)[25]) << 24));
    EXPECT_EQ(storedHeight, 512) << "stored bottom-up";
    const Image& picture = decoded->image;
    ASSERT_EQ(picture.width, 512u);
    ASSERT_EQ(picture.height, 512u);

    constexpr std::uint32_t kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kCyan = 0xFF00FFFF,
                            kYellow = 0xFFFFFF00, kDarkBlue = 0xFF000080;
    // Rows of 64: a 16-pixel red bar, then 48 rows of cells.
    for (UINT x = 0; x < 512; x += 37) {
        EXPECT_EQ(picture.at(x, 0), kRed);
        EXPECT_EQ(picture.at(x, 15), kRed);
        EXPECT_EQ(picture.at(x, 64 + 15), kRed);
    }
    // Columns of 63: four 3-pixel red lines with white lines between them, then a cell.
    const std::uint32_t group[15] = {kRed, kRed, kRed, kWhite, kRed, kRed, kRed, kWhite,
                                     kRed, kRed, kRed, kWhite, kRed, kRed, kRed};
    for (UINT x = 0; x < 15; ++x) {
        EXPECT_EQ(picture.at(x, 20), group[x]) << x;
        EXPECT_EQ(picture.at(63 + x, 100), group[x]) << x;
    }
    // Every cell is filled with one of the facade's colours, mostly cyan.
    int cyanCells = 0, cells = 0;
    std::set<std::uint32_t> fills;
    for (UINT top = 16; top < 512; top += 64) {
        for (UINT left = 15; left < 512; left += 63) {
            const std::uint32_t first = picture.at(left, top);
            const std::uint32_t second = picture.at(left, top + 2);
            if (first == kBlack && second == kWhite) {
                fills.insert(0);  // stripes
            } else {
                EXPECT_EQ(first, second);
                fills.insert(first);
            }
            cyanCells += first == kCyan;
            ++cells;
        }
    }
    EXPECT_GT(cyanCells * 2, cells);
    EXPECT_EQ(fills, (std::set<std::uint32_t>{0, kCyan, kYellow, kBlack, kWhite, kDarkBlue}));
}

}  // namespace
