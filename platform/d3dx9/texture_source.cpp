/*
 * Takes the bytes of a picture file through to a filled Direct3D texture. DecodePicture turns
 * every stored level into ARGB; ChooseFormat and ChainOf settle the format, size and number of
 * levels from the picture and the request; BuildLevels makes the pixels of each level.
 * CreateTextureFromPicture runs these last three steps and converts each level into the device's
 * memory. The decoded picture is only read after decoding, so it can serve several requests.
 */
#include "d3dx9/texture_source.h"

#include <algorithm>

#include "d3dx9/bmp_codec.h"
#include "d3dx9/dds_codec.h"
#include "d3dx9/pixel_format.h"

namespace d3dx {

namespace {

bool IsDefault(UINT value) { return value == 0 || value == D3DX_DEFAULT; }

}  // namespace

// The content decides the decoder, with DDS tried first. Data recognised as one kind but failing
// to decode gives nullopt at once and is not tried as the other.
std::optional<SourcePicture> DecodePicture(std::span<const std::uint8_t> data) {
    if (LooksLikeDds(data)) {
        auto dds = DecodeDds(data);
        if (!dds) {
            return std::nullopt;
        }
        SourcePicture picture{{}, dds->format, FormatHasAlpha(dds->format), D3DXIFF_DDS};
        const UINT bytesPerPixel = ConvertedPixelBytes(dds->format);
        for (const DdsLevel& level : dds->levels) {
            Image image(level.width, level.height);
            for (UINT y = 0; y < level.height; ++y) {
                // Level bytes are tightly packed, so a row starts at y * width * bytesPerPixel.
                ReadPixels(dds->format, level.bytes.data() + static_cast<std::size_t>(y) * level.width * bytesPerPixel,
                           &image.at(0, y), level.width);
            }
            picture.levels.push_back(std::move(image));
        }
        return picture;
    }
    if (LooksLikeBmp(data)) {
        auto bmp = DecodeBmp(data);
        if (!bmp) {
            return std::nullopt;
        }
        // Only a 24-bit BMP is reported as R8G8B8; any other depth is reported as a 32-bit format,
        // with or without alpha. The pixels themselves are ARGB words in either case.
        const D3DFORMAT format =
            bmp->bitsPerPixel == 24 ? D3DFMT_R8G8B8 : (bmp->hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        SourcePicture picture{{}, format, bmp->hasAlpha, D3DXIFF_BMP};
        picture.levels.push_back(std::move(bmp->image));
        return picture;
    }
    return std::nullopt;
}

D3DFORMAT ChooseFormat(const SourcePicture& picture, const TextureRequest& request) {
    if (request.format != D3DFMT_UNKNOWN) {
        return request.format;
    }
    if (picture.fileFormat == D3DXIFF_DDS) {
        return picture.format;
    }
    // The colour key works by setting pixels to 0x00000000. In X8R8G8B8 WritePixels would force
    // their alpha to 255 and they would show as opaque black.
    return picture.hasAlpha || request.colourKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

std::optional<Chain> ChainOf(const SourcePicture& picture, const TextureRequest& request) {
    if (!FilterFromFlags(request.filter, Filter::Triangle) || !FilterFromFlags(request.mipFilter, Filter::Box) ||
        picture.levels.empty()) {
        return std::nullopt;
    }
    const Image& stored0 = picture.levels[0];
    const UINT width = IsDefault(request.width) ? stored0.width : request.width;
    const UINT height = IsDefault(request.height) ? stored0.height : request.height;
    const UINT fullChain = FullChainLength(width, height);
    // D3DX_DEFAULT and 0 are caught before the minimum; any other count is cut to the full chain.
    const UINT levelCount = IsDefault(request.mipLevels) ? fullChain : std::min(request.mipLevels, fullChain);
    return Chain{width, height, levelCount};
}

std::optional<std::vector<Image>> BuildLevels(const SourcePicture& picture, const TextureRequest& request) {
    const auto chain = ChainOf(picture, request);
    if (!chain) {
        return std::nullopt;
    }
    // Both filters can be dereferenced without a test, because ChainOf has already refused unknown
    // ones.
    const auto filter = FilterFromFlags(request.filter, Filter::Triangle);
    const auto mipFilter = FilterFromFlags(request.mipFilter, Filter::Box);
    const Image& stored0 = picture.levels[0];
    const UINT width = chain->width;
    const UINT height = chain->height;
    const UINT levelCount = chain->levelCount;

    // Stored levels are used as they are only where the chain keeps their size.
    const bool storedLevelsFit = width == stored0.width && height == stored0.height;

    std::vector<Image> levels;
    levels.reserve(levelCount);
    for (UINT level = 0; level < levelCount; ++level) {
        const UINT w = LevelSize(width, level);
        const UINT h = LevelSize(height, level);
        // Level 0 always takes this branch, since ChainOf refuses a picture without levels, so
        // levels.back() below has something to return. With three stored levels, five wanted and
        // the size kept, levels 0 to 2 come from the file, 3 is made from 2, and 4 from 3. With a
        // changed size, only level 0 comes from the file.
        if (level < picture.levels.size() && (level == 0 || storedLevelsFit)) {
            Image image = picture.levels[level];
            // The key must be applied before resampling: it matches exact colours, and filtering
            // would blend key pixels with their neighbours into colours that no longer match. It
            // works on a copy, as the picture is const.
            ApplyColourKey(image, request.colourKey);
            levels.push_back(Resample(image, w, h, *filter));
        } else {
            levels.push_back(Resample(levels.back(), w, h, *mipFilter));
        }
    }
    return levels;
}

// Creates the texture, builds the levels, then locks and fills them one by one. The caller
// receives the texture, and with it the reference to release, only when every level succeeded;
// after any failure past the argument check `*texture` is null.
HRESULT CreateTextureFromPicture(IDirect3DDevice9* device, const SourcePicture& picture,
                                 const TextureRequest& request, D3DXIMAGE_INFO* sourceInfo,
                                 IDirect3DTexture9** texture) {
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const D3DFORMAT format = ChooseFormat(picture, request);
    const UINT bytesPerPixel = ConvertedPixelBytes(format);
    // Checked early because WritePixels silently writes nothing for a format it does not know.
    if (bytesPerPixel == 0) {
        return D3DERR_INVALIDCALL;
    }
    const auto chain = ChainOf(picture, request);
    if (!chain) {
        return D3DERR_INVALIDCALL;
    }
    // The device judges the size (its limits, its memory) before any level is
    // made: resampling to a size it refuses could take minutes and gigabytes.
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(chain->width, chain->height, chain->levelCount, request.usage, format,
                                       request.pool, &created, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    std::optional<std::vector<Image>> levels;
    // The new texture is a bare pointer, so an exception such as bad_alloc would leak it; it is
    // released and the exception passed on.
    try {
        levels = BuildLevels(picture, request);
    } catch (...) {
        created->Release();
        throw;
    }
    if (!levels) {
        created->Release();
        return D3DERR_INVALIDCALL;
    }
    for (UINT level = 0; level < levels->size() && SUCCEEDED(hr); ++level) {
        const Image& image = (*levels)[level];
        D3DSURFACE_DESC desc{};
        hr = created->GetLevelDesc(level, &desc);
        // The rows below are written by the image's size, so a level of another size on the device
        // could be overrun.
        if (SUCCEEDED(hr) && (desc.Width != image.width || desc.Height != image.height)) {
            hr = D3DERR_INVALIDCALL;
        }
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(hr)) {
            hr = created->LockRect(level, &locked, nullptr, 0);
        }
        if (SUCCEEDED(hr)) {
            auto* bits = static_cast<std::uint8_t*>(locked.pBits);
            for (UINT y = 0; y < image.height; ++y) {
                WritePixels(format, image.pixels.data() + static_cast<std::size_t>(y) * image.width, bits + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                            image.width);
            }
            // A failed unlock also ends the loop and discards the texture.
            hr = created->UnlockRect(level);
        }
    }
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    // The info describes the file, not the texture made from it: the size before resizing, the
    // number of stored levels and the stored format. It is left untouched on failure.
    if (sourceInfo != nullptr) {
        *sourceInfo = D3DXIMAGE_INFO{picture.levels[0].width, picture.levels[0].height, 1,
                                     static_cast<UINT>(picture.levels.size()), picture.format, D3DRTYPE_TEXTURE,
                                     picture.fileFormat};
    }
    *texture = created;
    return D3D_OK;
}

}  // namespace d3dx
