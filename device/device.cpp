// The Direct3D object and the device: creation with its fall-back, reset with
// the current settings, and the render states every frame relies on.
#include <bit>
#include <new>

#include "app/serrivue.h"
#include "device/device.h"
#include "overlay/overlay_font.h"

namespace {

// Brings up the Direct3D device in two stages that share the program's globals. CreateDevice makes
// the Direct3D object, the font and a device without multisampling; ResetDevice then rebuilds the
// back buffer with the chosen sample count and sets the render states, so it needs g_d3d and
// g_device to be valid already. Both size the back buffer first, because MakePresentParameters
// reads g_width and g_height. CreateDevice leaves g_renderBlocked set even on success, and a
// successful ResetDevice does not clear it.
constexpr DWORD kFirstAttemptFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
constexpr DWORD kFallbackFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
constexpr D3DCOLOR kFogColour = 0x00FF0000;
// With D3DFOG_EXP a pixel keeps e^(-distance * density) of its own colour: at distance 80 that is
// e^-1, about 37 percent.
constexpr float kFogDensity = 0.0125f;

// Windowed, the back buffer matches the client area; fullscreen it is 800 x 600.
void ApplyBackBufferSize(HWND window) {
    // These values also stand when GetClientRect fails.
    g_width = 800;
    g_height = 600;
    if (g_fullscreen) return;
    RECT client;
    if (GetClientRect(window, &client)) {
        g_width = client.right - client.left;
        g_height = client.bottom - client.top;
    }
}

D3DPRESENT_PARAMETERS MakePresentParameters(HWND window, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(g_width);
    parameters.BackBufferHeight = static_cast<UINT>(g_height);
    parameters.BackBufferFormat = format;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = samples;
    parameters.MultiSampleQuality = 0;
    // Direct3D 9 allows multisampling only with the discard swap effect.
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = g_fullscreen ? FALSE : TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = g_depth24 ? D3DFMT_D24X8 : D3DFMT_D16;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return parameters;
}

}  // namespace

HRESULT CreateDevice(HWND window) {
    g_renderBlocked = false;
    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_d3d == nullptr) return E_FAIL;
    g_font = new (std::nothrow) OverlayFont("Arial", 8, FontBold);

    D3DDISPLAYMODE mode;
    if (FAILED(g_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return E_FAIL;
    ApplyBackBufferSize(window);
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(window, mode.Format, D3DMULTISAMPLE_NONE);

    if (FAILED(g_d3d->CreateDevice(D3DADAPTER_DEFAULT, g_deviceType, window, kFirstAttemptFlags, &parameters,
                                   &g_device))) {
        // Cleared in the global as well as in the parameters, so that later resets, which read it
        // through MakePresentParameters, ask for the 16-bit depth format too.
        g_depth24 = false;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        if (FAILED(g_d3d->CreateDevice(D3DADAPTER_DEFAULT, g_deviceType, window, kFallbackFlags, &parameters,
                                       &g_device))) {
            g_renderBlocked = true;
            return E_FAIL;
        }
    }
    g_initialTextureMem = g_device->GetAvailableTextureMem();
    g_currentTextureMem = g_initialTextureMem;
    g_renderBlocked = true;
    return S_OK;
}

HRESULT ResetDevice(HWND window) {
    D3DDISPLAYMODE mode;
    if (FAILED(g_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return E_FAIL;
    ApplyBackBufferSize(window);
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(window, mode.Format, g_fsaaSamples);
    if (FAILED(g_device->Reset(&parameters))) {
        g_renderBlocked = true;
        return E_FAIL;
    }
    g_currentTextureMem = g_device->GetAvailableTextureMem();
    // A device that cannot report its caps keeps the last known anisotropy.
    D3DCAPS9 caps{};
    if (SUCCEEDED(g_device->GetDeviceCaps(&caps))) g_maxAnisotropy = caps.MaxAnisotropy;

    // A successful Reset puts the render states back to their defaults, fog off among them. So fog
    // needs no branch to turn it off, and the states below have to be set again after each reset.
    if (g_fog != 0) {
        g_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        g_device->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
        g_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
        // The render state takes a DWORD that holds the float's bits: 0.0125f goes in as
        // 0x3C4CCCCD, where a numeric conversion would pass 0.
        g_device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kFogDensity));
    }
    g_device->SetRenderState(D3DRS_CLIPPING, TRUE);
    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    return S_OK;
}
