/*
 * Answers an application's questions about the one default adapter and starts the creation of
 * devices; Direct3DCreate9, at the end, hands out the object that does so. Questions about formats
 * are settled by the format predicates alone, while those about sample counts, caps and identity
 * make a backend without a window, ask it and drop it on return. CreateDevice makes its backend
 * for a real window and passes ownership on to Device::Create. Arguments are checked before a
 * backend is made, and test hooks can force a failure at three points.
 */
#include "d3d9/runtime/direct3d.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "d3d9/runtime/adapter.h"
#include "d3d9/runtime/device.h"
#include "d3d9/runtime/formats.h"
#include "testhooks/testhooks.h"

namespace d3d9 {
namespace {

bool IsDeviceType(D3DDEVTYPE type) { return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF; }

// Exactly one kind of vertex processing; a pure device needs the hardware kind.
bool ValidBehaviorFlags(DWORD flags) {
    const bool software = (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    const bool hardware = (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0;
    // Equal means neither or both were asked for, and both cases are refused.
    // D3DCREATE_MIXED_VERTEXPROCESSING alone sets neither bit, so it fails here; flags not named
    // in this function pass unexamined.
    if (software == hardware) return false;
    if ((flags & D3DCREATE_PUREDEVICE) && !hardware) return false;
    return true;
}

}  // namespace

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    // The hook comes after the argument check, so a forced failure does not hide an invalid call.
    if (testhooks::ShouldFail(testhooks::Fault::AdapterDisplayMode)) return D3DERR_NOTAVAILABLE;
    return DesktopDisplayMode(mode);
}

// Render targets are the back-buffer formats and blend after the pixel
// stage; textures and plain surfaces take the stored formats; depth buffers
// the two depth formats. No texture can be a render target or depth buffer.
HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (adapter != D3DADAPTER_DEFAULT || !IsDeviceType(deviceType)) return D3DERR_INVALIDCALL;
    if (adapterFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    // The usage is split in two: query holds the blending question, and kind what is left once the
    // dynamic and write-only hints are dropped. D3DUSAGE_DYNAMIC alone thus gives kind 0, a plain
    // resource, while render target and depth stencil together equal none of the kinds below and
    // end as not available.
    const DWORD query = usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
    const DWORD kind = usage & ~(D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    bool supported = false;
    if (resourceType == D3DRTYPE_SURFACE) {
        if (kind == D3DUSAGE_RENDERTARGET)
            supported = IsBackBufferFormat(checkFormat);
        else if (kind == D3DUSAGE_DEPTHSTENCIL)
            supported = IsDepthFormat(checkFormat) && query == 0;
        else if (kind == 0)
            supported = IsTextureFormat(checkFormat) && query == 0;
    } else if (resourceType == D3DRTYPE_TEXTURE) {
        supported = kind == 0 && query == 0 && IsTextureFormat(checkFormat);
    } else {
        // Volumes, cube textures, buffers and other resource types are an invalid call here, not
        // merely unavailable.
        return D3DERR_INVALIDCALL;
    }
    return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) {
    if (adapter != D3DADAPTER_DEFAULT || !IsDeviceType(deviceType)) return D3DERR_INVALIDCALL;
    if (!IsBackBufferFormat(surfaceFormat) && !IsDepthFormat(surfaceFormat)) return D3DERR_NOTAVAILABLE;
    // No multisampling is answered without a backend. D3DMULTISAMPLE_NONMASKABLE lies between NONE
    // and 2_SAMPLES, so it stays unsupported.
    bool supported = type == D3DMULTISAMPLE_NONE;
    if (type >= D3DMULTISAMPLE_2_SAMPLES && type <= D3DMULTISAMPLE_16_SAMPLES) {
        std::unique_ptr<DeviceBackend> backend = MakeBackend(deviceType, nullptr);
        supported = backend != nullptr && backend->SupportsSampleCount(type);
    }
    if (!supported) return D3DERR_NOTAVAILABLE;
    // One level means that 0 is the only valid quality, which is what CreateRenderTarget enforces.
    // The output is left untouched when the answer is no.
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
    if (adapter != D3DADAPTER_DEFAULT || !IsDeviceType(deviceType) || caps == nullptr) return D3DERR_INVALIDCALL;
    // Made without a window just to be asked, and destroyed when this method returns.
    std::unique_ptr<DeviceBackend> backend = MakeBackend(deviceType, nullptr);
    if (backend == nullptr) return D3DERR_NOTAVAILABLE;
    *caps = CapsOf(deviceType, *backend);
    return D3D_OK;
}

namespace {

// Copies as much of the text as fits, always ending it.
template <std::size_t N>
void CopyText(char (&to)[N], const std::string& text) {
    // N is the array's own size, and one byte is kept for the terminator: with N = 4, "Direct"
    // becomes "Dir" and the zero goes into to[3].
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

}  // namespace

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, D3DDEVTYPE deviceType, DWORD flags,
                                       D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != D3DADAPTER_DEFAULT || !IsDeviceType(deviceType) || flags != 0 || identifier == nullptr)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<DeviceBackend> backend = MakeBackend(deviceType, nullptr);
    if (backend == nullptr) return D3DERR_NOTAVAILABLE;
    // The record is cleared before it is filled, so the fields not set below, such as SubSysId,
    // Revision and WHQLLevel, read zero.
    const AdapterIdentity identity = backend->Identity();
    *identifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(identifier->Description, identity.description);
    CopyText(identifier->Driver, identity.driver);
    CopyText(identifier->DeviceName, deviceType == D3DDEVTYPE_HAL ? "HAL" : "REF");
    identifier->DriverVersion.QuadPart = static_cast<std::int64_t>(identity.driverVersion);
    identifier->VendorId = identity.vendorId;
    identifier->DeviceId = identity.deviceId;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) {
    // Checked ahead of the other arguments so that the output can be cleared first; the refusals
    // that follow in this method then leave the caller with null.
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || !IsDeviceType(deviceType) || presentParameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (!ValidBehaviorFlags(behaviorFlags)) return D3DERR_INVALIDCALL;
    if (testhooks::ShouldFail(testhooks::Fault::CreateDevice)) return D3DERR_NOTAVAILABLE;
    // The window in the present parameters wins and the focus window is the fallback; one of them
    // has to be given.
    HWND window = presentParameters->hDeviceWindow != nullptr ? presentParameters->hDeviceWindow : focusWindow;
    if (window == nullptr) return D3DERR_INVALIDCALL;
    std::unique_ptr<DeviceBackend> backend = MakeBackend(deviceType, window);
    if (backend == nullptr) return D3DERR_NOTAVAILABLE;
    // The backend's ownership moves to the device. The parameters go by reference because Create
    // writes the ones it fills in back into the caller's structure.
    return Device::Create(*this, deviceType, std::move(backend), window, behaviorFlags, *presentParameters, device);
}

}  // namespace d3d9

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // The version has to match exactly. Null is the sole sign of failure, as there is no HRESULT
    // to return.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (testhooks::ShouldFail(testhooks::Fault::Direct3DCreate)) return nullptr;
    return new d3d9::Direct3D;
}
