#include "tests/support/program_fixture.h"

#include "tests/support/readback.h"
#include "tests/support/shell_fixture.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

constexpr const char* WindowClass = "serrivue program test";

// The values a run starts with, on the reference device, which is exact on every machine.
void SetStartValues() {
    ResetGlobals();
    g_deviceType = D3DDEVTYPE_REF;
    std::strcpy(g_statusLine, "0xFSAA, texture filter: point, zb: 24X8, mipmap, REF, no fog");
}

}  // namespace

Frame ReadBackFrame() {
    const Image image = ReadBackBuffer(g_device);
    EXPECT_NE(image.width, 0u) << "cannot read the back buffer back";
    return Frame{static_cast<int>(image.width), static_cast<int>(image.height), image.pixels};
}

void ProgramTest::SetUp() {
    workingFolder = std::make_unique<ScratchFolder>(true);
    temporaryFolder = std::make_unique<ScratchFolder>();
    if (const char* previous = std::getenv("TMPDIR")) {
        hadTemporaryFolder = true;
        savedTemporaryFolder = previous;
    }
    setenv("TMPDIR", temporaryFolder->Path().c_str(), 1);
    SetStartValues();
}

void ProgramTest::TearDown() {
    ReleaseAll();
    if (window != nullptr) {
        DestroyWindow(window);
        UnregisterClassA(WindowClass, GetModuleHandleA(nullptr));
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
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = programWindowProc ? WindowProc : DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = WindowClass;
    RegisterClassExA(&windowClass);
    window = CreateWindowExA(0, WindowClass, WindowClass, WS_OVERLAPPED, 0, 0, windowWidth, windowHeight,
                             GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(CreateDevice(window), S_OK);
    ASSERT_EQ(ResetDevice(window), S_OK);
    ASSERT_EQ(LoadTextures(), S_OK);
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
}

Frame ProgramTest::DrawFrame(bool withOverlay) {
    OverlayFont* font = g_font;
    if (!withOverlay) {
        g_font = nullptr;
    }
    RenderFrame();
    g_font = font;
    return ReadBackFrame();
}

}  // namespace testsupport
