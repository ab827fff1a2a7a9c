/*
 * Gives tests a Direct3D 9 device with a window of its own and takes both down again. The
 * constructor makes the window, the Direct3D object and then the device, each step needing the
 * ones before it. Multisampling is applied through Reset after creation, and Reset records the new
 * parameters only when the device accepts them.
 */
#include "tests/support/device_fixture.h"

#include "win32/win32.h"

namespace testsupport {
namespace {

constexpr const char* kClassName = "serrivue test device window";

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterTestClass() {
    // Registering the same class name twice in a process fails, so the flag turns later calls into
    // no-ops. It is set only on success, so a failed attempt is repeated by the next call.
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    registered = RegisterClassExA(&windowClass) != 0;
}

}  // namespace

HWND CreateTestWindow(int width, int height) {
    RegisterTestClass();
    return CreateWindowExA(0, kClassName, "test device", WS_OVERLAPPED, 0, 0, width, height, GetDesktopWindow(),
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

D3DPRESENT_PARAMETERS PresentParametersFor(HWND window, const DeviceOptions& options) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = options.width;
    params.BackBufferHeight = options.height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.MultiSampleType = options.samples;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    // D3DFMT_UNKNOWN as the depth format asks for a device without a depth buffer.
    params.EnableAutoDepthStencil = options.depthFormat != D3DFMT_UNKNOWN ? TRUE : FALSE;
    params.AutoDepthStencilFormat = options.depthFormat;
    return params;
}

TestDevice::TestDevice(const DeviceOptions& options) {
    window_ = CreateTestWindow(static_cast<int>(options.width), static_cast<int>(options.height));
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (window_ == nullptr || direct3D_ == nullptr) return;
    DeviceOptions creation = options;
    // The device is created without multisampling whatever the options say; the requested sample
    // count follows in the Reset below.
    creation.samples = D3DMULTISAMPLE_NONE;
    params_ = PresentParametersFor(window_, creation);
    if (FAILED(direct3D_->CreateDevice(D3DADAPTER_DEFAULT, options.type, window_,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &params_,
                                       &device_)))
        device_ = nullptr;
    // A device that refuses the sample count is released and set to null, so a test does not run
    // on one with fewer samples than it asked for.
    if (device_ != nullptr && options.samples != D3DMULTISAMPLE_NONE && FAILED(Reset(options.samples))) {
        device_->Release();
        device_ = nullptr;
    }
}

// Releases in the reverse order of creation, the window last because the device presents to it.
// The null checks cover a constructor that stopped early.
TestDevice::~TestDevice() {
    if (device_ != nullptr) device_->Release();
    if (direct3D_ != nullptr) direct3D_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
}

HRESULT TestDevice::Reset(D3DMULTISAMPLE_TYPE samples) {
    // Works on a copy, so a failed reset leaves params_ as it was. Size, formats and window carry
    // over; only the sample count changes.
    D3DPRESENT_PARAMETERS params = params_;
    params.MultiSampleType = samples;
    const HRESULT hr = device_->Reset(&params);
    if (SUCCEEDED(hr)) params_ = params;
    return hr;
}

}  // namespace testsupport
