// The one adapter: its display mode, the formats and sample counts its
// devices offer, and the checks on present parameters.
#pragma once

#include <memory>

#include "d3d9/backend.h"

namespace d3d9 {

// The desktop's size and refresh rate in D3DFMT_X8R8G8B8; starts SDL's video
// subsystem when nothing has yet.
HRESULT DesktopDisplayMode(D3DDISPLAYMODE* mode);

// A backend of the type, made by the factory tests can replace (inspect.h).
std::unique_ptr<DeviceBackend> MakeBackend(D3DDEVTYPE type, HWND window);

// The most primitives one draw may ask for.
constexpr DWORD kMaxPrimitiveCount = 0xFFFFF;

// The largest back buffer either device makes, in each direction. A viewport
// may reach beyond the back buffer up to this far: the devices' fixed-point
// edges and GL's viewport are sized for it.
constexpr UINT kMaxTargetExtent = 16384;

// The capabilities of a device of the type on this backend.
D3DCAPS9 CapsOf(D3DDEVTYPE type, const DeviceBackend& backend);

// Checks present parameters for a device on this backend and fills in what
// Direct3D 9 fills in: a back-buffer count of 0 becomes 1, an unknown
// windowed format the display format, a zero windowed size the client area of
// the device window.
HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS& params, HWND deviceWindow, const DeviceBackend& backend);

// The back and depth buffers the parameters ask for.
TargetDesc TargetsFor(const D3DPRESENT_PARAMETERS& params, HWND deviceWindow);

// The adapter memory that targets of this kind take: colour and depth for
// every sample, and a resolved picture when multisampled.
std::uint64_t TargetBytesOf(const TargetDesc& desc);

}  // namespace d3d9
