// The program's own start-up chain on the reference device, in a window of a
// chosen size, with a scratch working directory and a scratch temporary folder.
// The window's procedure is DefWindowProcA unless a test asks for the
// program's WindowProc (to send it key presses).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/serrivue.h"
#include "tests/support/scratch_folder.h"

namespace testsupport {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
constexpr std::uint32_t Green(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
constexpr std::uint32_t Blue(std::uint32_t pixel) { return pixel & 0xFF; }

// The resolved back buffer, as the device holds it now.
Frame ReadBackFrame();

class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Window, CreateDevice, ResetDevice, LoadTextures, BuildGeometry(0.0), as
    // the program starts; fails the test when a step fails.
    void OpenProgram(int windowWidth = 800, int windowHeight = 600, bool programWindowProc = false);
    // RenderFrame and the read-back; the overlay only when asked for, so that
    // scene pictures do not depend on the font.
    Frame DrawFrame(bool withOverlay = false);

    HWND window = nullptr;
    std::unique_ptr<ScratchFolder> workingFolder;
    std::unique_ptr<ScratchFolder> temporaryFolder;

private:
    std::string savedTemporaryFolder;
    bool hadTemporaryFolder = false;
};

}  // namespace testsupport
