/*
 * Gives fuzz targets a reference device on a small window that needs no display. The window and
 * the Direct3D object are made on first use and then shared, while each device request creates a
 * new device.
 */
#include "fuzz/fuzz_window.h"

#include <cstdlib>

#include "win32/win32.h"

namespace fuzzing {

HWND Window() {
    // Runs once per process; a window that failed to open stays null and is not tried again.
    static HWND window = [] {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "fuzz";
        RegisterClassExA(&windowClass);
        return CreateWindowExA(0, "fuzz", "fuzz", WS_OVERLAPPED, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

IDirect3DDevice9* CreateReferenceDevice() {
    static IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (Window() == nullptr || direct3D == nullptr) return nullptr;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 48;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = Window();
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24X8;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &params, &device)))
        return nullptr;
    // The caller owns this reference and must release it.
    return device;
}

}  // namespace fuzzing
