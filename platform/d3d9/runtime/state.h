// The device state that Set* calls change and state blocks record: a full set
// of values, and a mask saying which of them a state block holds.
#pragma once

#include <bitset>

#include "d3d9/runtime/ref_counted.h"

namespace d3d9 {

class Texture;
class VertexBuffer;

// Transforms the device keeps, by slot: the world matrix, view, projection and
// the eight texture matrices.
constexpr int kTransformSlotCount = 3 + D3D_TEXTURESTAGE_COUNT;
constexpr int kWorldSlot = 0;
constexpr int kViewSlot = 1;
constexpr int kProjectionSlot = 2;
// The slot of a transform, or -1 for one the device does not keep.
int TransformSlot(D3DTRANSFORMSTATETYPE type);

struct StateValues {
    DWORD renderStates[D3D_RENDERSTATE_COUNT];
    DWORD stageStates[D3D_TEXTURESTAGE_COUNT][D3D_TEXTURESTAGESTATE_COUNT];
    DWORD samplerStates[D3D_SAMPLER_COUNT][D3D_SAMPLERSTATE_COUNT];
    D3DMATRIX transforms[kTransformSlotCount];
    Binding<Texture> textures[D3D_SAMPLER_COUNT];
    D3DVIEWPORT9 viewport;
    DWORD fvf;
    Binding<VertexBuffer> stream;
    UINT streamOffset;
    UINT streamStride;
};

struct StateMask {
    std::bitset<D3D_RENDERSTATE_COUNT> renderStates;
    std::bitset<D3D_TEXTURESTAGE_COUNT * D3D_TEXTURESTAGESTATE_COUNT> stageStates;
    std::bitset<D3D_SAMPLER_COUNT * D3D_SAMPLERSTATE_COUNT> samplerStates;
    std::bitset<kTransformSlotCount> transforms;
    std::bitset<D3D_SAMPLER_COUNT> textures;
    bool viewport = false;
    bool fvf = false;
    bool stream = false;

    void Merge(const StateMask& other);
};

// The Direct3D 9 defaults of a new or reset device. Depth testing is on when
// the device has an automatic depth buffer; the viewport covers the back buffer.
void SetDefaultState(StateValues& state, bool autoDepthStencil, UINT width, UINT height);

// Copies the states the mask names from one set of values to another.
void CopyMasked(const StateMask& mask, const StateValues& from, StateValues& to);

}  // namespace d3d9
