// What every benchmark program does first: one 800 x 600 window with the
// program's own window procedure, and the program started in it on the device
// and with the scene asked for.
#pragma once

#include "app/headless.h"
#include "app/shell.h"

// The window, made at the first call.
inline HWND BenchWindow() {
    static const HWND window = OpenProgramWindow("serrivue bench", WindowProc, 800, 600);
    return window;
}

struct BenchScene {
    D3DDEVTYPE device;
    int samples;  // 0 for no multisampling
    int filter;   // 0 point, 1 linear, 2 anisotropic
    bool tube;    // else the spoke fan
    int fog = 0;
};

// Lets go of whatever ran before and starts the program, windowed, with the
// scene's settings (the other settings stay as they are): the device, its
// textures and the geometry at phase 0. False when one of them failed.
inline bool StartScene(const BenchScene& scene) {
    const HWND window = BenchWindow();
    ReleaseAll();
    g_deviceType = scene.device;
    g_fullscreen = false;
    g_fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(scene.samples);
    g_filterMode = scene.filter;
    g_drawTube = scene.tube;
    g_fog = scene.fog;
    return window != nullptr && StartProgram(window) == nullptr;
}
