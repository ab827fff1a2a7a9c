#include "app/settings.h"

#include <utility>

#include "app/shell.h"
#include "device/device.h"

namespace {

FilterMode FilterModeOf(int value) {
    switch (value) {
    case 1:
        return FilterMode::Linear;
    case 2:
        return FilterMode::Anisotropic;
    default:
        return FilterMode::Point;
    }
}

void WriteSettings(const Settings& wanted) {
    g_fsaaSamples = wanted.fsaaSamples;
    g_filterMode = FilterModeValue(wanted.filterMode);
    g_depth24 = wanted.depth24;
    g_deviceType = wanted.deviceType;
    g_fullscreen = wanted.fullscreen;
    g_mipmapping = wanted.mipmapping ? 1 : 0;
    g_fog = wanted.fog ? 1 : 0;
    g_drawTube = wanted.drawTube;
    g_textureStage = wanted.textureStage;
    g_animate = wanted.animate;
    g_animSpeed = wanted.animSpeed;
    g_sequenceLength = wanted.sequenceLength;
}

// A reset at the chosen sample count; where the device refuses the count it
// goes on without multisampling (which also clears the guard). False only when
// that second reset fails too, or at once when no multisampling was refused.
bool ResetWithFallback(HWND window) {
    if (SUCCEEDED(ResetDevice(window))) return true;
    if (g_fsaaSamples == D3DMULTISAMPLE_NONE) return false;
    g_heldKey = 0;
    g_fsaaSamples = D3DMULTISAMPLE_NONE;
    return SUCCEEDED(ResetDevice(window));
}

const char* RunRebuildChain(HWND window) {
    ReleaseAll();
    if (FAILED(CreateDevice(window))) return CannotCreateDevice;
    // The new device (another type, depth format or mode) may refuse the
    // sample count that the old one took.
    if (!ResetWithFallback(window)) return CannotResetDevice;
    if (FAILED(LoadTextures())) return CannotLoadTextures;
    if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
    return nullptr;
}

// Key 1 resets without a fall-back, keys 2 to 9 with one; with no
// multisampling asked the two are the same.
const char* RunResetChain(HWND window) {
    g_renderBlocked = true;
    if (!ResetWithFallback(window)) return CannotResetDevice;
    if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
    return nullptr;
}

const char* RunFogReset(HWND window) {
    g_renderBlocked = true;
    if (FAILED(ResetDevice(window))) return CannotResetDevice;
    return nullptr;
}

const char* RunTextureReload() {
    g_renderBlocked = true;
    if (FAILED(LoadTextures())) return CannotLoadTextures;
    return nullptr;
}

}  // namespace

int FilterModeValue(FilterMode filter) {
    switch (filter) {
    case FilterMode::Point:
        return 0;
    case FilterMode::Linear:
        return 1;
    case FilterMode::Anisotropic:
        return 2;
    }
    return 0;
}

Settings CurrentSettings() {
    Settings settings;
    settings.fsaaSamples = g_fsaaSamples;
    settings.filterMode = FilterModeOf(g_filterMode);
    settings.depth24 = g_depth24;
    settings.deviceType = g_deviceType;
    settings.fullscreen = g_fullscreen;
    settings.mipmapping = g_mipmapping != 0;
    settings.fog = g_fog != 0;
    settings.drawTube = g_drawTube;
    settings.textureStage = g_textureStage;
    settings.colouredMips = g_colouredMipsShown;
    settings.animate = g_animate;
    settings.animSpeed = g_animSpeed;
    settings.sequenceLength = g_sequenceLength;
    return settings;
}

SettingsApplied ApplySettings(HWND window, const Settings& wanted, DeviceReset reset) {
    const Settings current = CurrentSettings();
    WriteSettings(wanted);
    SettingsApplied applied;
    if (g_device == nullptr) return applied;

    const bool rebuild = wanted.deviceType != current.deviceType || wanted.depth24 != current.depth24 ||
                         wanted.fullscreen != current.fullscreen;
    const bool resetAtSamples = reset == DeviceReset::Always || wanted.fsaaSamples != current.fsaaSamples;
    if (rebuild) {
        if (wanted.fullscreen != current.fullscreen) ShowCursor(wanted.fullscreen ? FALSE : TRUE);
        applied.chainRan = true;
        applied.failedStep = RunRebuildChain(window);
    } else {
        if (resetAtSamples) {
            applied.chainRan = true;
            applied.failedStep = RunResetChain(window);
        } else if (wanted.fog != current.fog) {
            applied.chainRan = true;
            applied.failedStep = RunFogReset(window);
        }
        if (applied.failedStep == nullptr && wanted.mipmapping != current.mipmapping) {
            applied.chainRan = true;
            applied.failedStep = RunTextureReload();
        }
    }
    if (applied.failedStep == nullptr && wanted.colouredMips != g_colouredMipsShown) {
        // Key C: the two textures change places.
        std::swap(g_tubeTexture, g_spareTexture);
        g_colouredMipsShown = !g_colouredMipsShown;
    }
    return applied;
}
