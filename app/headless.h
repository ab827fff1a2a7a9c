// The program without its message loop: the one way to give it its start
// values, open its device in a window that is never shown, draw a frame and
// read the frame back. WinMain, the judge, the tests and the benchmarks all
// start the program through these.
#pragma once

#include <cstdint>
#include <vector>

#include "app/serrivue.h"

// Every setting, the window size, the status line and the render guard as a
// fresh run has them (the adapter device, no multisampling, point filtering,
// ...). The graphics objects are not touched: call ReleaseAll first.
void SetStartValues();

// A window of the program's kind (CS_CLASSDC, `procedure`) with this outer
// size, registered under `windowClass` and not shown. Null, with the class
// unregistered again, when it cannot be made.
HWND OpenProgramWindow(const char* windowClass, WNDPROC procedure, int width, int height);
// Destroys the window and unregisters its class.
void CloseProgramWindow(HWND window, const char* windowClass);

// The start-up chain as WinMain runs it: CreateDevice, ResetDevice,
// LoadTextures, BuildGeometry(0.0). Null when every step succeeded, else what
// ReportFailure says for the step that failed.
const char* StartProgram(HWND window);

// RenderFrame with the current geometry, with or without the text overlay,
// and with `tubeTexture` on the tube in place of g_tubeTexture when one is
// given; the device's states stay as RenderFrame leaves them (blending on).
void DrawFrame(bool withOverlay, IDirect3DTexture9* tubeTexture = nullptr);

// The resolved back buffer, as the screenshot reads it: 0x00RRGGBB words,
// top row first. Width 0 when any step fails.
struct BackBufferPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
BackBufferPixels ReadBackBuffer(IDirect3DDevice9* device);

// Only the resolve into `copy`, a system-memory D3DFMT_X8R8G8B8 surface of the
// back buffer's size that the caller keeps: what a read-back costs the device.
HRESULT ResolveBackBuffer(IDirect3DDevice9* device, IDirect3DSurface9* copy);
