// What tests may look at or replace inside the Direct3D 9 runtime. Not part of
// the Direct3D 9 API; the program itself never calls these.
#pragma once

#include <functional>
#include <memory>

#include "d3d9/backend.h"

namespace d3d9::inspect {

// The behaviour flags the device was created with (for example 0x50 or
// 0x22); 0 for null.
DWORD BehaviorFlags(IDirect3DDevice9* device);

// Makes the backend of every device created, and of the adapter queries
// (GetDeviceCaps, CheckDeviceMultiSampleType), until set back to an empty
// function: then REF is the reference rasterizer and HAL the adapter device.
// A factory that returns null makes creation fail as a missing device does.
using BackendFactory = std::function<std::unique_ptr<DeviceBackend>(D3DDEVTYPE type, HWND window)>;
void SetBackendFactory(BackendFactory factory);

}  // namespace d3d9::inspect
