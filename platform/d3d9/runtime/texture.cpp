/*
 * Creates textures and keeps their mip levels in runtime memory. Create checks the arguments and
 * the room in the default pool before the texture is allocated; the constructor then builds a
 * Level surface for each mip and records its size, pitch and address in view_. Calls on a level go
 * to its surface after an index check, and an unlock after writing raises view_.revision through
 * Level::Changed.
 */
#include "d3d9/runtime/texture.h"

#include <algorithm>

#include "d3d9/runtime/device.h"
#include "testhooks/testhooks.h"

namespace d3d9 {

std::uint64_t NextResourceId() {
    // Counting starts at 1, so 0 is not handed out.
    static std::uint64_t next = 1;
    return next++;
}

HRESULT Texture::Create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** texture) {
    if (testhooks::ShouldFail(testhooks::Fault::CreateTexture)) return D3DERR_OUTOFVIDEOMEMORY;
    const UINT maxSize = device.Backend().MaxTextureSize();
    if (width == 0 || height == 0 || width > maxSize || height > maxSize) return D3DERR_INVALIDCALL;
    if (!IsTextureFormat(format)) return D3DERR_INVALIDCALL;
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    // Neither render-target nor depth textures exist on these devices; a
    // dynamic texture cannot be managed.
    if ((usage & ~D3DUSAGE_DYNAMIC) != 0) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    const UINT fullChain = FullMipCount(width, height);
    // Zero levels asks for the whole chain. The count must be bounded before construction, which
    // writes one view_.levels entry for each level.
    if (levels == 0) levels = fullChain;
    if (levels > fullChain || levels > kMaxTextureLevels) return D3DERR_INVALIDCALL;

    if (pool == D3DPOOL_DEFAULT) {
        // Sides stop at 1 when shifted to zero: a 4x1 texture counts 4x1, 2x1 and 1x1.
        std::uint64_t bytes = 0;
        for (UINT level = 0; level < levels; ++level)
            bytes += std::uint64_t{RowPitch(format, std::max(width >> level, 1u))} * std::max(height >> level, 1u);
        if (!device.FitsDefaultPool(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(device, width, height, levels, usage, format, pool);
    return D3D_OK;
}

Texture::Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : DeviceChild(device), usage_(usage), pool_(pool), view_{} {
    view_.format = format;
    view_.levelCount = levels;
    view_.id = NextResourceId();
    view_.revision = 1;
    for (UINT level = 0; level < levels; ++level) {
        // Held by pointer so that a level stays at its address while the vector grows;
        // GetSurfaceLevel hands out that address.
        levels_.push_back(std::make_unique<Level>(*this, format, width, height));
        PixelBlock& pixels = levels_.back()->Pixels();
        view_.levels[level] = TextureView::Level{width, height, pixels.pitch, pixels.bits()};
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    // Charged after the loop, because Bytes() sums the levels built so far.
    if (pool_ == D3DPOOL_DEFAULT) device.ChargeDefaultPool(Bytes());
}

Texture::~Texture() {
    if (pool_ == D3DPOOL_DEFAULT) Owner().UnchargeDefaultPool(Bytes());
}

std::uint64_t Texture::Bytes() const {
    std::uint64_t bytes = 0;
    for (const auto& level : levels_) bytes += level->Pixels().size();
    return bytes;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    *surface = levels_[level].get();
    // The level has no count of its own. This reference is the texture's, and a Release on the
    // surface gives it back.
    AddRef();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    // The lock state belongs to the level, so different levels may be locked at once.
    return levels_[level]->LockRect(lockedRect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

void BindObject(Texture* object) { object->Bind(); }
void UnbindObject(Texture* object) { object->Unbind(); }

}  // namespace d3d9
