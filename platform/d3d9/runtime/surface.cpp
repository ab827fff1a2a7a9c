/*
 * Answers lock, description and reference calls on surfaces and keeps the device's default-pool
 * total in step with them. The shared lock code reaches the texels through the virtual Pixels,
 * hands out a pointer straight into that block, and reports a writing unlock through Changed.
 * Surfaces in the default pool charge the device when built and must give back the same amount
 * when destroyed. The back buffer has no texels or count here: it forwards references to the
 * device and refuses locks.
 */
#include "d3d9/runtime/surface.h"

#include "d3d9/runtime/device.h"
#include "testhooks/testhooks.h"

namespace d3d9 {

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    const PixelBlock& pixels = Pixels();
    *desc = D3DSURFACE_DESC{pixels.format, D3DRTYPE_SURFACE, Usage(), Pool(), D3DMULTISAMPLE_NONE, 0,
                            pixels.width, pixels.height};
    return D3D_OK;
}

HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    // One lock at a time: locked_ is set only once everything has passed, so a failed call leaves
    // the surface unlocked.
    if (lockedRect == nullptr || locked_) return D3DERR_INVALIDCALL;
    if (testhooks::ShouldFail(testhooks::Fault::LockTexture)) return D3DERR_INVALIDCALL;
    PixelBlock& pixels = Pixels();
    LONG left = 0;
    LONG top = 0;
    if (rect != nullptr) {
        // Signs and order are checked first, so right and bottom are positive by the time they are
        // cast to unsigned. Empty and reversed rectangles fail too.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > pixels.width || static_cast<UINT>(rect->bottom) > pixels.height)
            return D3DERR_INVALIDCALL;
        left = rect->left;
        top = rect->top;
    }
    lockedRect->Pitch = static_cast<INT>(pixels.pitch);
    // With a pitch of 256 and 4 bytes a texel, left 8 and top 2 give offset 2 * 256 + 8 * 4 = 544.
    lockedRect->pBits = pixels.bits() + static_cast<size_t>(top) * pixels.pitch +
                        static_cast<size_t>(left) * StoredTexelBytes(pixels.format);
    locked_ = true;
    lockedReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT MemorySurface::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // For a texture level, Changed raises the view's revision, so a read-only lock leaves that
    // revision alone.
    if (!lockedReadOnly_) Changed();
    return D3D_OK;
}

PlainSurface::PlainSurface(Device& device, D3DFORMAT format, UINT width, UINT height, D3DPOOL pool)
    : DeviceChild(device), pixels_(format, width, height), pool_(pool) {
    if (pool_ == D3DPOOL_DEFAULT) device.ChargeDefaultPool(pixels_.size());
}

PlainSurface::~PlainSurface() {
    // Owner() is still alive here, because DeviceChild::Release deletes the object before it drops
    // its reference on the device.
    if (pool_ == D3DPOOL_DEFAULT) Owner().UnchargeDefaultPool(pixels_.size());
}

std::uint64_t RenderTargetSurface::BytesOf(D3DFORMAT format, UINT width, UINT height, D3DMULTISAMPLE_TYPE samples) {
    const std::uint64_t perSample = std::uint64_t{RowPitch(format, width)} * height;
    // The enum's value is the sample count, but NONE is 0 and would wipe out the product. A pitch
    // of 2560 and height 480 at 4 samples give 1228800 * 4 = 4915200 bytes.
    return samples == D3DMULTISAMPLE_NONE ? perSample : perSample * static_cast<std::uint64_t>(samples);
}

RenderTargetSurface::RenderTargetSurface(Device& device, D3DFORMAT format, UINT width, UINT height,
                                         D3DMULTISAMPLE_TYPE samples, DWORD quality, bool lockable)
    : DeviceChild(device), pixels_(format, width, height), samples_(samples), quality_(quality),
      lockable_(lockable) {
    device.ChargeDefaultPool(BytesOf(format, width, height, samples));
}

RenderTargetSurface::~RenderTargetSurface() {
    // Recomputed with the constructor's formula: pixels_ keeps one value a pixel, so its own size
    // would return too little for a multisampled target.
    Owner().UnchargeDefaultPool(BytesOf(pixels_.format, pixels_.width, pixels_.height, samples_));
}

// Replaces the inherited version, which reports no multisampling and quality 0.
HRESULT RenderTargetSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{pixels_.format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            samples_,       quality_,          pixels_.width,         pixels_.height};
    return D3D_OK;
}

HRESULT RenderTargetSurface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    // UnlockRect needs no such check: a refused lock never sets locked_, so the inherited one
    // fails by itself.
    if (!lockable_ || samples_ != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    return MemorySurface::LockRect(lockedRect, rect, flags);
}

ULONG BackBufferSurface::AddRef() { return device_.AddRef(); }

ULONG BackBufferSurface::Release() { return device_.Release(); }

HRESULT BackBufferSurface::GetDevice(IDirect3DDevice9** device) { return device_.GetSelf(device); }

HRESULT BackBufferSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    // Read afresh on each call, so a surface obtained before a Reset describes the buffer as it is
    // now.
    const D3DPRESENT_PARAMETERS& params = device_.PresentParameters();
    *desc = D3DSURFACE_DESC{params.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            params.MultiSampleType, params.MultiSampleQuality, params.BackBufferWidth,
                            params.BackBufferHeight};
    return D3D_OK;
}

// The back buffer is created without D3DPRESENTFLAG_LOCKABLE_BACKBUFFER.
HRESULT BackBufferSurface::LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) { return D3DERR_INVALIDCALL; }

HRESULT BackBufferSurface::UnlockRect() { return D3DERR_INVALIDCALL; }

}  // namespace d3d9
