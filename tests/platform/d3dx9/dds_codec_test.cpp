// DDS files with every mip level, for each uncompressed format, and the pixel
// conversions between those formats and ARGB.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "d3dx9/dds_codec.h"
#include "d3dx9/pixel_format.h"

namespace {

// Chain sizes its levels with ConvertedPixelBytes, so a format added here needs a non-zero pixel
// size, or its levels are empty and the round trip checks no pixel data.
constexpr D3DFORMAT kFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5,
                                  D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_A4R4G4B4};

// A full chain for an 8 x 4 texture (8x4, 4x2, 2x1, 1x1) with distinct bytes.
d3dx::DdsTexture Chain(D3DFORMAT format) {
    d3dx::DdsTexture texture{format, {}};
    const UINT bytesPerPixel = d3dx::ConvertedPixelBytes(format);
    // The sequence runs 1, 10, 73, 2, 17 and so on, since 73 * 7 + 3 = 514 wraps to 2. It carries
    // on from one level to the next, so a level read from the wrong offset does not match.
    std::uint8_t next = 1;
    for (UINT level = 0; level < 4; ++level) {
        // At level 3 a plain shift of the height, 4 >> 3, gives 0. LevelSize has to hold it at 1
        // for the chain to end in 1x1.
        d3dx::DdsLevel l{d3dx::LevelSize(8, level), d3dx::LevelSize(4, level), {}};
        l.bytes.resize(static_cast<std::size_t>(l.width) * l.height * bytesPerPixel);
        for (auto& b : l.bytes) {
            b = next;
            next = static_cast<std::uint8_t>(next * 7 + 3);
        }
        texture.levels.push_back(l);
    }
    return texture;
}

// Puts four little-endian bytes together. The last byte is widened to unsigned before the shift
// because it would otherwise be promoted to int and could reach the sign bit. The caller must keep
// at + 3 inside the vector.
std::uint32_t Read32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

TEST(Dds, RoundTripsEveryLevelOfEveryFormat) {
    for (D3DFORMAT format : kFormats) {
        SCOPED_TRACE(format);
        const d3dx::DdsTexture texture = Chain(format);
        const auto file = d3dx::EncodeDds(texture);
        // Fatal checks guard the dereferences below: an empty optional has no file to inspect.
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(d3dx::LooksLikeDds(*file));
        const auto decoded = d3dx::DecodeDds(*file);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->format, format);
        ASSERT_EQ(decoded->levels.size(), texture.levels.size());
        for (std::size_t i = 0; i < texture.levels.size(); ++i) {
            EXPECT_EQ(decoded->levels[i].width, texture.levels[i].width);
            EXPECT_EQ(decoded->levels[i].height, texture.levels[i].height);
            EXPECT_EQ(decoded->levels[i].bytes, texture.levels[i].bytes) << "level " << i;
        }
    }
}

// The offsets count from the start of the file, so they include the 4-byte magic number ahead of
// the 124-byte header. The pitch is one row of level 0: 8 pixels * 4 bytes = 32.
TEST(Dds, WritesTheStandardHeader) {
    const auto file = d3dx::EncodeDds(Chain(D3DFMT_A8R8G8B8));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(Read32(*file, 0), 0x20534444u);  // "DDS "
    EXPECT_EQ(Read32(*file, 4), 124u);
    EXPECT_EQ(Read32(*file, 12), 4u);                      // height
    EXPECT_EQ(Read32(*file, 16), 8u);                      // width
    EXPECT_EQ(Read32(*file, 20), 32u);                     // pitch
    EXPECT_EQ(Read32(*file, 28), 4u);                      // mip levels
    EXPECT_EQ(Read32(*file, 80), 0x41u);                   // RGB with alpha
    EXPECT_EQ(Read32(*file, 88), 32u);                     // bits per pixel
    EXPECT_EQ(Read32(*file, 92), 0x00FF0000u);             // red mask
    EXPECT_EQ(Read32(*file, 104), 0xFF000000u);            // alpha mask
    EXPECT_EQ(Read32(*file, 108), 0x1000u | 0x8 | 0x400000);  // texture, complex, mipmap
    // Magic number and header take 4 + 124 = 128 bytes. The four levels hold 43 pixels of 4 bytes,
    // 172 bytes, so the file has 300.
    EXPECT_EQ(file->size(), 128u + 4u * (32 + 8 + 2 + 1));
}

TEST(Dds, ReadsAFileWithoutMipCountAsOneLevel) {
    auto file = *d3dx::EncodeDds(Chain(D3DFMT_R5G6B5));
    // The flags are the little-endian word at offset 8, so bit 0x20000 is bit 0x02 of its third
    // byte. The count at offset 28 still says 4 and the smaller levels still follow, so the
    // decoder has to go by the flag and accept the extra bytes.
    file[10] &= ~0x02;  // clear the mip-count flag (0x20000)
    const auto decoded = d3dx::DecodeDds(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->levels.size(), 1u);
}

TEST(Dds, RejectsWhatItCannotRead) {
    const auto good = *d3dx::EncodeDds(Chain(D3DFMT_A4R4G4B4));
    EXPECT_FALSE(d3dx::DecodeDds(std::span(good).first(good.size() - 1)).has_value()) << "last level cut short";
    EXPECT_FALSE(d3dx::DecodeDds(std::span(good).first(100)).has_value()) << "header cut short";

    // Works on a fresh copy at each call, so every rejection below comes from one changed field.
    // The value is stored low byte first, as the header has it.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        auto copy = good;
        for (int i = 0; i < 4; ++i) {
            copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return copy;
    };
    EXPECT_FALSE(d3dx::DecodeDds(patched(28, 9)).has_value()) << "more levels than the chain has";
    EXPECT_FALSE(d3dx::DecodeDds(patched(16, 0)).has_value()) << "zero width";
    // With 2 bytes per pixel and 4 rows this level would need 2^33 bytes, which wraps to 0 in 32
    // bits. The size check must not be fooled by that.
    EXPECT_FALSE(d3dx::DecodeDds(patched(16, 0x40000000)).has_value()) << "huge width";
    EXPECT_FALSE(d3dx::DecodeDds(patched(92, 0x3F00)).has_value()) << "unknown masks";
    EXPECT_FALSE(d3dx::DecodeDds(patched(80, 0x4)).has_value()) << "compressed (fourCC)";
    EXPECT_FALSE(d3dx::DecodeDds(patched(112, 0x200)).has_value()) << "cube map";

    // Levels that do not halve cannot be written.
    auto broken = Chain(D3DFMT_A8R8G8B8);
    // Level 2 of an 8 x 4 chain is 2 x 1, so a width of 3 breaks the halving.
    broken.levels[2].width = 3;
    EXPECT_FALSE(d3dx::EncodeDds(broken).has_value());
    // The borrowed levels have valid sizes for a 16-bit format, which leaves the depth format
    // itself as the reason for refusal.
    EXPECT_FALSE(d3dx::EncodeDds(d3dx::DdsTexture{D3DFMT_D16, Chain(D3DFMT_R5G6B5).levels}).has_value());
}

TEST(PixelFormat, ConvertsToAndFromArgb) {
    struct Case {
        D3DFORMAT format;
        std::vector<std::uint8_t> stored;
        std::uint32_t argb;
    };
    // Each row is checked in both directions, so unused bits must be stored as WritePixels sets
    // them, to ones: 0x83E0 for X1R5G5B5 green has its top bit set. Channels widen by rounding: 16
    // of 31 gives 132 (0x84), 32 of 63 gives 130 (0x82), and a 4-bit value is multiplied by 17, so
    // 0x4321 becomes 0x44332211.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, 0x80112233},
        {D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0xFF}, 0xFF112233},
        {D3DFMT_R8G8B8, {0x33, 0x22, 0x11}, 0xFF112233},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {D3DFMT_R5G6B5, {0xE0, 0x07}, 0xFF00FF00},
        {D3DFMT_R5G6B5, {0x10, 0x84}, 0xFF848284},  // 16, 32, 16 of 31, 63, 31
        {D3DFMT_A1R5G5B5, {0x1F, 0x00}, 0x000000FF},
        {D3DFMT_A1R5G5B5, {0x00, 0xFC}, 0xFFFF0000},
        {D3DFMT_X1R5G5B5, {0xE0, 0x83}, 0xFF00FF00},
        {D3DFMT_A4R4G4B4, {0x21, 0x43}, 0x44332211},
        {D3DFMT_A4R4G4B4, {0xFF, 0x0F}, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " argb " << std::hex << c.argb);
        ASSERT_EQ(c.stored.size(), d3dx::ConvertedPixelBytes(c.format));
        std::uint32_t read = 0;
        d3dx::ReadPixels(c.format, c.stored.data(), &read, 1);
        EXPECT_EQ(read, c.argb);
        std::vector<std::uint8_t> written(c.stored.size());
        d3dx::WritePixels(c.format, &c.argb, written.data(), 1);
        EXPECT_EQ(written, c.stored);
    }
    // Narrowing rounds to the nearest value: 0x87 is nearer 8/15 (0x88) than 7/15.
    std::uint8_t narrowed[2];
    const std::uint32_t grey = 0xFF878787;
    // 0x87 is 135, and 135 / 17 = 7.94 rounds to 8. The low byte holds green and blue, the high
    // byte alpha and red, hence 0x88 and 0xF8.
    d3dx::WritePixels(D3DFMT_A4R4G4B4, &grey, narrowed, 1);
    EXPECT_EQ(narrowed[0], 0x88);
    EXPECT_EQ(narrowed[1], 0xF8);
    // A size of 0 marks a format that has no pixel conversion.
    EXPECT_EQ(d3dx::ConvertedPixelBytes(D3DFMT_D24X8), 0u);
}

}  // namespace
