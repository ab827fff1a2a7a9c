// Textures: every level held in its real format and pitch, exposed to the
// backends as a TextureView.
#pragma once

#include <memory>
#include <vector>

#include "d3d9/backend.h"
#include "d3d9/runtime/surface.h"

namespace d3d9 {

class Texture final : public DeviceChild<IDirect3DTexture9> {
public:
    // Checks the arguments against the device; the caller has checked the out pointer.
    static HRESULT Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture);
    ~Texture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    const TextureView& View() const { return view_; }
    std::uint64_t Bytes() const;

private:
    // One level as a surface; it shares the texture's reference count.
    class Level final : public MemorySurface {
    public:
        Level(Texture& texture, D3DFORMAT format, UINT width, UINT height)
            : texture_(texture), pixels_(format, width, height) {}
        ULONG AddRef() override { return texture_.AddRef(); }
        ULONG Release() override { return texture_.Release(); }
        HRESULT GetDevice(IDirect3DDevice9** device) override { return texture_.GetDevice(device); }
        Device& OwnerDevice() override { return texture_.Owner(); }
        PixelBlock& Pixels() override { return pixels_; }
        D3DPOOL Pool() const override { return texture_.pool_; }
        DWORD Usage() const override { return texture_.usage_; }
        void Changed() override { ++texture_.view_.revision; }

    private:
        Texture& texture_;
        PixelBlock pixels_;
    };

    Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    DWORD usage_;
    D3DPOOL pool_;
    std::vector<std::unique_ptr<Level>> levels_;
    TextureView view_;
};

// A new id for a texture or vertex buffer, unique for the process's life.
std::uint64_t NextResourceId();

}  // namespace d3d9
