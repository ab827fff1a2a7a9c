/*
 * Decodes an uncompressed BMP into 0x00RRGGBB pixels with the top row first. The whole file is
 * read into memory, then the header fields are fetched through the little-endian helpers and
 * checked before pixels are copied. A file that fails a check gives an empty result, not a partial
 * picture.
 */
#include "tests/support/bmp_image.h"

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

std::uint32_t Read32(const std::vector<unsigned char>& data, std::size_t at) {
    // Bytes are promoted to signed int before shifting. The top byte is cast first because a value
    // of 128 or more shifted by 24 does not fit there.
    return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::uint16_t Read16(const std::vector<unsigned char>& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace

std::optional<BmpImage> ReadBmp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 54 bytes cover the 14-byte file header and the 40-byte info header, so the field reads
    // below, which end at offset 33, stay inside the data.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = Read32(data, 10);
    const std::int32_t width = static_cast<std::int32_t>(Read32(data, 18));
    const std::int32_t signedHeight = static_cast<std::int32_t>(Read32(data, 22));
    const std::uint16_t bitsPerPixel = Read16(data, 28);
    const std::uint32_t compression = Read32(data, 30);
    // BI_RGB, or BI_BITFIELDS with the usual 8-bit masks for 32-bit pixels.
    if (width <= 0 || signedHeight == 0 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        (compression != 0 && !(compression == 3 && bitsPerPixel == 32))) {
        return std::nullopt;
    }
    const bool bottomUp = signedHeight > 0;
    const int height = bottomUp ? signedHeight : -signedHeight;
    const std::size_t bytesPerPixel = bitsPerPixel / 8;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and are stored in
    // 12.
    const std::size_t stride = (width * bytesPerPixel + 3) / 4 * 4;
    if (pixelOffset + stride * height > data.size()) {
        return std::nullopt;
    }

    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file the last stored row is the top of the picture, so y = 0 reads row
        // height - 1.
        const std::size_t row = pixelOffset + stride * (bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &data[row + x * bytesPerPixel];
            // Channels are stored as blue, green, red. The fourth byte of a 32-bit pixel is
            // ignored.
            image.pixels[static_cast<std::size_t>(y) * width + x] = (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    return image;
}

}  // namespace testsupport
