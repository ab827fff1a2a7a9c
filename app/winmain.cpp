// The entry point: window, usage text, the start-up chain, the main loop.
#include "app/headless.h"
#include "app/shell.h"
#include "capture/capture.h"

namespace {

constexpr UINT_PTR kIconId = 101;

}  // namespace

void RunIdlePass() {
    // Read once, so that the choice of phase and the capture below follow the same answer.
    bool sequenceRuns = g_picturesLeft != 0;
    if (!sequenceRuns) {
        // With animation on and a speed of 100 the phase runs 100, 200, 300; with it off the phase
        // returns to 0.
        g_frameCounter = g_animate ? g_frameCounter + static_cast<unsigned>(g_animSpeed) : 0u;
    } else if (!g_animate || g_picturesLeft == g_sequenceLength) {
        // A sequence begins at phase 0 whatever the animation had reached, and stays there if
        // animation is off.
        g_frameCounter = 0;
    } else {
        g_frameCounter += static_cast<unsigned>(g_animSpeed);
    }
    BuildGeometry(static_cast<double>(g_frameCounter));
    RenderFrame();
    // Captured before Present, while the back buffer still holds this frame.
    if (sequenceRuns) CaptureSequencePicture();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
    // RenderFrame leaves blending on, so it is switched off for the next frame.
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void RunMainLoop(MSG& record) {
    // PeekMessageA returns true for WM_QUIT too, so this condition is what ends the loop. Idle
    // passes run only when the queue is empty.
    while (record.message != WM_QUIT) {
        if (PeekMessageA(&record, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&record);
            DispatchMessageA(&record);
        } else {
            RunIdlePass();
        }
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    HWND window = OpenProgramWindow(WindowName, WindowProc, g_width, g_height);
    if (window == nullptr) {
        // Without a window (no display) nothing could ever be shown or ended.
        ReportFailure(CannotCreateWindow);
        return 1;
    }
    SendMessageA(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(kIconId))));
    SendMessageA(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(kIconId))));
    MessageBoxA(window, UsageText, UsageCaption, MB_ICONERROR);

    if (const char* failedStep = StartProgram(window)) {
        ReportFailure(failedStep);
    } else {
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
        MSG record{};
        RunMainLoop(record);
    }

    // Reached after a failed start as well, to free whatever the chain had built.
    ReleaseAll();
    UnregisterClassA(WindowName, module);
    // Also covers a key command that failed inside the main loop.
    return FailureReported() ? 1 : 0;
}
