/*
 * Turns runs of packed texture pixels into 32-bit ARGB words and back, with ARGB as the common
 * form between any two formats. ReadPixels loads a pixel's bytes, cuts out the channels and widens
 * them; WritePixels splits the ARGB word, narrows the channels and stores them. Both handle
 * exactly the formats for which ConvertedPixelBytes gives a nonzero size, so the three switches
 * must change together. No state is kept and no buffer length is checked: the caller provides room
 * for `count` pixels.
 */
#include "d3dx9/pixel_format.h"

namespace d3dx {

namespace {

// Widens an n-bit channel to 8 bits by repeating its high bits, so that the
// largest value becomes 255 and zero stays zero.
std::uint32_t Expand(std::uint32_t value, unsigned bits) {
    const std::uint32_t max = (1u << bits) - 1;
    // A rounded division by the channel's maximum: adding max / 2 makes it round to nearest. The
    // 5-bit value 3 gives (765 + 15) / 31 = 25, and 31 gives 255.
    return (value * 255u + max / 2) / max;
}

// Narrows an 8-bit channel to n bits, to the nearest value.
std::uint32_t Narrow(std::uint32_t value, unsigned bits) {
    const std::uint32_t max = (1u << bits) - 1;
    // Adding 127, just under half of 255, rounds to nearest: 128 to 5 bits is (3968 + 127) / 255 =
    // 16. Narrow undoes Expand exactly for the 4, 5 and 6 bits used here, so an unedited channel
    // survives a round trip.
    return (value * max + 127u) / 255u;
}

std::uint32_t Channel(std::uint32_t argb, unsigned shift) { return (argb >> shift) & 0xFFu; }

std::uint16_t Load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Store16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t Load32(const std::uint8_t* p) {
    // Each byte is made unsigned before the shift, because a top byte of 128 or more shifted by 24
    // would not fit a signed int. Working by bytes also needs no alignment of `p`.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

UINT ConvertedPixelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    // Callers take 0 as the sign to refuse a format before they size a buffer or convert anything.
    default:
        return 0;
    }
}

bool FormatHasAlpha(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4;
}

void ReadPixels(D3DFORMAT format, const std::uint8_t* source, std::uint32_t* argb, UINT count) {
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        switch (format) {
        case D3DFMT_A8R8G8B8:
            v = Load32(source + 4 * i);
            break;
        case D3DFMT_X8R8G8B8:
            v = Load32(source + 4 * i) | 0xFF000000u;
            break;
        case D3DFMT_R8G8B8: {
            const std::uint8_t* p = source + 3 * i;
            // The bytes lie in memory as blue, green, red, so the indices run backwards.
            v = Argb(0xFF, p[2], p[1], p[0]);
            break;
        }
        case D3DFMT_R5G6B5: {
            const std::uint32_t w = Load16(source + 2 * i);
            v = Argb(0xFF, Expand(w >> 11, 5), Expand((w >> 5) & 0x3F, 6), Expand(w & 0x1F, 5));
            break;
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            const std::uint32_t w = Load16(source + 2 * i);
            // The top bit counts as alpha only in A1R5G5B5; in X1R5G5B5 it is ignored and the
            // pixel is opaque.
            const std::uint32_t a = (format == D3DFMT_X1R5G5B5 || (w & 0x8000)) ? 0xFF : 0;
            v = Argb(a, Expand((w >> 10) & 0x1F, 5), Expand((w >> 5) & 0x1F, 5), Expand(w & 0x1F, 5));
            break;
        }
        case D3DFMT_A4R4G4B4: {
            const std::uint32_t w = Load16(source + 2 * i);
            // Four bits widen to the value times 17, so 0x8F00 becomes 0x88FF0000.
            v = Argb(Expand(w >> 12, 4), Expand((w >> 8) & 0xF, 4), Expand((w >> 4) & 0xF, 4), Expand(w & 0xF, 4));
            break;
        }
        // An unknown format yields transparent black words, whereas WritePixels leaves its
        // destination untouched.
        default:
            break;
        }
        argb[i] = v;
    }
}

void WritePixels(D3DFORMAT format, const std::uint32_t* argb, std::uint8_t* destination, UINT count) {
    for (UINT i = 0; i < count; ++i) {
        const std::uint32_t v = argb[i];
        const std::uint32_t a = Channel(v, 24), r = Channel(v, 16), g = Channel(v, 8), b = Channel(v, 0);
        switch (format) {
        case D3DFMT_A8R8G8B8:
            Store32(destination + 4 * i, v);
            break;
        case D3DFMT_X8R8G8B8:
            Store32(destination + 4 * i, v | 0xFF000000u);
            break;
        case D3DFMT_R8G8B8: {
            std::uint8_t* p = destination + 3 * i;
            p[0] = static_cast<std::uint8_t>(b);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(r);
            break;
        }
        case D3DFMT_R5G6B5:
            Store16(destination + 2 * i, (Narrow(r, 5) << 11) | (Narrow(g, 6) << 5) | Narrow(b, 5));
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            // One bit of alpha is set from 128 upwards, the same split that rounding to nearest
            // would give: 127 becomes 0 and 128 becomes 1.
            const std::uint32_t top = (format == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000 : 0;
            Store16(destination + 2 * i, top | (Narrow(r, 5) << 10) | (Narrow(g, 5) << 5) | Narrow(b, 5));
            break;
        }
        case D3DFMT_A4R4G4B4:
            Store16(destination + 2 * i,
                    (Narrow(a, 4) << 12) | (Narrow(r, 4) << 8) | (Narrow(g, 4) << 4) | Narrow(b, 4));
            break;
        default:
            break;
        }
    }
}

}  // namespace d3dx
