// Scenes, clears and draws: checked here, carried out by the backend.
#include <algorithm>
#include <iterator>

#include "d3d9/runtime/adapter.h"
#include "d3d9/runtime/device.h"
#include "d3d9/runtime/fvf.h"
#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"

namespace d3d9 {

HRESULT Device::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// The depth buffers have no stencil bits, so a stencil clear is refused, as is
// a depth clear without a depth buffer or outside 0 to 1. As drivers do, an
// array of no rectangles clears nothing, and no array clears the whole
// viewport whatever the count says.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
    constexpr DWORD kKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    if (flags == 0 || (flags & ~kKnown) != 0) return D3DERR_INVALIDCALL;
    if (flags & D3DCLEAR_STENCIL) return D3DERR_INVALIDCALL;
    if (flags & D3DCLEAR_ZBUFFER) {
        if (!params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
        if (!(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
    }
    if (rects != nullptr && count == 0) return D3D_OK;
    backend_->Clear(rects == nullptr ? 0 : count, rects, flags, color, z, current_.viewport);
    return D3D_OK;
}

// The draw reads only vertices that lie inside the bound buffer, in a format
// the devices know, with a stride that holds a whole vertex.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0 || primitiveCount > kMaxPrimitiveCount) return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = current_.stream.get();
    const UINT vertexSize = FvfVertexSize(current_.fvf);
    const UINT stride = current_.streamStride;
    if (buffer == nullptr || vertexSize == 0 || stride < vertexSize) return D3DERR_INVALIDCALL;
    const std::uint64_t lastVertex = std::uint64_t{startVertex} + VertexCount(type, primitiveCount) - 1;
    const std::uint64_t end = std::uint64_t{current_.streamOffset} + lastVertex * stride + vertexSize;
    if (end > buffer->Length()) return D3DERR_INVALIDCALL;

    PipelineState state{};
    std::copy(std::begin(current_.renderStates), std::end(current_.renderStates), state.renderStates);
    for (DWORD stage = 0; stage < D3D_TEXTURESTAGE_COUNT; ++stage) {
        std::copy(std::begin(current_.stageStates[stage]), std::end(current_.stageStates[stage]),
                  state.stageStates[stage]);
        const Texture* texture = current_.textures[stage].get();
        state.textures[stage] = texture != nullptr ? &texture->View() : nullptr;
    }
    for (DWORD sampler = 0; sampler < D3D_SAMPLER_COUNT; ++sampler)
        std::copy(std::begin(current_.samplerStates[sampler]), std::end(current_.samplerStates[sampler]),
                  state.samplerStates[sampler]);
    state.world = current_.transforms[kWorldSlot];
    state.view = current_.transforms[kViewSlot];
    state.projection = current_.transforms[kProjectionSlot];
    state.viewport = current_.viewport;
    state.fvf = current_.fvf;
    state.stream0 = buffer->View(current_.streamOffset, stride);
    backend_->Draw(state, type, startVertex, primitiveCount);
    return D3D_OK;
}

}  // namespace d3d9
