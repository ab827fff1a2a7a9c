/*
 * Carries the program from its start values to a finished picture without the message loop. The
 * functions pass state through the g_ globals: SetStartValues fills the settings, StartProgram
 * builds the device, textures and geometry for an open window, and DrawFrame renders from them.
 * ReadBackBuffer and ResolveBackBuffer then fetch the picture from the device they are given, both
 * by way of CopyBackBuffer, which alone deals with multisampling. The start-up must have succeeded
 * before a frame is drawn.
 */
#include "app/headless.h"

#include <cstring>

#include "app/shell.h"
#include "device/device.h"

void SetStartValues() {
    g_fsaaSamples = D3DMULTISAMPLE_NONE;
    g_filterMode = 0;
    g_depth24 = true;
    g_deviceType = D3DDEVTYPE_HAL;
    g_fullscreen = false;
    g_mipmapping = 1;
    g_fog = 0;
    g_drawTube = true;
    g_textureStage = 0;
    g_animate = false;
    g_animSpeed = 100;
    g_sequenceLength = 25;

    g_width = 800;
    g_height = 600;

    g_maxAnisotropy = 0;
    g_initialTextureMem = 0;
    g_currentTextureMem = 0;

    g_frameCounter = 0;
    g_picturesLeft = 0;
    g_sequenceStamp = 0;
    std::memset(g_fileName, 0, sizeof g_fileName);

    g_heldKey = 0;
    std::memset(g_statusLine, 0, sizeof g_statusLine);
    // The guard starts set; WindowProc clears it when a message takes its default path.
    g_renderBlocked = true;
}

HWND OpenProgramWindow(const char* windowClass, WNDPROC procedure, int width, int height) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_CLASSDC;
    description.lpfnWndProc = procedure;
    description.hInstance = module;
    description.lpszClassName = windowClass;
    RegisterClassExA(&description);
    // Without WS_VISIBLE the window stays hidden until someone calls ShowWindow, as WinMain does
    // after a successful start.
    HWND window = CreateWindowExA(0, windowClass, windowClass, WS_OVERLAPPED, 0, 0, width, height,
                                  GetDesktopWindow(), nullptr, module, nullptr);
    if (window == nullptr) UnregisterClassA(windowClass, module);
    return window;
}

void CloseProgramWindow(HWND window, const char* windowClass) {
    // The window goes first, because a class cannot be unregistered while a window of it still
    // exists.
    if (window != nullptr) DestroyWindow(window);
    UnregisterClassA(windowClass, GetModuleHandleA(nullptr));
}

// The order matters: textures and vertex buffers are made on the device, so the device steps come
// first. The chain stops at the first failure and undoes nothing; whatever was already created
// waits for ReleaseAll.
const char* StartProgram(HWND window) {
    if (FAILED(CreateDevice(window))) return CannotCreateDevice;
    if (FAILED(ResetDevice(window))) return CannotResetDevice;
    if (FAILED(LoadTextures())) return CannotLoadTextures;
    if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
    return nullptr;
}

// RenderFrame takes its font and texture from the globals, so they are swapped for the one call
// and put back afterwards. No reference is added to `tubeTexture`, so the caller must keep it
// alive during the call.
void DrawFrame(bool withOverlay, IDirect3DTexture9* tubeTexture) {
    OverlayFont* font = g_font;
    IDirect3DTexture9* texture = g_tubeTexture;
    if (!withOverlay) g_font = nullptr;
    if (tubeTexture != nullptr) g_tubeTexture = tubeTexture;
    RenderFrame();
    g_font = font;
    g_tubeTexture = texture;
}

namespace {

// Copies the back buffer into `copy` (system memory, of its size and format).
// A multisampled back buffer cannot be copied as it is: it is first resolved,
// with StretchRect, into a render target that is not multisampled.
HRESULT CopyBackBuffer(IDirect3DDevice9* device, IDirect3DSurface9* backBuffer, const D3DSURFACE_DESC& desc,
                       IDirect3DSurface9* copy) {
    if (desc.MultiSampleType == D3DMULTISAMPLE_NONE) return device->GetRenderTargetData(backBuffer, copy);
    IDirect3DSurface9* resolved = nullptr;
    HRESULT result = device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                &resolved, nullptr);
    if (FAILED(result)) return result;
    // Source and target have the same size, so the copy needs no filter.
    result = device->StretchRect(backBuffer, nullptr, resolved, nullptr, D3DTEXF_NONE);
    if (SUCCEEDED(result)) result = device->GetRenderTargetData(resolved, copy);
    // Reached whether or not the copy worked, so the temporary target is never leaked.
    resolved->Release();
    return result;
}

}  // namespace

HRESULT ResolveBackBuffer(IDirect3DDevice9* device, IDirect3DSurface9* copy) {
    IDirect3DSurface9* backBuffer = nullptr;
    // GetBackBuffer adds a reference, which the Release at the end has to balance even when
    // GetDesc or the copy fails.
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result)) return result;
    D3DSURFACE_DESC desc{};
    result = backBuffer->GetDesc(&desc);
    if (SUCCEEDED(result)) result = CopyBackBuffer(device, backBuffer, desc, copy);
    backBuffer->Release();
    return result;
}

BackBufferPixels ReadBackBuffer(IDirect3DDevice9* device) {
    BackBufferPixels image;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return image;
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* copy = nullptr;
    // `copy` is created only if GetDesc succeeded, so its Release belongs inside this block, while
    // the back buffer's stands outside.
    if (SUCCEEDED(backBuffer->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(CopyBackBuffer(device, backBuffer, desc, copy)) &&
            SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            // The size is filled in only once the copy is locked; until then the width stays 0,
            // which is how callers recognise a failure.
            image.width = static_cast<int>(desc.Width);
            image.height = static_cast<int>(desc.Height);
            image.pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
            for (UINT y = 0; y < desc.Height; ++y) {
                // Rows are Pitch bytes apart, which may be more than the pixels need, so each is
                // copied by itself. At a width of 800, row 2 starts 2 * Pitch bytes into the
                // surface but at pixels[1600], and 3200 bytes are copied.
                const auto* row =
                    static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
                std::memcpy(&image.pixels[static_cast<std::size_t>(y) * desc.Width], row, desc.Width * 4u);
            }
            // The X8 byte carries nothing, nor the A8 byte: the back buffer keeps no alpha.
            for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFFu;
            copy->UnlockRect();
        }
        copy->Release();
    }
    backBuffer->Release();
    return image;
}
