// D3DXSaveTextureToFileA and D3DXSaveSurfaceToFileA.
#include <algorithm>
#include <optional>

#include "d3dx9/bmp_codec.h"
#include "d3dx9/d3dx9.h"
#include "d3dx9/dds_codec.h"
#include "d3dx9/file_io.h"
#include "d3dx9/guarded.h"
#include "d3dx9/pixel_format.h"

namespace {

// Copies a locked surface's rows into tightly packed bytes.
std::vector<std::uint8_t> PackRows(const D3DLOCKED_RECT& locked, UINT width, UINT height, UINT bytesPerPixel) {
    // The row length is widened to size_t first so that the products for large surfaces are not
    // computed in 32 bits.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    std::vector<std::uint8_t> bytes(rowBytes * height);
    const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
    for (UINT y = 0; y < height; ++y) {
        // Source rows are Pitch bytes apart, which may be more than the pixels need, while the
        // result has no gaps. With 3 pixels of 3 bytes and a Pitch of 12, rows are read at 0, 12,
        // 24 and written at 0, 9, 18.
        std::copy_n(bits + static_cast<std::ptrdiff_t>(y) * locked.Pitch, rowBytes, bytes.data() + y * rowBytes);
    }
    return bytes;
}

// Expects rows without padding, as PackRows makes them, and a format that ConvertedPixelBytes
// knows; with a size of 0 every row would be read from the same place.
d3dx::Image ToImage(D3DFORMAT format, const std::vector<std::uint8_t>& packed, UINT width, UINT height) {
    d3dx::Image image(width, height);
    const UINT bytesPerPixel = d3dx::ConvertedPixelBytes(format);
    for (UINT y = 0; y < height; ++y) {
        d3dx::ReadPixels(format, packed.data() + static_cast<std::size_t>(y) * width * bytesPerPixel, &image.at(0, y),
                         width);
    }
    return image;
}

// The texture's levels as they lie in memory; nullopt when one cannot be read.
std::optional<d3dx::DdsTexture> ReadTexture(IDirect3DTexture9* texture) {
    d3dx::DdsTexture result{D3DFMT_UNKNOWN, {}};
    const DWORD levelCount = texture->GetLevelCount();
    for (UINT level = 0; level < levelCount; ++level) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(level, &desc))) {
            return std::nullopt;
        }
        const UINT bytesPerPixel = d3dx::ConvertedPixelBytes(desc.Format);
        // Refused before the lock, so this way out has nothing to unlock. One level in an
        // unsupported format fails the whole texture.
        if (bytesPerPixel == 0) {
            return std::nullopt;
        }
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
            return std::nullopt;
        }
        // The bytes are copied out before UnlockRect because the locked pointer is valid only
        // until then.
        auto bytes = PackRows(locked, desc.Width, desc.Height, bytesPerPixel);
        texture->UnlockRect(level);
        result.format = desc.Format;
        result.levels.push_back(d3dx::DdsLevel{desc.Width, desc.Height, std::move(bytes)});
    }
    // A returned texture therefore has at least one level, which D3DXSaveTextureToFileA relies on
    // when it takes levels.front().
    if (result.levels.empty()) {
        return std::nullopt;
    }
    return result;
}

// The caller must already have checked that desc.Format can be converted. A failed lock gives
// nullopt, which ReadSurface takes as the cue to try CopyAndPack.
std::optional<std::vector<std::uint8_t>> LockAndPack(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return std::nullopt;
    }
    auto bytes = PackRows(locked, desc.Width, desc.Height, d3dx::ConvertedPixelBytes(desc.Format));
    surface->UnlockRect();
    return bytes;
}

// Copies a render target into a system-memory surface of its size and format.
// A multisampled one cannot be copied as it is: it is first resolved, with
// StretchRect, into a render target that is not multisampled.
HRESULT CopyRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc,
                         IDirect3DSurface9* copy) {
    // GetRenderTargetData copies between surfaces of equal size and format and does not accept a
    // multisampled source, hence the detour below for the other case.
    if (desc.MultiSampleType == D3DMULTISAMPLE_NONE) {
        return device->GetRenderTargetData(surface, copy);
    }
    IDirect3DSurface9* resolved = nullptr;
    HRESULT result = device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                &resolved, nullptr);
    if (FAILED(result)) {
        return result;
    }
    // Both surfaces have the same size, so the resolve needs no scaling filter.
    result = device->StretchRect(surface, nullptr, resolved, nullptr, D3DTEXF_NONE);
    if (SUCCEEDED(result)) {
        result = device->GetRenderTargetData(resolved, copy);
    }
    // The intermediate target is released whether or not the copies succeeded; `result` holds the
    // first failure.
    resolved->Release();
    return result;
}

// A back buffer that cannot be locked or is multisampled is first copied (and
// so resolved) into a lockable system-memory surface.
std::optional<std::vector<std::uint8_t>> CopyAndPack(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
    // GetDevice adds a reference to the device, which the Release at the end gives back.
    IDirect3DDevice9* device = nullptr;
    if (FAILED(surface->GetDevice(&device)) || device == nullptr) {
        return std::nullopt;
    }
    // Stays empty unless creating the copy, filling it and locking it all succeed, so each failure
    // falls through the releases and comes out as nullopt.
    std::optional<std::vector<std::uint8_t>> bytes;
    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr))) {
        if (SUCCEEDED(CopyRenderTarget(device, surface, desc, copy))) {
            bytes = LockAndPack(copy, desc);
        }
        copy->Release();
    }
    device->Release();
    return bytes;
}

// Gets the surface's pixels by the cheapest way that works: a direct lock for ordinary surfaces,
// otherwise a copy in system memory. The result is the whole surface as ARGB, whatever part the
// caller will keep.
std::optional<d3dx::Image> ReadSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
    std::optional<std::vector<std::uint8_t>> bytes;
    const bool renderTarget = (desc.Usage & D3DUSAGE_RENDERTARGET) != 0 || desc.MultiSampleType != D3DMULTISAMPLE_NONE;
    if (!renderTarget) {
        bytes = LockAndPack(surface, desc);
    }
    // Reached both by render targets, for which no lock was tried, and by ordinary surfaces whose
    // lock failed.
    if (!bytes) {
        bytes = CopyAndPack(surface, desc);
    }
    if (!bytes) {
        return std::nullopt;
    }
    return ToImage(desc.Format, *bytes, desc.Width, desc.Height);
}

std::optional<d3dx::Image> Crop(const d3dx::Image& image, const RECT* rect) {
    if (rect == nullptr) {
        return image;
    }
    // Negative edges are ruled out first, and right and bottom must exceed left and top, so the
    // casts to UINT cannot turn a negative number into a huge one. Right and bottom are exclusive:
    // they may equal the width and height. An empty or reversed rectangle is refused, not clipped.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > image.width || static_cast<UINT>(rect->bottom) > image.height) {
        return std::nullopt;
    }
    // The rectangle (2, 1)-(6, 4) gives a 4 x 3 picture whose pixel (0, 0) is the source's (2, 1).
    d3dx::Image out(static_cast<UINT>(rect->right - rect->left), static_cast<UINT>(rect->bottom - rect->top));
    for (UINT y = 0; y < out.height; ++y) {
        for (UINT x = 0; x < out.width; ++x) {
            out.at(x, y) = image.at(x + static_cast<UINT>(rect->left), y + static_cast<UINT>(rect->top));
        }
    }
    return out;
}

// One picture as a file of the given kind: BMP, or a single-level DDS in `format`.
HRESULT WritePicture(LPCSTR fileName, D3DXIMAGE_FILEFORMAT fileFormat, const d3dx::Image& image, D3DFORMAT format) {
    // BMP is encoded straight from the ARGB picture, so `format` matters only for DDS.
    if (fileFormat == D3DXIFF_BMP) {
        return d3dx::WriteWholeFile(fileName, d3dx::EncodeBmp24(image));
    }
    if (fileFormat == D3DXIFF_DDS) {
        const UINT bytesPerPixel = d3dx::ConvertedPixelBytes(format);
        d3dx::DdsLevel level{image.width, image.height,
                             std::vector<std::uint8_t>(image.pixels.size() * bytesPerPixel)};
        // One call converts the whole picture, since neither the image nor the level has padding
        // between rows.
        d3dx::WritePixels(format, image.pixels.data(), level.bytes.data(), static_cast<UINT>(image.pixels.size()));
        const auto file = d3dx::EncodeDds(d3dx::DdsTexture{format, {std::move(level)}});
        // When encoding fails, WriteWholeFile is not called, so an existing file of that name is
        // left alone.
        return file ? d3dx::WriteWholeFile(fileName, *file) : D3DERR_INVALIDCALL;
    }
    return E_NOTIMPL;
}

}  // namespace

// Saves a texture by reading all its levels first and writing the file last. For DDS the stored
// bytes go to the encoder without passing through ARGB, so no channel is rounded; for BMP only
// level 0 is converted and written. Running out of memory on the way comes back as E_OUTOFMEMORY
// through Guarded.
HRESULT D3DXSaveTextureToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* /*palette*/) {
    // The type check is what makes the later static_cast to IDirect3DTexture9 valid: cube and
    // volume textures share the same base interface.
    if (fileName == nullptr || texture == nullptr || texture->GetType() != D3DRTYPE_TEXTURE) {
        return D3DERR_INVALIDCALL;
    }
    if (format != D3DXIFF_DDS && format != D3DXIFF_BMP) {
        return E_NOTIMPL;
    }
    return d3dx::Guarded([&] {
        const auto levels = ReadTexture(static_cast<IDirect3DTexture9*>(texture));
        if (!levels) {
            return D3DERR_INVALIDCALL;
        }
        if (format == D3DXIFF_BMP) {
            const d3dx::DdsLevel& top = levels->levels.front();
            return WritePicture(fileName, format, ToImage(levels->format, top.bytes, top.width, top.height),
                                levels->format);
        }
        const auto file = d3dx::EncodeDds(*levels);
        if (!file) {
            return D3DERR_INVALIDCALL;
        }
        return d3dx::WriteWholeFile(fileName, *file);
    });
}

// Saves a surface, or the part in `sourceRect`, by way of ARGB: ReadSurface, then Crop, then
// WritePicture back in the surface's own format for DDS. A null rectangle means the whole surface.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* /*palette*/, const RECT* sourceRect) {
    if (fileName == nullptr || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (format != D3DXIFF_DDS && format != D3DXIFF_BMP) {
        return E_NOTIMPL;
    }
    D3DSURFACE_DESC desc{};
    // The format is checked here because LockAndPack and ToImage use its pixel size without
    // looking at it.
    if (FAILED(surface->GetDesc(&desc)) || d3dx::ConvertedPixelBytes(desc.Format) == 0) {
        return D3DERR_INVALIDCALL;
    }
    return d3dx::Guarded([&] {
        const auto image = ReadSurface(surface, desc);
        if (!image) {
            return D3DERR_INVALIDCALL;
        }
        const auto cropped = Crop(*image, sourceRect);
        if (!cropped) {
            return D3DERR_INVALIDCALL;
        }
        return WritePicture(fileName, format, *cropped, desc.Format);
    });
}
