// The entry point: window, usage text, the start-up chain, the main loop.
#include "app/shell.h"

namespace {

constexpr UINT_PTR kIconId = 101;

// Builds the graphics state; returns the failed step, or null.
const char* RunStartupChain(HWND window) {
    if (FAILED(CreateDevice(window))) return CannotCreateDevice;
    if (FAILED(ResetDevice(window))) return CannotResetDevice;
    if (FAILED(LoadTextures())) return CannotLoadTextures;
    if (FAILED(BuildGeometry(0.0))) return CannotBuildGeometry;
    return nullptr;
}

}  // namespace

void RunIdlePass() {
    bool sequenceRuns = g_picturesLeft != 0;
    if (!sequenceRuns) {
        g_frameCounter = g_animate ? g_frameCounter + static_cast<unsigned>(g_animSpeed) : 0u;
    } else if (!g_animate || g_picturesLeft == g_sequenceLength) {
        g_frameCounter = 0;
    } else {
        g_frameCounter += static_cast<unsigned>(g_animSpeed);
    }
    BuildGeometry(static_cast<double>(g_frameCounter));
    RenderFrame();
    if (sequenceRuns) CaptureSequencePicture();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void RunMainLoop(MSG& record) {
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
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = WindowName;
    RegisterClassExA(&windowClass);

    HWND window = CreateWindowExA(0, WindowName, WindowName, WS_OVERLAPPED, 0, 0, g_width, g_height,
                                  GetDesktopWindow(), nullptr, module, nullptr);
    if (window == nullptr) {
        // Without a window (no display) nothing could ever be shown or ended.
        ReportFailure(CannotCreateWindow);
        UnregisterClassA(WindowName, module);
        return 1;
    }
    SendMessageA(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(kIconId))));
    SendMessageA(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(kIconId))));
    MessageBoxA(window, UsageText, UsageCaption, MB_ICONERROR);

    if (const char* failedStep = RunStartupChain(window)) {
        ReportFailure(failedStep);
    } else {
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
        MSG record{};
        RunMainLoop(record);
    }

    ReleaseAll();
    UnregisterClassA(WindowName, module);
    return FailureReported() ? 1 : 0;
}
