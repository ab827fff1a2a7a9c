/*
 * Holds a chosen set of device states and their values. The constructor copies the masked values
 * it is given; Capture and Apply hand the same mask and storage to the owning device, so the set
 * of states stays fixed.
 */
#include "d3d9/runtime/state_block.h"

#include "d3d9/runtime/device.h"
#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"

namespace d3d9 {

StateBlock::StateBlock(Device& device, const StateMask& mask, const StateValues& values)
    : DeviceChild(device), mask_(mask) {
    // This also binds the masked textures and stream, which keeps them alive while the block holds
    // them.
    CopyMasked(mask_, values, values_);
}

HRESULT StateBlock::Capture() {
    Owner().CaptureStates(mask_, values_);
    return D3D_OK;
}

HRESULT StateBlock::Apply() {
    Owner().ApplyStates(mask_, values_);
    return D3D_OK;
}

}  // namespace d3d9
