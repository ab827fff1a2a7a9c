// Render targets the application makes, copies between render targets (the
// resolve of a multisampled back buffer among them), and read-backs into
// system memory.
#include <cstring>
#include <vector>

#include "d3d9/runtime/device.h"
#include "d3d9/runtime/stretch.h"

namespace d3d9 {
namespace {

LONG WidthOf(const RECT& rect) { return rect.right - rect.left; }
LONG HeightOf(const RECT& rect) { return rect.bottom - rect.top; }

// The rectangle asked for, or the whole surface for null; false when it is
// empty or does not lie inside the surface.
bool RectOn(const D3DSURFACE_DESC& desc, const RECT* asked, RECT& rect) {
    if (asked == nullptr) {
        rect = RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        return true;
    }
    if (asked->left < 0 || asked->top < 0 || asked->left >= asked->right || asked->top >= asked->bottom ||
        static_cast<UINT>(asked->right) > desc.Width || static_cast<UINT>(asked->bottom) > desc.Height)
        return false;
    rect = *asked;
    return true;
}

bool CoversWhole(const D3DSURFACE_DESC& desc, const RECT& rect) {
    return rect.left == 0 && rect.top == 0 && static_cast<UINT>(rect.right) == desc.Width &&
           static_cast<UINT>(rect.bottom) == desc.Height;
}

WordPicture PictureOf(PixelBlock& pixels) {
    return WordPicture{reinterpret_cast<std::uint32_t*>(pixels.bits()), pixels.pitch / 4};
}

}  // namespace

bool Device::IsOwnBackBuffer(IDirect3DSurface9* surface) const { return surface == &backBuffer_; }

RenderTargetSurface* Device::OwnRenderTarget(IDirect3DSurface9* surface) {
    auto* target = dynamic_cast<RenderTargetSurface*>(surface);
    return target != nullptr && &target->OwnerDevice() == this ? target : nullptr;
}

void Device::ResolveBackBufferInto(std::uint32_t* words, UINT pitchInWords) {
    backend_->Finish();
    backend_->ReadBackBuffer(words, pitchInWords);
    if (params_.BackBufferFormat != D3DFMT_A8R8G8B8) return;
    for (UINT y = 0; y < params_.BackBufferHeight; ++y)
        for (UINT x = 0; x < params_.BackBufferWidth; ++x) words[std::size_t{y} * pitchInWords + x] |= 0xFF000000u;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                                   HANDLE* sharedHandle) {
    if (surface == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const UINT maxSize = backend_->MaxTextureSize();
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || !IsBackBufferFormat(format))
        return D3DERR_INVALIDCALL;
    // The sample counts of the back buffer, one quality level; a multisampled
    // target cannot be locked.
    if (multiSample != D3DMULTISAMPLE_NONE) {
        if (multiSample < D3DMULTISAMPLE_2_SAMPLES || multiSample > D3DMULTISAMPLE_16_SAMPLES || lockable)
            return D3DERR_INVALIDCALL;
        if (!backend_->SupportsSampleCount(multiSample)) return D3DERR_NOTAVAILABLE;
    }
    if (multisampleQuality != 0) return D3DERR_INVALIDCALL;
    if (!FitsDefaultPool(RenderTargetSurface::BytesOf(format, width, height, multiSample)))
        return D3DERR_OUTOFVIDEOMEMORY;
    *surface = new RenderTargetSurface(*this, format, width, height, multiSample, multisampleQuality,
                                       lockable != FALSE);
    return D3D_OK;
}

// From the back buffer or a render target made here into a render target made
// here, in one format. The back buffer cannot be the destination: its texels
// are the backend's, which only draws and clears them.
HRESULT Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    if (sourceSurface == nullptr || destSurface == nullptr || sourceSurface == destSurface) return D3DERR_INVALIDCALL;
    if (filter != D3DTEXF_NONE && filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
    const bool fromBackBuffer = IsOwnBackBuffer(sourceSurface);
    RenderTargetSurface* source = fromBackBuffer ? nullptr : OwnRenderTarget(sourceSurface);
    RenderTargetSurface* dest = OwnRenderTarget(destSurface);
    if ((!fromBackBuffer && source == nullptr) || dest == nullptr) return D3DERR_INVALIDCALL;
    if (dest->Locked() || (source != nullptr && source->Locked())) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC from{};
    D3DSURFACE_DESC to{};
    sourceSurface->GetDesc(&from);
    destSurface->GetDesc(&to);
    RECT fromRect{};
    RECT toRect{};
    if (!RectOn(from, sourceRect, fromRect) || !RectOn(to, destRect, toRect) || from.Format != to.Format)
        return D3DERR_INVALIDCALL;
    const bool stretched = WidthOf(fromRect) != WidthOf(toRect) || HeightOf(fromRect) != HeightOf(toRect);
    // Into a multisampled target only from one of its kind, texel for texel:
    // every sample of a pixel takes the source's resolved value.
    if (to.MultiSampleType != D3DMULTISAMPLE_NONE &&
        (from.MultiSampleType != to.MultiSampleType || from.MultiSampleQuality != to.MultiSampleQuality || stretched))
        return D3DERR_INVALIDCALL;

    const WordPicture out = PictureOf(dest->Pixels());
    const bool linear = filter == D3DTEXF_LINEAR;
    if (fromBackBuffer && !stretched && CoversWhole(from, fromRect) && CoversWhole(to, toRect)) {
        // The whole back buffer resolves straight into the target's texels.
        ResolveBackBufferInto(out.texels, out.pitch);
    } else if (fromBackBuffer) {
        std::vector<std::uint32_t> resolved(std::size_t{from.Width} * from.Height);
        ResolveBackBufferInto(resolved.data(), from.Width);
        StretchWords(WordPicture{resolved.data(), from.Width}, fromRect, out, toRect, linear);
    } else {
        StretchWords(PictureOf(source->Pixels()), fromRect, out, toRect, linear);
    }
    dest->Changed();
    return D3D_OK;
}

// A render target that is not multisampled into a system-memory surface
// (plain or a texture's level) of its size and format.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
    if (renderTarget == nullptr || destSurface == nullptr) return D3DERR_INVALIDCALL;
    const bool fromBackBuffer = IsOwnBackBuffer(renderTarget);
    RenderTargetSurface* source = fromBackBuffer ? nullptr : OwnRenderTarget(renderTarget);
    auto* dest = dynamic_cast<MemorySurface*>(destSurface);
    if ((!fromBackBuffer && source == nullptr) || dest == nullptr || &dest->OwnerDevice() != this)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC from{};
    renderTarget->GetDesc(&from);
    // A multisampled target has no single value a pixel to copy: the program
    // resolves it first, with StretchRect into a target that is not.
    if (from.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    PixelBlock& pixels = dest->Pixels();
    if (dest->Pool() != D3DPOOL_SYSTEMMEM || dest->Locked() || (source != nullptr && source->Locked()) ||
        pixels.format != from.Format || pixels.width != from.Width || pixels.height != from.Height)
        return D3DERR_INVALIDCALL;
    if (fromBackBuffer) {
        ResolveBackBufferInto(PictureOf(pixels).texels, pixels.pitch / 4);
    } else {
        // One format and size: the same pitch.
        std::memcpy(pixels.bits(), source->Pixels().bits(), pixels.size());
    }
    dest->Changed();
    return D3D_OK;
}

}  // namespace d3d9
