/*
 * Converts between the bytes of a DDS file and a format with a list of mip levels. Both directions
 * share one table of channel masks, which decides the formats that can be read or written.
 * Decoding checks the whole header before it copies any texels, then walks the levels, which lie
 * back to back from the largest down. Encoding checks that the levels form such a chain before it
 * writes a byte, then emits the header strictly in field order, since each field's position comes
 * only from what was pushed before it. Pixel bytes are copied unchanged both ways.
 */
#include "d3dx9/dds_codec.h"

#include "d3dx9/image.h"
#include "d3dx9/pixel_format.h"

namespace d3dx {

namespace {

constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
// Magic and header together are 128 bytes, which is also the offset of level 0.
constexpr std::size_t kFileHeaderBytes = 4 + kHeaderSize;

// Header flags.
constexpr std::uint32_t kCaps = 0x1;
constexpr std::uint32_t kHeight = 0x2;
constexpr std::uint32_t kWidth = 0x4;
constexpr std::uint32_t kPitch = 0x8;
constexpr std::uint32_t kPixelFormat = 0x1000;
constexpr std::uint32_t kMipMapCount = 0x20000;
constexpr std::uint32_t kDepth = 0x800000;

// Pixel-format flags.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;

// Caps.
constexpr std::uint32_t kCapsComplex = 0x8;
constexpr std::uint32_t kCapsTexture = 0x1000;
constexpr std::uint32_t kCapsMipMap = 0x400000;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// How one uncompressed format is described in a header: bits a pixel and the bits each channel
// takes. An alpha mask of 0 means the format has no alpha.
struct FormatMasks {
    D3DFORMAT format;
    std::uint32_t bits;
    std::uint32_t red, green, blue, alpha;
};

// Some rows differ only in alpha, such as A8R8G8B8 and X8R8G8B8, so a lookup by masks must compare
// alpha as well. A format added here becomes both readable and writable, and needs a matching
// ConvertedPixelBytes.
constexpr FormatMasks kFormats[] = {
    {D3DFMT_A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {D3DFMT_R8G8B8, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {D3DFMT_X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {D3DFMT_A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
};

// Little-endian read without a bounds check: the caller makes sure that at + 4 bytes exist. Each
// byte is widened before its shift, because a promoted signed int could not hold a high byte moved
// up by 24.
std::uint32_t Read32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

const FormatMasks* FindByFormat(D3DFORMAT format) {
    for (const auto& f : kFormats) {
        if (f.format == format) {
            return &f;
        }
    }
    return nullptr;
}

// Finds the table format a header describes, or nullopt. The fourCC flag wins over the masks, so a
// compressed code such as DXT1, which has no row in the table, is refused without looking at them.
std::optional<D3DFORMAT> FormatOf(std::uint32_t flags, std::uint32_t fourCC, std::uint32_t bits,
                                  const std::uint32_t masks[4]) {
    if (flags & kFourCC) {
        // Some writers name uncompressed formats by their D3DFORMAT number.
        const auto* f = FindByFormat(static_cast<D3DFORMAT>(fourCC));
        return f ? std::optional<D3DFORMAT>(f->format) : std::nullopt;
    }
    if (!(flags & kRgb)) {
        return std::nullopt;
    }
    // The alpha mask counts only when its flag is set: a 32-bit header with mask 0xFF000000 but no
    // flag is read as X8R8G8B8.
    const std::uint32_t alpha = (flags & kAlphaPixels) ? masks[3] : 0;
    for (const auto& f : kFormats) {
        if (f.bits == bits && f.red == masks[0] && f.green == masks[1] && f.blue == masks[2] && f.alpha == alpha) {
            return f.format;
        }
    }
    return std::nullopt;
}

}  // namespace

UINT LevelSize(UINT size, UINT level) {
    // Shifting a 32-bit value by 32 or more is undefined, so such levels skip the shift. A side
    // never falls below 1: size 5 gives 5, 2, 1, 1.
    const UINT s = level >= 32 ? 0 : size >> level;
    return s == 0 ? 1 : s;
}

UINT FullChainLength(UINT width, UINT height) {
    UINT levels = 1;
    // The longer side decides, as the shorter one stays at 1 once it gets there: 8 x 2 goes 8, 4,
    // 2, 1, which is 4 levels.
    for (UINT largest = width > height ? width : height; largest > 1; largest >>= 1) {
        ++levels;
    }
    return levels;
}

bool LooksLikeDds(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && Read32(data, 0) == kMagic;
}

std::optional<DdsTexture> DecodeDds(std::span<const std::uint8_t> data) {
    // The size test comes first and covers every header read below, the last of which ends at byte
    // 116.
    if (data.size() < kFileHeaderBytes || !LooksLikeDds(data) || Read32(data, 4) != kHeaderSize) {
        return std::nullopt;
    }
    const std::uint32_t flags = Read32(data, 8);
    const std::uint32_t height = Read32(data, 12);
    const std::uint32_t width = Read32(data, 16);
    const std::uint32_t mipMapCount = Read32(data, 28);
    // Offset 76: the magic, seven header words (28 bytes) and the reserved words (44 bytes).
    const std::size_t pf = 4 + 72;  // the pixel format follows eleven reserved words
    if (Read32(data, pf) != kPixelFormatSize) {
        return std::nullopt;
    }
    const std::uint32_t pfFlags = Read32(data, pf + 4);
    const std::uint32_t fourCC = Read32(data, pf + 8);
    const std::uint32_t bits = Read32(data, pf + 12);
    const std::uint32_t masks[4] = {Read32(data, pf + 16), Read32(data, pf + 20), Read32(data, pf + 24),
                                    Read32(data, pf + 28)};
    // Skips the first caps word, which is not consulted; caps2 is at offset 112.
    const std::uint32_t caps2 = Read32(data, pf + kPixelFormatSize + 4);
    // A depth field of 0 or 1 is still accepted as a flat picture.
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) || (flags & kDepth && Read32(data, 24) > 1)) {
        return std::nullopt;
    }
    // Bounding the sides here also bounds the level sizes computed from them below.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return std::nullopt;
    }
    const auto format = FormatOf(pfFlags, fourCC, bits, masks);
    if (!format) {
        return std::nullopt;
    }
    // A missing flag or a count of 0 both mean a single level.
    UINT levelCount = (flags & kMipMapCount) && mipMapCount > 0 ? mipMapCount : 1;
    // A partial chain is fine, a longer one is not: 256 x 256 allows at most 9 levels. This also
    // keeps a damaged count from driving the loop.
    if (levelCount > FullChainLength(width, height)) {
        return std::nullopt;
    }

    DdsTexture texture{*format, {}};
    const UINT bytesPerPixel = ConvertedPixelBytes(*format);
    std::size_t at = kFileHeaderBytes;
    for (UINT level = 0; level < levelCount; ++level) {
        const UINT w = LevelSize(width, level);
        const UINT h = LevelSize(height, level);
        const std::size_t size = static_cast<std::size_t>(w) * h * bytesPerPixel;
        // The subtraction cannot wrap: at starts within the data and moves on only after this
        // test. Bytes left over after the last level are ignored.
        if (data.size() - at < size) {
            return std::nullopt;
        }
        texture.levels.push_back(DdsLevel{w, h, std::vector<std::uint8_t>(data.begin() + at, data.begin() + at + size)});
        at += size;
    }
    return texture;
}

std::optional<std::vector<std::uint8_t>> EncodeDds(const DdsTexture& texture) {
    const FormatMasks* masks = FindByFormat(texture.format);
    if (!masks || texture.levels.empty()) {
        return std::nullopt;
    }
    const UINT width = texture.levels[0].width;
    const UINT height = texture.levels[0].height;
    const UINT bytesPerPixel = ConvertedPixelBytes(texture.format);
    std::size_t dataSize = 0;
    for (std::size_t i = 0; i < texture.levels.size(); ++i) {
        const DdsLevel& level = texture.levels[i];
        // Each level is measured against level 0, not its neighbour. A zero side fails at once,
        // since LevelSize never returns 0.
        if (level.width != LevelSize(width, static_cast<UINT>(i)) ||
            level.height != LevelSize(height, static_cast<UINT>(i)) ||
            level.bytes.size() != static_cast<std::size_t>(level.width) * level.height * bytesPerPixel) {
            return std::nullopt;
        }
        dataSize += level.bytes.size();
    }
    const auto levelCount = static_cast<std::uint32_t>(texture.levels.size());

    std::vector<std::uint8_t> out;
    out.reserve(kFileHeaderBytes + dataSize);
    Put32(out, kMagic);
    Put32(out, kHeaderSize);
    // The mip count flag is set even for a single level, whose count is then written as 1.
    Put32(out, kCaps | kHeight | kWidth | kPitch | kPixelFormat | kMipMapCount);
    Put32(out, height);
    Put32(out, width);
    Put32(out, width * bytesPerPixel);  // pitch of level 0
    Put32(out, 0);                      // depth
    Put32(out, levelCount);
    // Brings the output to 76 bytes, where DecodeDds expects the pixel format.
    for (int i = 0; i < 11; ++i) {
        Put32(out, 0);
    }
    Put32(out, kPixelFormatSize);
    // The flag has to go with the mask, or FormatOf would disregard the alpha when the file is
    // read back.
    Put32(out, kRgb | (masks->alpha ? kAlphaPixels : 0));
    Put32(out, 0);  // fourCC
    Put32(out, masks->bits);
    Put32(out, masks->red);
    Put32(out, masks->green);
    Put32(out, masks->blue);
    Put32(out, masks->alpha);
    Put32(out, kCapsTexture | (levelCount > 1 ? kCapsComplex | kCapsMipMap : 0));
    // These four words complete the 128-byte header, so the texels that follow start at
    // kFileHeaderBytes.
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);  // caps2, caps3, caps4, reserved
    }
    for (const DdsLevel& level : texture.levels) {
        out.insert(out.end(), level.bytes.begin(), level.bytes.end());
    }
    return out;
}

}  // namespace d3dx
