// The one door to the user settings: the keys, the judge, the benchmarks and
// the tests change the settings only through ApplySettings, which writes the
// g_ settings and re-runs the part of the start-up chain that a changed
// setting affects, exactly as the key that changes it would.
#pragma once

#include "app/serrivue.h"

// The texture filters of keys Q, W and E.
enum class FilterMode { Point, Linear, Anisotropic };

// The number g_filterMode (and SetFilterStates) gives the filter: 0, 1 or 2.
int FilterModeValue(FilterMode filter);

// Every user setting, and which texture of the pair the tube shows.
struct Settings {
    D3DMULTISAMPLE_TYPE fsaaSamples = D3DMULTISAMPLE_NONE;
    FilterMode filterMode = FilterMode::Point;
    bool depth24 = true;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    bool fullscreen = false;
    bool mipmapping = true;
    bool fog = false;
    bool drawTube = true;
    int textureStage = 0;
    // The tube shows the twin with coloured mip levels (key C).
    bool colouredMips = false;
    bool animate = false;
    int animSpeed = 100;
    int sequenceLength = 25;
};

// The settings as the g_ variables hold them now.
Settings CurrentSettings();

// Whether the device is reset when the sample count and fog stay as they
// are. The digit keys reset at the count they choose whatever count was set
// before, which is also how a refused count is tried again.
enum class DeviceReset { WhenChanged, Always };

// What ApplySettings did: whether a chain ran and, when one of its steps
// failed, what ReportFailure says for that step.
struct SettingsApplied {
    bool chainRan = false;
    const char* failedStep = nullptr;
};

// Writes `wanted` into the g_ settings and runs what the keys run for the
// settings that differ from the current ones: the rebuild chain for the
// device type, the depth format or the fullscreen mode (with the cursor
// hidden in fullscreen); else the reset chain for the sample count (with the
// fall-back to no multisampling, which leaves g_fsaaSamples at 0) or the fog
// reset for fog alone; then the texture reload for mipmapping; then the
// exchange of the texture pair for the coloured mip levels. The other
// settings take effect in the next frame. Each step runs only if the one
// before succeeded. Nothing is reported and no quit message is posted: that
// is the caller's to do. Before the program has started (no device) the
// settings are only written, and StartProgram then starts from them.
SettingsApplied ApplySettings(HWND window, const Settings& wanted, DeviceReset reset = DeviceReset::WhenChanged);
