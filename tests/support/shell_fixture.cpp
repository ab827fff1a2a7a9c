#include "tests/support/shell_fixture.h"

#include <cstring>

#include "app/shell.h"
#include "testhooks/testhooks.h"

void ResetGlobals() {
    ReleaseAll();
    g_fsaaSamples = D3DMULTISAMPLE_NONE;
    g_filterMode = 0;
    g_depth24 = true;
    g_deviceType = D3DDEVTYPE_HAL;
    g_fullscreen = false;
    g_mipmapping = 1;
    g_fog = 0;
    g_drawTube = true;
    g_textureStage = 0;
    g_animate = false;
    g_animSpeed = 100;
    g_sequenceLength = 25;
    g_width = 800;
    g_height = 600;
    g_maxAnisotropy = 0;
    g_initialTextureMem = 0;
    g_currentTextureMem = 0;
    g_frameCounter = 0;
    g_picturesLeft = 0;
    g_sequenceStamp = 0;
    std::memset(g_fileName, 0, sizeof g_fileName);
    g_heldKey = 0;
    std::memset(g_statusLine, 0, sizeof g_statusLine);
    g_renderBlocked = true;
}

void ShellFixture::SetUp() {
    ResetGlobals();
    ForgetFailure();
    testhooks::AnswerMessageBoxes(true);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "shell fixture";
    RegisterClassExA(&windowClass);
    window = CreateWindowExA(0, "shell fixture", "shell fixture", WS_OVERLAPPED, 0, 0, g_width, g_height,
                             GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The reference device is exact on every machine.
    g_deviceType = D3DDEVTYPE_REF;
    TakeQuit();
}

void ShellFixture::TearDown() {
    ReleaseAll();
    DestroyWindow(window);
    TakeQuit();
    ResetGlobals();
    ForgetFailure();
}

void ShellFixture::StartUp() {
    ASSERT_EQ(CreateDevice(window), S_OK);
    ASSERT_EQ(ResetDevice(window), S_OK);
    ASSERT_EQ(LoadTextures(), S_OK);
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
}

bool ShellFixture::TakeQuit() {
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) quit = true;
    }
    return quit;
}
