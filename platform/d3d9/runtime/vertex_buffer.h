// Vertex buffers: the runtime keeps the bytes; a draw hands them to the
// backend as a StreamView.
#pragma once

#include <vector>

#include "d3d9/backend.h"
#include "d3d9/runtime/ref_counted.h"

namespace d3d9 {

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9> {
public:
    // Checks the arguments against the device; the caller has checked the out pointer.
    static HRESULT Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer);
    ~VertexBuffer() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    StreamView View(UINT offset, UINT stride) const;
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }

private:
    VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    std::vector<std::uint8_t> bytes_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
    UINT locks_ = 0;
    std::uint64_t id_;
    std::uint64_t revision_ = 1;
};

}  // namespace d3d9
