// Surfaces: memory the runtime owns (a texture level, an offscreen plain
// surface) and the stand-in for the device's back buffer.
#pragma once

#include <memory>

#include "d3d9/runtime/formats.h"
#include "d3d9/runtime/ref_counted.h"

namespace d3d9 {

// A surface whose texels live in a PixelBlock: lockable, with the real pitch.
class MemorySurface : public IDirect3DSurface9 {
public:
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    virtual Device& OwnerDevice() = 0;
    virtual PixelBlock& Pixels() = 0;
    virtual D3DPOOL Pool() const = 0;
    virtual DWORD Usage() const = 0;
    // Called when the texels were changed (an unlock for writing, a copy into it).
    virtual void Changed() {}
    bool Locked() const { return locked_; }

private:
    bool locked_ = false;
    bool lockedReadOnly_ = false;
};

// A surface made by CreateOffscreenPlainSurface.
class PlainSurface final : public DeviceChild<MemorySurface> {
public:
    PlainSurface(Device& device, D3DFORMAT format, UINT width, UINT height, D3DPOOL pool);
    ~PlainSurface() override;

    Device& OwnerDevice() override { return Owner(); }
    PixelBlock& Pixels() override { return pixels_; }
    D3DPOOL Pool() const override { return pool_; }
    DWORD Usage() const override { return 0; }

private:
    PixelBlock pixels_;
    D3DPOOL pool_;
};

// A surface made by CreateRenderTarget. Nothing draws into it (the device has
// one render target, the back buffer): its texels come only from StretchRect,
// so the runtime keeps them in its own memory, the same for every backend. A
// multisampled one is charged for all its samples but keeps one value a
// pixel, since a copy can only give every sample of a pixel the same value:
// what its resolve returns.
class RenderTargetSurface final : public DeviceChild<MemorySurface> {
public:
    RenderTargetSurface(Device& device, D3DFORMAT format, UINT width, UINT height, D3DMULTISAMPLE_TYPE samples,
                        DWORD quality, bool lockable);
    ~RenderTargetSurface() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    // Only a lockable target that is not multisampled can be locked.
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;

    Device& OwnerDevice() override { return Owner(); }
    PixelBlock& Pixels() override { return pixels_; }
    D3DPOOL Pool() const override { return D3DPOOL_DEFAULT; }
    DWORD Usage() const override { return D3DUSAGE_RENDERTARGET; }
    D3DMULTISAMPLE_TYPE Samples() const { return samples_; }
    DWORD Quality() const { return quality_; }

    // Bytes the adapter would hold for it: every sample.
    static std::uint64_t BytesOf(D3DFORMAT format, UINT width, UINT height, D3DMULTISAMPLE_TYPE samples);

private:
    PixelBlock pixels_;
    D3DMULTISAMPLE_TYPE samples_;
    DWORD quality_;
    bool lockable_;
};

// The back buffer as GetBackBuffer and GetRenderTarget hand it out. It belongs
// to the device and shares its reference count, as a swap chain's buffer
// does; it describes the back buffer of the device's last Reset. Its texels
// are the backend's and cannot be locked: GetRenderTargetData copies them out,
// or StretchRect when the back buffer is multisampled.
class BackBufferSurface final : public IDirect3DSurface9 {
public:
    explicit BackBufferSurface(Device& device) : device_(device) {}

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Device& OwnerDevice() { return device_; }

private:
    Device& device_;
};

}  // namespace d3d9
