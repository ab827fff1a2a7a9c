/*
 * Turns a picture into 24-bit BMP bytes by copying its pixels, made opaque, into the codec's own
 * image type.
 */
#include "judge/seam/bmp_bytes.h"

#include "d3dx9/bmp_codec.h"

namespace judge {

std::vector<std::uint8_t> BmpBytes(const Image& image) {
    d3dx::Image argb(static_cast<UINT>(image.width), static_cast<UINT>(image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) argb.pixels[i] = 0xFF000000u | image.pixels[i];
    return d3dx::EncodeBmp24(argb);
}

}  // namespace judge
