// The graphics device: the Direct3D object and the device on the window,
// created with the fall-back, and reset with the current FSAA level, depth
// format and size.
#pragma once

#include "d3d9/d3d9.h"
#include "win32/win32.h"

HRESULT CreateDevice(HWND window);
HRESULT ResetDevice(HWND window);
