// A Direct3D 9 device on a hidden window, for tests.
//
//   TestDevice device({.type = D3DDEVTYPE_REF, .width = 64, .height = 48, .samples = D3DMULTISAMPLE_4_SAMPLES});
//   ASSERT_TRUE(device.ok());
//   device->Clear(...);                       // the IDirect3DDevice9
//   device.Reset(D3DMULTISAMPLE_2_SAMPLES);   // same size and depth, other samples
//
// The device is created with behaviour flags 0x50 (hardware vertex
// processing, pure device), windowed, with an automatic depth buffer, and
// then reset to the requested sample count (creation itself is always without
// multisampling, as the program does it). Everything is released on
// destruction; the window is destroyed.
#pragma once

#include "d3d9/d3d9.h"

namespace testsupport {

struct DeviceOptions {
    D3DDEVTYPE type = D3DDEVTYPE_REF;
    UINT width = 64;
    UINT height = 48;
    D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE;
    D3DFORMAT depthFormat = D3DFMT_D24X8;  // D3DFMT_UNKNOWN: no depth buffer
};

// A hidden top-level window of the given outer size, made with the win32
// layer; null on failure. Destroy it with DestroyWindow.
HWND CreateTestWindow(int width, int height);

// Present parameters as the program fills them: one back buffer in
// D3DFMT_X8R8G8B8, discard, windowed, automatic depth buffer unless
// depthFormat is D3DFMT_UNKNOWN.
D3DPRESENT_PARAMETERS PresentParametersFor(HWND window, const DeviceOptions& options);

class TestDevice {
public:
    explicit TestDevice(const DeviceOptions& options = {});
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    bool ok() const { return device_ != nullptr; }
    IDirect3DDevice9* operator->() const { return device_; }
    IDirect3DDevice9* get() const { return device_; }
    IDirect3D9* direct3D() const { return direct3D_; }
    HWND window() const { return window_; }
    const D3DPRESENT_PARAMETERS& params() const { return params_; }
    // Resets with the same parameters but this sample count; the result of Reset.
    HRESULT Reset(D3DMULTISAMPLE_TYPE samples);

private:
    HWND window_ = nullptr;
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3DPRESENT_PARAMETERS params_{};
};

}  // namespace testsupport
