// What every benchmark program does first: one 800 x 600 window with the
// program's own window procedure, and the program started in it on the device
// and with the scene asked for.
#pragma once

#include "app/headless.h"
#include "app/settings.h"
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

// The filters by the number a benchmark's argument gives them.
constexpr FilterMode kBenchFilters[] = {FilterMode::Point, FilterMode::Linear, FilterMode::Anisotropic};

// The current settings with the scene's, windowed.
inline Settings SceneSettings(const BenchScene& scene) {
    Settings settings = CurrentSettings();
    settings.deviceType = scene.device;
    settings.fullscreen = false;
    settings.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(scene.samples);
    settings.filterMode = kBenchFilters[scene.filter];
    settings.drawTube = scene.tube;
    settings.fog = scene.fog != 0;
    return settings;
}

// Lets go of whatever ran before and starts the program with `settings`: the
// device, its textures and the geometry at phase 0. False when one of them failed.
inline bool StartScene(const Settings& settings) {
    const HWND window = BenchWindow();
    ReleaseAll();
    ApplySettings(window, settings);
    return window != nullptr && StartProgram(window) == nullptr;
}

// The same with the scene's settings (the other settings stay as they are).
inline bool StartScene(const BenchScene& scene) { return StartScene(SceneSettings(scene)); }
