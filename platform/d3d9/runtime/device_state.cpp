// The device's Set* and Get* calls and the recording of state blocks. While a
// block is being recorded, Set* calls only record; Get* always reads the
// device's current state.
#include <cstring>

#include "d3d9/runtime/adapter.h"
#include "d3d9/runtime/device.h"
#include "d3d9/runtime/state_block.h"
#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"

namespace d3d9 {

// TransformSlot turns the state into an array index, negative for a state with no slot, so the
// index has to be tested before it is used.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const int slot = TransformSlot(state);
    if (slot < 0 || matrix == nullptr) return D3DERR_INVALIDCALL;
    Target().transforms[slot] = *matrix;
    // A recording's values start out zeroed, so the mask bit is what tells a transform set to
    // zeros from one that was never set. Each setter below marks its mask for the same reason.
    if (recording_) recording_->mask.transforms.set(slot);
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    const int slot = TransformSlot(state);
    if (slot < 0 || matrix == nullptr) return D3DERR_INVALIDCALL;
    *matrix = current_.transforms[slot];
    return D3D_OK;
}

// As drivers do, a viewport may reach beyond the back buffer (drawing and
// clears stay inside it), within the largest back buffer there can be; its
// depths run from 0 to 1.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0) return D3DERR_INVALIDCALL;
    // Each origin is tested before it is subtracted, so the unsigned difference cannot wrap.
    // Adding instead could: X 16 with Width 0xFFFFFFF0 sums to 0 in 32 bits and would pass,
    // whereas here that width exceeds kMaxTargetExtent - 16 and is refused.
    if (viewport->X > kMaxTargetExtent || viewport->Width > kMaxTargetExtent - viewport->X ||
        viewport->Y > kMaxTargetExtent || viewport->Height > kMaxTargetExtent - viewport->Y)
        return D3DERR_INVALIDCALL;
    // Written as a negated range test so that a NaN depth, for which every comparison is false, is
    // refused too. The order of the two is not checked: MinZ may be above MaxZ.
    if (!(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    Target().viewport = *viewport;
    if (recording_) recording_->mask.viewport = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = current_.viewport;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The state's own number is the index, so this bound is what keeps the access inside the
    // array; the value is stored as given.
    if (state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
    Target().renderStates[state] = value;
    if (recording_) recording_->mask.renderStates.set(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3D_RENDERSTATE_COUNT || value == nullptr) return D3DERR_INVALIDCALL;
    *value = current_.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= D3D_TEXTURESTAGE_COUNT || type >= D3D_TEXTURESTAGESTATE_COUNT) return D3DERR_INVALIDCALL;
    Target().stageStates[stage][type] = value;
    // The mask is flat, one run of bits per stage: stage 2, type 3 is bit 2 *
    // D3D_TEXTURESTAGESTATE_COUNT + 3. The check on type above keeps a bit from landing in the
    // next stage's run.
    if (recording_) recording_->mask.stageStates.set(stage * D3D_TEXTURESTAGESTATE_COUNT + type);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= D3D_TEXTURESTAGE_COUNT || type >= D3D_TEXTURESTAGESTATE_COUNT || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = current_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= D3D_SAMPLER_COUNT || type >= D3D_SAMPLERSTATE_COUNT) return D3DERR_INVALIDCALL;
    Target().samplerStates[sampler][type] = value;
    // Flattened like the stage states, but with the sampler counts.
    if (recording_) recording_->mask.samplerStates.set(sampler * D3D_SAMPLERSTATE_COUNT + type);
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= D3D_SAMPLER_COUNT || type >= D3D_SAMPLERSTATE_COUNT || value == nullptr)
        return D3DERR_INVALIDCALL;
    *value = current_.samplerStates[sampler][type];
    return D3D_OK;
}

// Only this device's textures can be bound.
HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    // Bounded by the sampler count, not the stage count; DrawPrimitive passes on only the textures
    // of the first D3D_TEXTURESTAGE_COUNT slots.
    if (stage >= D3D_SAMPLER_COUNT) return D3DERR_INVALIDCALL;
    Texture* bound = nullptr;
    if (texture != nullptr) {
        // The cast yields null for an object that is not a Texture, which must be ruled out before
        // Owner is called.
        bound = dynamic_cast<Texture*>(texture);
        if (bound == nullptr || &bound->Owner() != this) return D3DERR_INVALIDCALL;
    }
    Target().textures[stage] = bound;
    // Null is recorded like a texture: the bit is set, so the block carries the unbinding.
    if (recording_) recording_->mask.textures.set(stage);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (stage >= D3D_SAMPLER_COUNT || texture == nullptr) return D3DERR_INVALIDCALL;
    Texture* bound = current_.textures[stage].get();
    // The caller gets a reference of its own and has to release it. An empty stage gives null and
    // still succeeds.
    if (bound != nullptr) bound->AddRef();
    *texture = bound;
    return D3D_OK;
}

// Takes any value: a format whose FvfVertexSize is 0 is refused only when DrawPrimitive uses it.
HRESULT Device::SetFVF(DWORD fvf) {
    Target().fvf = fvf;
    if (recording_) recording_->mask.fvf = true;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = current_.fvf;
    return D3D_OK;
}

// Fixed function only: no shader object can be made, so only null is taken.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    // Success changes nothing: neither the current state nor a recording holds a shader.
    return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    return shader == nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

// One stream: stream 0.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vertexBuffer, UINT offset, UINT stride) {
    // Offset and stride are stored unchecked, since whether they fit depends on the vertex format
    // and count of a draw. A stride of 0, for instance, is accepted here and refused by
    // DrawPrimitive.
    if (stream != 0) return D3DERR_INVALIDCALL;
    VertexBuffer* bound = nullptr;
    if (vertexBuffer != nullptr) {
        bound = dynamic_cast<VertexBuffer*>(vertexBuffer);
        if (bound == nullptr || &bound->Owner() != this) return D3DERR_INVALIDCALL;
    }
    StateValues& target = Target();
    target.stream = bound;
    target.streamOffset = offset;
    target.streamStride = stride;
    // One flag covers buffer, offset and stride, so a block carries the three together.
    if (recording_) recording_->mask.stream = true;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vertexBuffer, UINT* offset, UINT* stride) {
    // All three outputs are required, and none is written when one is missing.
    if (stream != 0 || vertexBuffer == nullptr || offset == nullptr || stride == nullptr)
        return D3DERR_INVALIDCALL;
    VertexBuffer* bound = current_.stream.get();
    if (bound != nullptr) bound->AddRef();
    *vertexBuffer = bound;
    *offset = current_.streamOffset;
    *stride = current_.streamStride;
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    // Recordings do not nest; a second call fails and leaves the first one running.
    if (recording_) return D3DERR_INVALIDCALL;
    // From here Target() returns the recording's values. They are not a copy of the current state,
    // and the mask starts with nothing marked.
    recording_ = std::make_unique<Recording>();
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** stateBlock) {
    // A null output pointer fails without ending the recording, so the caller can try again.
    if (stateBlock == nullptr || !recording_) return D3DERR_INVALIDCALL;
    // Moving the recording out leaves recording_ null, which sends Set* calls to the current state
    // again before the StateBlock is built. The local keeps mask and values alive until the
    // return.
    std::unique_ptr<Recording> recorded = std::move(recording_);
    *stateBlock = new StateBlock(*this, recorded->mask, recorded->values);
    return D3D_OK;
}

// Reads current_ rather than Target(), so a capture made during a recording does not see the
// values recorded so far.
void Device::CaptureStates(const StateMask& mask, StateValues& into) const { CopyMasked(mask, current_, into); }

// During a recording the values go into the block being recorded, and merging the mask makes them
// part of it. Applying a block that holds an FVF then sets the recording's fvf and its flag, while
// current_.fvf stays as it was.
void Device::ApplyStates(const StateMask& mask, const StateValues& values) {
    CopyMasked(mask, values, Target());
    if (recording_) recording_->mask.Merge(mask);
}

}  // namespace d3d9
