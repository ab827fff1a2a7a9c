/*
 * Reads a device's creation flags by casting the interface down to Device, so the pointer must
 * come from this runtime.
 */
#include "d3d9/runtime/inspect.h"

#include "d3d9/runtime/device.h"

namespace d3d9::inspect {

DWORD BehaviorFlags(IDirect3DDevice9* device) {
    return device == nullptr ? 0 : static_cast<Device*>(device)->BehaviorFlags();
}

}  // namespace d3d9::inspect
