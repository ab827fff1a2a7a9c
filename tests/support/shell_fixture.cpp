/*
 * Brings globals, recorded failure and message queue to a known state both before and after each
 * test. The device starts only when a test calls StartUp, which needs the window made in SetUp.
 */
#include "tests/support/shell_fixture.h"

#include "app/headless.h"
#include "app/shell.h"
#include "testhooks/testhooks.h"

namespace {

constexpr const char* kWindowClass = "shell fixture";

}  // namespace

void ResetGlobals() {
    ReleaseAll();
    SetStartValues();
}

void ShellFixture::SetUp() {
    ResetGlobals();
    ForgetFailure();
    testhooks::AnswerMessageBoxes(true);
    window = OpenProgramWindow(kWindowClass, WindowProc, g_width, g_height);
    ASSERT_NE(window, nullptr);
    // The reference device is exact on every machine.
    g_deviceType = D3DDEVTYPE_REF;
    TakeQuit();
}

void ShellFixture::TearDown() {
    // The program's objects go before their window; the queue is drained afterwards, since
    // destroying a window may post messages.
    ReleaseAll();
    DestroyWindow(window);
    TakeQuit();
    ResetGlobals();
    ForgetFailure();
}

void ShellFixture::StartUp() {
    const char* failedStep = StartProgram(window);
    ASSERT_EQ(failedStep, nullptr) << failedStep;
}

bool ShellFixture::TakeQuit() {
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) quit = true;
    }
    return quit;
}
