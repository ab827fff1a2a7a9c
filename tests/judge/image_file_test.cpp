// The PNG pictures read back pixel for pixel, whatever the encoder's settings.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "judge/output/image_file.h"

namespace judge {
namespace {

// Decodes with libpng itself rather than the judge's code. A failure gives an empty image, which
// the size checks then report.
Image Decoded(const std::vector<std::uint8_t>& bytes) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, bytes.data(), bytes.size())) return Image();
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: three bytes per pixel.
    read.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(read));
    if (!png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr)) return Image();
    Image image(static_cast<int>(read.width), static_cast<int>(read.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = Rgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    }
    return image;
}

// Noise (which no filter or match predicts), flat runs, and a single pixel.
std::vector<Image> Pictures() {
    Image noise(97, 53);
    // A fixed seed gives the same noise on every run; the shift leaves 24 bits, the top byte
    // clear.
    std::uint32_t state = 2024;
    for (std::uint32_t& pixel : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    Image blocks(64, 40, Rgb(255, 255, 255));
    // The upper half is a ramp, red rising to 63 * 4 = 252, with identical rows; the lower half
    // stays white.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 64; ++x) blocks.At(x, y) = Rgb(x * 4, 0, 255 - x * 4);
    }
    return {noise, blocks, Image(1, 1, Rgb(1, 2, 3))};
}

TEST(PngPicture, ReadsBackPixelForPixel) {
    for (const Image& picture : Pictures()) {
        const Image read = Decoded(EncodePng(picture));
        EXPECT_EQ(read.width, picture.width);
        EXPECT_EQ(read.height, picture.height);
        EXPECT_EQ(read.pixels, picture.pixels) << picture.width << " x " << picture.height;
    }
}

TEST(PngPicture, AnEmptyPictureGivesNoBytes) { EXPECT_TRUE(EncodePng(Image()).empty()); }

}  // namespace
}  // namespace judge
