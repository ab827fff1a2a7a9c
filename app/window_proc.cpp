// The window procedure: key commands, the chains they re-run, and the status
// line recomposed on the common exit path.
#include "app/shell.h"

namespace {

// What follows a key's change of the settings.
enum class Then {
    DefaultPath,
    RebuildChain,
    ResetChain,
    ResetChainWithFallback,
    FogReset,
    TextureReload,
};

// Runs a key's command; false when the key has none.
bool RunCommand(HWND window, WPARAM key, Then& then) {
    then = Then::DefaultPath;
    if (key < VK_LEFT || key > VK_F1) return false;

    // Keys that repeat while held.
    switch (key) {
    case VK_F1:
        MessageBoxA(window, UsageText, UsageCaption, MB_ICONERROR);
        return true;
    case VK_LEFT:
        if (g_animSpeed > 1) --g_animSpeed;
        return true;
    case VK_UP:
        g_sequenceLength += 5;
        return true;
    case VK_RIGHT:
        ++g_animSpeed;
        return true;
    case VK_DOWN:
        if (g_sequenceLength > 5) g_sequenceLength -= 5;
        return true;
    default:
        break;
    }

    // Keys that run once per press: the guard holds them until a key goes up.
    bool guarded = (key >= '1' && key <= '9') || key == 'A' || key == 'B' || key == 'C' || key == 'D' ||
                   key == 'E' || key == 'F' || key == 'M' || key == 'Q' || key == 'S' || key == 'T' ||
                   key == 'V' || key == 'W' || key == 'Z';
    if (!guarded) return false;
    g_heldKey = static_cast<int>(key);

    if (key == '1') {
        g_fsaaSamples = D3DMULTISAMPLE_NONE;
        then = Then::ResetChain;
        return true;
    }
    if (key >= '2' && key <= '9') {
        g_fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(key - '0');
        then = Then::ResetChainWithFallback;
        return true;
    }
    switch (key) {
    case 'A':
        g_animate = !g_animate;
        break;
    case 'B':
        g_depth24 = !g_depth24;
        then = Then::RebuildChain;
        break;
    case 'C': {
        IDirect3DTexture9* plain = g_tubeTexture;
        g_tubeTexture = g_spareTexture;
        g_spareTexture = plain;
        break;
    }
    case 'D':
        g_deviceType = g_deviceType == D3DDEVTYPE_HAL ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
        then = Then::RebuildChain;
        break;
    case 'E':
        g_filterMode = 2;
        break;
    case 'F':
        g_fog = g_fog == 0 ? 1 : 0;
        then = Then::FogReset;
        break;
    case 'M':
        g_mipmapping = g_mipmapping == 0 ? 1 : 0;
        then = Then::TextureReload;
        break;
    case 'Q':
        g_filterMode = 0;
        break;
    case 'S':
        StartCapture();
        break;
    case 'T':
        g_textureStage = g_textureStage == 0 ? 1 : 0;
        break;
    case 'V':
        g_fullscreen = !g_fullscreen;
        ShowCursor(g_fullscreen ? FALSE : TRUE);
        then = Then::RebuildChain;
        break;
    case 'W':
        g_filterMode = 1;
        break;
    case 'Z':
        g_drawTube = !g_drawTube;
        break;
    }
    return true;
}

// A reset at the chosen sample count; where the device refuses the count it
// goes on without multisampling (which also clears the guard). False only when
// that second reset fails too.
bool ResetWithFallback(HWND window) {
    if (SUCCEEDED(ResetDevice(window))) return true;
    if (g_fsaaSamples == D3DMULTISAMPLE_NONE) return false;
    g_heldKey = 0;
    g_fsaaSamples = D3DMULTISAMPLE_NONE;
    return SUCCEEDED(ResetDevice(window));
}

// Runs a chain step by step; returns the failed step, or null when all succeeded.
const char* RunChain(HWND window, Then chain) {
    switch (chain) {
    case Then::RebuildChain:
        ReleaseAll();
        if (FAILED(CreateDevice(window))) return CannotCreateDevice;
        // The new device (another type, depth format or mode) may refuse the
        // sample count that the old one took.
        if (!ResetWithFallback(window)) return CannotResetDevice;
        if (FAILED(LoadTextures())) return CannotLoadTextures;
        if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
        return nullptr;
    case Then::ResetChain:
        g_renderBlocked = true;
        if (FAILED(ResetDevice(window))) return CannotResetDevice;
        if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
        return nullptr;
    case Then::ResetChainWithFallback:
        g_renderBlocked = true;
        if (!ResetWithFallback(window)) return CannotResetDevice;
        if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
        return nullptr;
    case Then::FogReset:
        g_renderBlocked = true;
        if (FAILED(ResetDevice(window))) return CannotResetDevice;
        return nullptr;
    case Then::TextureReload:
        g_renderBlocked = true;
        if (FAILED(LoadTextures())) return CannotLoadTextures;
        return nullptr;
    case Then::DefaultPath:
        return nullptr;
    }
    return nullptr;
}

// True when the key ran a chain that succeeded; the message then ends there.
bool HandleKeyPress(HWND window, WPARAM key) {
    if (g_heldKey != 0) return false;
    if (key == VK_ESCAPE) PostQuitMessage(0);
    if (g_picturesLeft != 0) return false;
    // After a failed chain the quit message is on its way and the graphics
    // objects may be gone, while the queue still hands out keys pressed before
    // it: none of them may run a command (a second chain would report a second
    // failure, or a successful one would hide the first).
    if (FailureReported() || g_device == nullptr) return false;

    Then then;
    if (!RunCommand(window, key, then) || then == Then::DefaultPath) return false;
    const char* failedStep = RunChain(window, then);
    if (failedStep == nullptr) return true;
    ReportFailure(failedStep);
    PostQuitMessage(0);
    return false;
}

LRESULT DefaultPath(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ComposeStatusLine();
    g_renderBlocked = false;
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_renderBlocked = true;
    switch (message) {
    case WM_SIZE:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SIZING:
    case WM_EXITSIZEMOVE:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYUP:
        g_heldKey = 0;
        break;
    case WM_KEYDOWN:
        if (HandleKeyPress(window, wParam)) {
            g_renderBlocked = false;
            return 1;
        }
        break;
    default:
        break;
    }
    return DefaultPath(window, message, wParam, lParam);
}
