/*
 * Converts between BMP bytes and 32-bit ARGB images. DecodeBmp finds the info header behind an
 * optional file header, turns the channel masks into shifts, locates the pixels and copies the
 * rows into a top-down Image. EncodeBmp24 lays out both headers and writes the rows from the
 * bottom up. The two share RowSize for the row padding. Read16 and Read32 check no bounds, so the
 * decoder must test the data size before it reads a field.
 */
#include "d3dx9/bmp_codec.h"

#include <cstdlib>

namespace d3dx {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitfields = 3;

// Builds the value from bytes, low byte first, so the host's byte order does not matter. The
// caller guarantees that at + 1 is inside the data.
std::uint16_t Read16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool IsInfoHeaderSize(std::uint32_t size) {
    // BITMAPINFOHEADER, the two Adobe extensions, BITMAPV4HEADER, BITMAPV5HEADER.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Where one channel lies in a 32-bit pixel: the shift of its lowest bit and the
// number of its bits. Only whole bytes are read (the layouts 32-bit BMPs use).
struct ChannelMask {
    unsigned shift = 0;
    bool present = false;
};

// Keeps two cases apart: a zero mask is a channel that is absent, while nullopt is a mask that
// cannot be read. 0x0000FF00 gives shift 8; 0x000003FF covers no single whole byte and gives
// nullopt.
std::optional<ChannelMask> ByteMask(std::uint32_t mask) {
    if (mask == 0) {
        return ChannelMask{};
    }
    for (unsigned shift = 0; shift < 32; shift += 8) {
        if (mask == (0xFFu << shift)) {
            return ChannelMask{shift, true};
        }
    }
    return std::nullopt;
}

std::size_t RowSize(UINT width, UINT bitsPerPixel) {
    // Rounds up to whole 32-bit words. Three pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes: 9 of colour and 3 of padding.
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> data) {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        return true;
    }
    // A bare DIB starts directly with the size field of its info header.
    return data.size() >= 4 && IsInfoHeaderSize(Read32(data, 0));
}

std::optional<DecodedBmp> DecodeBmp(std::span<const std::uint8_t> data) {
    std::size_t headerAt = 0;
    std::optional<std::size_t> pixelsAt;
    if (data.size() >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
        headerAt = kFileHeaderSize;
        // The file header states where the pixels start. For a bare DIB this stays empty and is
        // worked out after the masks are known.
        pixelsAt = Read32(data, 10);
    }
    // Forty bytes cover the fixed fields read below; the longer headers are checked against their
    // own stated size next.
    if (data.size() < headerAt + kInfoHeaderSize) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = Read32(data, headerAt);
    if (!IsInfoHeaderSize(headerSize) || data.size() < headerAt + headerSize) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(Read32(data, headerAt + 4));
    const auto height = static_cast<std::int32_t>(Read32(data, headerAt + 8));
    const std::uint16_t planes = Read16(data, headerAt + 12);
    const std::uint16_t bitsPerPixel = Read16(data, headerAt + 14);
    const std::uint32_t compression = Read32(data, headerAt + 16);
    const std::uint32_t coloursUsed = Read32(data, headerAt + 32);
    if (planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return std::nullopt;
    }
    // INT32_MIN must be ruled out before std::abs, which cannot represent its positive value. A
    // negative height is allowed and means that rows are stored top-down.
    if (width <= 0 || height == 0 || height == INT32_MIN || static_cast<UINT>(width) > kMaxImageSide ||
        static_cast<UINT>(std::abs(height)) > kMaxImageSide) {
        return std::nullopt;
    }

    // Channel masks: the fixed layout for BI_RGB, else the masks that follow
    // the 40-byte header (inside it for the longer headers).
    std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    std::size_t maskBytesAfterHeader = 0;
    if (compression == kCompressionBitfields) {
        if (bitsPerPixel != 32) {
            return std::nullopt;
        }
        // Behind a 40-byte header three masks take 12 more bytes. Longer headers contain them, at
        // the same offset 40, so nothing is added.
        maskBytesAfterHeader = headerSize == kInfoHeaderSize ? 12 : 0;
        // The 52-byte header ends after the blue mask; from 56 bytes on there is an alpha mask
        // too.
        const std::size_t maskCount = headerSize >= 56 ? 4 : 3;
        if (data.size() < headerAt + kInfoHeaderSize + 4 * maskCount) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < maskCount; ++i) {
            masks[i] = Read32(data, headerAt + kInfoHeaderSize + 4 * i);
        }
    } else if (compression != kCompressionRgb) {
        return std::nullopt;
    }
    ChannelMask channels[4];
    for (int i = 0; i < 4; ++i) {
        const auto mask = ByteMask(masks[i]);
        // Alpha may be absent, but red, green and blue must each have a mask.
        if (!mask || (i < 3 && !mask->present)) {
            return std::nullopt;
        }
        channels[i] = *mask;
    }

    if (!pixelsAt) {
        // A bare DIB: the pixels follow the header, the masks and the colour table.
        if (coloursUsed > 256) {
            return std::nullopt;
        }
        // A 40-byte header with bit fields and no colour table puts the pixels at 0 + 40 + 12 + 0
        // = 52.
        pixelsAt = headerAt + headerSize + maskBytesAfterHeader + 4 * static_cast<std::size_t>(coloursUsed);
    }

    const UINT w = static_cast<UINT>(width);
    const UINT h = static_cast<UINT>(std::abs(height));
    const bool bottomUp = height > 0;
    const std::size_t rowSize = RowSize(w, bitsPerPixel);
    // The first test keeps the subtraction from wrapping. Dividing gives the number of whole rows
    // present without multiplying sizes from the header; rowSize is not zero because the width is
    // at least 1. The last row needs its padding too.
    if (*pixelsAt > data.size() || (data.size() - *pixelsAt) / rowSize < h) {
        return std::nullopt;
    }

    DecodedBmp result{Image(w, h), bitsPerPixel, bitsPerPixel == 32 && channels[3].present};
    const UINT bytesPerPixel = bitsPerPixel / 8;
    for (UINT y = 0; y < h; ++y) {
        // In a bottom-up picture of 3 rows, y 0 comes from stored row 2.
        const UINT storedRow = bottomUp ? h - 1 - y : y;
        const std::uint8_t* row = data.data() + *pixelsAt + storedRow * rowSize;
        for (UINT x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * bytesPerPixel;
            std::uint32_t argb;
            if (bitsPerPixel == 24) {
                // Pixels are stored as blue, green, red. With no alpha in the data the result is
                // made opaque.
                argb = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) |
                       (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
            } else {
                const std::uint32_t word = static_cast<std::uint32_t>(p[0]) |
                                           (static_cast<std::uint32_t>(p[1]) << 8) |
                                           (static_cast<std::uint32_t>(p[2]) << 16) |
                                           (static_cast<std::uint32_t>(p[3]) << 24);
                const auto get = [&](const ChannelMask& c) { return (word >> c.shift) & 0xFFu; };
                const std::uint32_t alpha = channels[3].present ? get(channels[3]) : 0xFFu;
                argb = (alpha << 24) | (get(channels[0]) << 16) | (get(channels[1]) << 8) | get(channels[2]);
            }
            result.image.at(x, y) = argb;
        }
    }
    return result;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    const std::size_t rowSize = RowSize(image.width, 24);
    // A 3x2 picture has 12-byte rows, so 24 pixel bytes, and with the 54 header bytes the file
    // size is 78.
    const std::size_t pixelBytes = rowSize * image.height;
    const std::size_t pixelsAt = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(pixelsAt + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(pixelsAt + pixelBytes));
    Put32(out, 0);  // two reserved words
    Put32(out, static_cast<std::uint32_t>(pixelsAt));

    Put32(out, kInfoHeaderSize);
    Put32(out, image.width);
    Put32(out, image.height);  // positive: bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, kCompressionRgb);
    Put32(out, static_cast<std::uint32_t>(pixelBytes));
    Put32(out, 2835);  // 72 dots per inch, in dots per metre
    Put32(out, 2835);
    // Colours used and important are both zero, as there is no colour table.
    Put32(out, 0);
    Put32(out, 0);

    for (UINT row = 0; row < image.height; ++row) {
        const UINT y = image.height - 1 - row;
        for (UINT x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.at(x, y);
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v >> 16));
        }
        // Fills the row up to rowSize, which the reader steps by; rows whose length is already a
        // multiple of 4 get nothing.
        out.resize(out.size() + (rowSize - 3 * static_cast<std::size_t>(image.width)), 0);
    }
    return out;
}

}  // namespace d3dx
