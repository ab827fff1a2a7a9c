// The Direct3D 9 object: one adapter, its formats and its devices.
#pragma once

#include "d3d9/runtime/ref_counted.h"

namespace d3d9 {

// Answers questions about the one adapter and creates devices on it. The object starts with one
// reference, which belongs to whoever created it, and RefCounted deletes it when the last one is
// released. The queries and CreateDevice take an adapter index; as a single adapter is reported, 0
// is the only index that names one.
class Direct3D final : public RefCounted<IDirect3D9> {
public:
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override;
    HRESULT GetAdapterIdentifier(UINT adapter, D3DDEVTYPE deviceType, DWORD flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) override;
};

}  // namespace d3d9
