// LoadIconA: decodes an icon resource (an .ico file with BMP-coded images)
// into an SDL surface with alpha, picking the largest, deepest image.
#include <SDL.h>

#include <cstring>
#include <optional>

#include "win32/window_registry.h"

namespace {

// The top byte is widened before its shift, since as an int a value of 128 or more would run into
// the sign bit.
std::uint32_t ReadU32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A view into the icon file's bytes; it owns nothing and is valid only as long as they are.
struct IconImage {
    const unsigned char* data;
    std::size_t size;
};

// The directory entry with the most pixels, then the most bits per pixel.
std::optional<IconImage> ChooseImage(const unsigned char* file, std::size_t size) {
    // The 6-byte header holds a zero, the type (1 for icons) and the number of 16-byte entries
    // that follow.
    if (size < 6 || ReadU16(file) != 0 || ReadU16(file + 2) != 1) return std::nullopt;
    unsigned count = ReadU16(file + 4);
    if (size < 6 + 16 * std::size_t(count)) return std::nullopt;
    std::optional<IconImage> best;
    unsigned bestArea = 0, bestBits = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = file + 6 + 16 * i;
        // A byte cannot hold 256, so the format writes it as 0.
        unsigned width = entry[0] == 0 ? 256 : entry[0];
        unsigned height = entry[1] == 0 ? 256 : entry[1];
        unsigned bits = ReadU16(entry + 6);
        std::uint32_t length = ReadU32(entry + 8);
        std::uint32_t offset = ReadU32(entry + 12);
        // Subtracting avoids a 32-bit sum that could wrap. In a file of 1000 bytes, offset 900
        // with length 200 fails as 200 > 100, and only that entry is skipped.
        if (offset > size || length > size - offset) continue;
        unsigned area = width * height;
        if (!best || area > bestArea || (area == bestArea && bits > bestBits)) {
            best = IconImage{file + offset, length};
            bestArea = area;
            bestBits = bits;
        }
    }
    return best;
}

// A DIB icon image: BITMAPINFOHEADER with doubled height, palette, colour rows
// and a 1-bit transparency mask, both bottom-up.
SDL_Surface* DecodeDibIcon(const IconImage& image) {
    const unsigned char* p = image.data;
    if (image.size < 40 || ReadU32(p) < 40) return nullptr;
    std::uint32_t headerSize = ReadU32(p);
    int width = static_cast<std::int32_t>(ReadU32(p + 4));
    // The stored height counts colour and mask rows together, so 64 means a picture of 32. A
    // negative one is refused below.
    int height = static_cast<std::int32_t>(ReadU32(p + 8)) / 2;
    unsigned bits = ReadU16(p + 14);
    std::uint32_t compression = ReadU32(p + 16);
    std::uint32_t paletteCount = ReadU32(p + 32);
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || compression != 0) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    // Zero stands for a full palette: 16 colours at 4 bits.
    if (bits <= 8 && paletteCount == 0) paletteCount = 1u << bits;
    if (bits > 8) paletteCount = 0;

    std::size_t paletteOffset = headerSize;
    std::size_t colourOffset = paletteOffset + 4 * std::size_t(paletteCount);
    // Rows are padded to whole 4-byte units: 17 pixels at 4 bits are 68 bits, which take 12 bytes.
    std::size_t colourStride = ((std::size_t(width) * bits + 31) / 32) * 4;
    std::size_t maskOffset = colourOffset + colourStride * height;
    std::size_t maskStride = ((std::size_t(width) + 31) / 32) * 4;
    // A mask that is cut short is ignored and the icon still decodes. Palette and colour rows must
    // fit whole, because the loop below reads them without further checks.
    bool hasMask = maskOffset + maskStride * height <= image.size;
    if (maskOffset > image.size) return nullptr;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    for (int row = 0; row < height; ++row) {
        const unsigned char* colours = p + colourOffset + colourStride * (height - 1 - row);
        const unsigned char* mask = p + maskOffset + maskStride * (height - 1 - row);
        auto out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) + row * surface->pitch);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            if (bits == 32) {
                argb = ReadU32(colours + 4 * x);
            } else if (bits == 24) {
                const unsigned char* c = colours + 3 * x;
                argb = 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
            } else {
                unsigned perByte = 8 / bits;
                unsigned byte = colours[x / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                unsigned shift = 8 - bits * (x % perByte + 1);
                unsigned index = (byte >> shift) & ((1u << bits) - 1);
                // An index past the palette leaves the pixel fully transparent.
                if (index < paletteCount) argb = 0xFF000000u | (ReadU32(p + paletteOffset + 4 * index) & 0xFFFFFFu);
            }
            bool transparent = hasMask && (mask[x / 8] >> (7 - x % 8) & 1) != 0;
            // 32-bit pixels bring their own alpha, so the mask counts only for the other depths.
            if (bits != 32 && transparent) argb = 0;
            out[x] = argb;
        }
    }
    return surface;
}

}  // namespace

// The chosen image points into the resource's own bytes, while decoding writes to a separate
// surface that the returned handle keeps. A missing resource, no usable entry or an unsupported
// format gives null.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResourceA(instance, name, RT_GROUP_ICON);
    if (resource == nullptr) return nullptr;
    auto file = static_cast<const unsigned char*>(LockResource(LoadResource(instance, resource)));
    std::optional<IconImage> image = ChooseImage(file, SizeofResource(instance, resource));
    if (!image) return nullptr;
    SDL_Surface* surface = DecodeDibIcon(*image);
    if (surface == nullptr) return nullptr;
    // Icons live until the process ends, as shared icons from a module do.
    return new HICON__{surface};
}
