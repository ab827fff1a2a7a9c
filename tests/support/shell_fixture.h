// A fixture for tests that drive the application shell, the device and the
// scene on the real code: fresh globals, a real window with WindowProc, the
// reference device, message boxes answered at once.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/serrivue.h"
#include "capture/capture.h"
#include "device/device.h"

// Puts every global back to the value a run starts with.
void ResetGlobals();

class ShellFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up chain, asserted to succeed.
    void StartUp();
    // A key pressed or released, sent to the window procedure as the queue would.
    LRESULT KeyDown(WPARAM key) { return SendMessageA(window, WM_KEYDOWN, key, 0); }
    LRESULT KeyUp(WPARAM key) { return SendMessageA(window, WM_KEYUP, key, 0); }
    // Takes every waiting message without dispatching; true when the quit message was among them.
    bool TakeQuit();

    HWND window = nullptr;
};
