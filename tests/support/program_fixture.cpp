/*
 * Runs the program's start-up for each test on globals set back to their start values, with one
 * scratch folder as working directory and another behind TMPDIR. SetUp prepares only folders and
 * globals, so a test calls OpenProgram before DrawFrame, which draws and then reads the global
 * device's back buffer. TearDown releases the program's objects before the window and removes the
 * folders last.
 */
#include "tests/support/program_fixture.h"

#include <cstdlib>

#include "app/headless.h"
#include "app/shell.h"

namespace testsupport {

namespace {

constexpr const char* WindowClass = "serrivue program test";

// The values a run starts with, on the reference device, which is exact on
// every machine, and the status line the first message composes.
void StartOnTheReferenceDevice() {
    ReleaseAll();
    SetStartValues();
    g_deviceType = D3DDEVTYPE_REF;
    ComposeStatusLine();
}

}  // namespace

Frame ReadBackFrame() {
    BackBufferPixels image = ReadBackBuffer(g_device);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_NE(image.width, 0) << "cannot read the back buffer back";
    return Frame{image.width, image.height, std::move(image.pixels)};
}

void ProgramTest::SetUp() {
    workingFolder = std::make_unique<ScratchFolder>(true);
    temporaryFolder = std::make_unique<ScratchFolder>();
    // Copied into a string because setenv may invalidate the pointer from getenv.
    if (const char* previous = std::getenv("TMPDIR")) {
        hadTemporaryFolder = true;
        savedTemporaryFolder = previous;
    }
    setenv("TMPDIR", temporaryFolder->Path().c_str(), 1);
    StartOnTheReferenceDevice();
}

void ProgramTest::TearDown() {
    ReleaseAll();
    if (window != nullptr) {
        CloseProgramWindow(window, WindowClass);
        window = nullptr;
    }
    if (hadTemporaryFolder) {
        setenv("TMPDIR", savedTemporaryFolder.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    temporaryFolder.reset();
    workingFolder.reset();
}

void ProgramTest::OpenProgram(int windowWidth, int windowHeight, bool programWindowProc) {
    window = OpenProgramWindow(WindowClass, programWindowProc ? WindowProc : DefWindowProcA, windowWidth,
                               windowHeight);
    ASSERT_NE(window, nullptr);
    // A failed ASSERT leaves only this function; the calling test runs on.
    const char* failedStep = StartProgram(window);
    ASSERT_EQ(failedStep, nullptr) << failedStep;
}

Frame ProgramTest::DrawFrame(bool withOverlay) {
    ::DrawFrame(withOverlay);
    return ReadBackFrame();
}

}  // namespace testsupport
