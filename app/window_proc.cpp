// The window procedure: the key table, whose changes of the settings go
// through ApplySettings, and the status line recomposed on the common exit path.
#include "app/settings.h"
#include "app/shell.h"
#include "capture/capture.h"

namespace {

void ShowUsage(HWND window) { MessageBoxA(window, UsageText, UsageCaption, MB_ICONERROR); }
void Capture(HWND) { StartCapture(); }

// A key's command: a change of the settings, which goes through ApplySettings
// and so runs the chain the change needs, or else an act of its own. A
// guarded command first sets the repeat guard to its key.
struct KeyCommand {
    WPARAM first;
    WPARAM last;
    bool guarded;
    void (*change)(Settings& settings, WPARAM key);
    void (*act)(HWND window) = nullptr;
    DeviceReset reset = DeviceReset::WhenChanged;
};

// B, D, M and V load the textures anew, which puts the plain one back on the tube.
constexpr KeyCommand kKeyCommands[] = {
    {VK_F1, VK_F1, false, nullptr, ShowUsage},
    {'1', '1', true, [](Settings& s, WPARAM) { s.fsaaSamples = D3DMULTISAMPLE_NONE; }, nullptr, DeviceReset::Always},
    {'2', '9', true, [](Settings& s, WPARAM key) { s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(key - '0'); },
     nullptr, DeviceReset::Always},
    {'A', 'A', true, [](Settings& s, WPARAM) { s.animate = !s.animate; }},
    {'B', 'B', true,
     [](Settings& s, WPARAM) {
         s.depth24 = !s.depth24;
         s.colouredMips = false;
     }},
    {'C', 'C', true, [](Settings& s, WPARAM) { s.colouredMips = !s.colouredMips; }},
    {'D', 'D', true,
     [](Settings& s, WPARAM) {
         s.deviceType = s.deviceType == D3DDEVTYPE_HAL ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
         s.colouredMips = false;
     }},
    {'E', 'E', true, [](Settings& s, WPARAM) { s.filterMode = FilterMode::Anisotropic; }},
    {'F', 'F', true, [](Settings& s, WPARAM) { s.fog = !s.fog; }},
    {'M', 'M', true,
     [](Settings& s, WPARAM) {
         s.mipmapping = !s.mipmapping;
         s.colouredMips = false;
     }},
    {'Q', 'Q', true, [](Settings& s, WPARAM) { s.filterMode = FilterMode::Point; }},
    {'S', 'S', true, nullptr, Capture},
    {'T', 'T', true, [](Settings& s, WPARAM) { s.textureStage = s.textureStage == 0 ? 1 : 0; }},
    {'V', 'V', true,
     [](Settings& s, WPARAM) {
         s.fullscreen = !s.fullscreen;
         s.colouredMips = false;
     }},
    {'W', 'W', true, [](Settings& s, WPARAM) { s.filterMode = FilterMode::Linear; }},
    {'Z', 'Z', true, [](Settings& s, WPARAM) { s.drawTube = !s.drawTube; }},
    {VK_LEFT, VK_LEFT, false,
     [](Settings& s, WPARAM) {
         if (s.animSpeed > 1) --s.animSpeed;
     }},
    {VK_UP, VK_UP, false, [](Settings& s, WPARAM) { s.sequenceLength += 5; }},
    {VK_RIGHT, VK_RIGHT, false, [](Settings& s, WPARAM) { ++s.animSpeed; }},
    {VK_DOWN, VK_DOWN, false,
     [](Settings& s, WPARAM) {
         if (s.sequenceLength > 5) s.sequenceLength -= 5;
     }},
};

const KeyCommand* FindCommand(WPARAM key) {
    for (const KeyCommand& command : kKeyCommands) {
        if (key >= command.first && key <= command.last) return &command;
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

    const KeyCommand* command = FindCommand(key);
    if (command == nullptr) return false;
    if (command->guarded) g_heldKey = static_cast<int>(key);
    if (command->act != nullptr) {
        command->act(window);
        return false;
    }
    Settings wanted = CurrentSettings();
    command->change(wanted, key);
    const SettingsApplied applied = ApplySettings(window, wanted, command->reset);
    if (!applied.chainRan) return false;
    if (applied.failedStep == nullptr) return true;
    ReportFailure(applied.failedStep);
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
