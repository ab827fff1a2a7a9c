#include "d3d9/runtime/vertex_buffer.h"

#include "d3d9/runtime/device.h"
#include "d3d9/runtime/fvf.h"
#include "d3d9/runtime/texture.h"
#include "testhooks/testhooks.h"

namespace d3d9 {

HRESULT VertexBuffer::Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             VertexBuffer** buffer) {
    if (testhooks::ShouldFail(testhooks::Fault::CreateVertexBuffer)) return D3DERR_OUTOFVIDEOMEMORY;
    if (length == 0 || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & ~(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC)) != 0) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    // A buffer declared with a vertex format holds at least one vertex.
    if (fvf != 0) {
        const UINT vertexSize = FvfVertexSize(fvf);
        if (vertexSize == 0 || length < vertexSize) return D3DERR_INVALIDCALL;
    }
    if (pool == D3DPOOL_DEFAULT && !device.FitsDefaultPool(length)) return D3DERR_OUTOFVIDEOMEMORY;
    *buffer = new VertexBuffer(device, length, usage, fvf, pool);
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild(device), bytes_(length), usage_(usage), fvf_(fvf), pool_(pool), id_(NextResourceId()) {
    if (pool_ == D3DPOOL_DEFAULT) device.ChargeDefaultPool(bytes_.size());
}

VertexBuffer::~VertexBuffer() {
    if (pool_ == D3DPOOL_DEFAULT) Owner().UnchargeDefaultPool(bytes_.size());
}

// Size 0 locks from the offset to the end. D3DLOCK_DISCARD on a dynamic
// buffer hands back the same memory: its old contents are undefined to the
// caller, and no draw can still be reading them since every draw finishes
// with the buffer before it returns.
HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    if (testhooks::ShouldFail(testhooks::Fault::LockVertexBuffer)) return D3DERR_INVALIDCALL;
    const UINT length = Length();
    if (offset > length || size > length - offset) return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    ++locks_;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    --locks_;
    ++revision_;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, Length(), fvf_};
    return D3D_OK;
}

StreamView VertexBuffer::View(UINT offset, UINT stride) const {
    return StreamView{bytes_.data(), Length(), offset, stride, id_, revision_};
}

void BindObject(VertexBuffer* object) { object->Bind(); }
void UnbindObject(VertexBuffer* object) { object->Unbind(); }

}  // namespace d3d9
