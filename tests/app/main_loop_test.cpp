// WinMain, the idle pass, ReleaseAll and the render-blocking protocol.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "overlay/overlay_font.h"
#include "serrivue_version.h"
#include "tests/support/bmp_image.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shell_fixture.h"
#include "win32/quit_signals.h"
#include "win32/window_system.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;

// Exercises the program above the level of single commands: idle passes called one at a time,
// RunMainLoop fed with SDL events or signals, and complete runs of WinMain. The idle pass moves
// g_frameCounter on by g_animSpeed while g_animate is set, and the counter becomes the phase from
// which the tube's vertices are built. Messages and geometry builds share g_renderBlocked, which
// decides whether drawing may go on. Tests that need a device call StartUp first; those of WinMain
// use their own fixture, since WinMain does its own start-up and release.
class MainLoopTest : public ShellFixture {};

TEST_F(MainLoopTest, IdlePassPhases) {
    StartUp();
    // Blending is switched on beforehand so that the check below proves the pass itself switches
    // it off.
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 0u);
    DWORD blending = TRUE;
    g_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, DWORD(FALSE));
    g_animate = true;
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 100u);
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 200u);
    // The counter is unsigned and wraps: 0xFFFFFFF0 is 16 short of 2^32, so adding 100 leaves 84.
    g_frameCounter = 0xFFFFFFF0u;
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 100u - 16u);
    g_animate = false;
    // With the animation off, a pass puts the counter back to 0 instead of holding the last phase.
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 0u);
    EXPECT_FALSE(g_renderBlocked);
}

TEST_F(MainLoopTest, TopBitCounterGivesAPositivePhase) {
    StartUp();
    g_animate = true;
    g_animSpeed = 1;
    // One step of 1 takes the counter to 0x80000000, the first value that a signed 32-bit reading
    // would make negative.
    g_frameCounter = 0x7FFFFFFFu;
    RunIdlePass();
    ASSERT_EQ(g_frameCounter, 0x80000000u);
    // The tube turned by phase 2^31 x 0.00005 (positive), not by a negative phase.
    void* data = nullptr;
    ASSERT_EQ(g_tubeVB->Lock(0, 0, &data, 0), S_OK);
    float x = static_cast<float*>(data)[0];
    g_tubeVB->Unlock();
    // The phase is about 107374, and a full turn takes 24 units of it. The float value of two pi
    // is used on purpose: at this size its difference from the double value shifts the angle by
    // about 0.0008, more than EXPECT_FLOAT_EQ tolerates. A negative phase would flip the sign of
    // x, since sine is odd.
    double theta = 2147483648.0 * 0.00005 * static_cast<double>(6.2831855f) / 24.0;
    EXPECT_FLOAT_EQ(x, static_cast<float>(1.5 * std::sin(theta)));
}

TEST_F(MainLoopTest, SequenceStartsAtPhaseZeroAndCountsDown) {
    StartUp();
    // The process id keeps test runs that happen at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("serrivue-sequence-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto previous = std::filesystem::current_path();
    // The pictures are written to the current folder, so the test moves there before the sequence
    // starts.
    std::filesystem::current_path(folder);

    g_animate = true;
    g_sequenceLength = 5;
    // An arbitrary non-zero phase, so that the 0 after the first picture can only come from the
    // sequence's own restart.
    g_frameCounter = 12345;
    KeyDown('S');
    KeyUp('S');
    ASSERT_EQ(g_picturesLeft, 5);
    unsigned phases[5];
    for (unsigned& phase : phases) {
        RunIdlePass();
        // Read after each pass, the phases are 0, 100, 200, 300 and 400: the first picture is
        // taken at 0 and each later one adds g_animSpeed.
        phase = g_frameCounter;
    }
    EXPECT_EQ(phases[0], 0u);
    EXPECT_EQ(phases[4], 400u);
    EXPECT_EQ(g_picturesLeft, 0);
    // After the sequence the animation goes on from the last picture's phase.
    RunIdlePass();
    EXPECT_EQ(g_frameCounter, 500u);

    // The old folder is restored first, so that the process does not stand in the folder removed
    // below.
    std::filesystem::current_path(previous);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.path().extension() == ".bmp";
    EXPECT_EQ(files, 5u);
    std::filesystem::remove_all(folder);
}

TEST_F(MainLoopTest, ReleaseAllTwice) {
    StartUp();
    g_renderBlocked = false;
    ReleaseAll();
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_EQ(g_d3d, nullptr);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_EQ(g_font, nullptr);
    EXPECT_EQ(g_tubeTexture, nullptr);
    EXPECT_EQ(g_spareTexture, nullptr);
    EXPECT_EQ(g_tubeVB, nullptr);
    EXPECT_EQ(g_spokesVB, nullptr);
    // Cleared again so that the second call has to set it itself, this time with all pointers
    // already null.
    g_renderBlocked = false;
    ReleaseAll();
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_EQ(g_device, nullptr);
}

TEST_F(MainLoopTest, RenderBlockingProtocol) {
    StartUp();
    EXPECT_FALSE(g_renderBlocked);  // the start-up chain ends with the geometry
    // Messages answered without the default path leave drawing blocked.
    for (UINT message : {WM_SIZE, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SIZING, WM_EXITSIZEMOVE}) {
        // Cleared before each message, so a set flag can only come from this one.
        g_renderBlocked = false;
        EXPECT_EQ(SendMessageA(window, message, 0, 0), 1);
        EXPECT_TRUE(g_renderBlocked) << message;
    }
    // WM_NULL takes the default path, which allows drawing again.
    SendMessageA(window, WM_NULL, 0, 0);
    EXPECT_FALSE(g_renderBlocked);
    // A failed geometry build keeps the flag as it was.
    g_renderBlocked = true;
    // The fault hits one lock only, so the second build below succeeds and clears the flag.
    testhooks::FailNext(Fault::LockVertexBuffer);
    EXPECT_EQ(BuildGeometry(0.0), E_FAIL);
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_EQ(BuildGeometry(0.0), S_OK);
    EXPECT_FALSE(g_renderBlocked);
}

TEST_F(MainLoopTest, KeysFromTheWindowSystemRunCommandsUntilEscape) {
    StartUp();
    auto push = [&](Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        // The event must carry the id of the test's window to be delivered to it as a key message.
        event.key.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    };
    push(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    // The key-ups matter: with the guard still set by W, both the 2 and ESC would be ignored and
    // the loop would not end.
    push(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
    push(SDL_KEYDOWN, SDLK_2, SDL_SCANCODE_2);
    push(SDL_KEYUP, SDLK_2, SDL_SCANCODE_2);
    push(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    MSG record{};
    RunMainLoop(record);
    EXPECT_EQ(record.message, WM_QUIT);
    EXPECT_EQ(record.wParam, 0u);
    EXPECT_EQ(g_filterMode, 1);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_2_SAMPLES);
    EXPECT_STREQ(g_statusLine, "2xFSAA, texture filter: linear, zb: 24X8, mipmap, REF, no fog");
}

TEST_F(MainLoopTest, CloseRequestEndsTheLoopWithZero) {
    StartUp();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
    SDL_PushEvent(&event);
    MSG record{};
    // The close request destroys the window, and its WM_DESTROY posts the quit message that ends
    // the loop.
    RunMainLoop(record);
    EXPECT_EQ(record.wParam, 0u);
    EXPECT_EQ(win32::SdlWindowOf(window), nullptr);
    // The device outlives its window until the shut-down releases it.
    ReleaseAll();
    EXPECT_EQ(g_device, nullptr);
    EXPECT_FALSE(FailureReported());
}

TEST_F(MainLoopTest, DestroyPostsQuit) {
    EXPECT_EQ(SendMessageA(window, WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(TakeQuit());
}

// SIGINT and SIGTERM end the program as ESC does: through the quit message,
// between two passes of the loop, so the picture of a sequence that was being
// saved is whole and nothing else is left behind.
class QuitSignalTest : public ShellFixture, public testing::WithParamInterface<int> {};

TEST_P(QuitSignalTest, EndsTheLoopWithZeroBetweenTwoPictures) {
    testsupport::ScratchFolder folder(true);
    StartUp();
    // Must come before the raise: the default action of either signal would end the test process.
    win32::QuitOnTerminationSignals();
    g_animate = true;
    KeyDown('S');
    KeyUp('S');
    ASSERT_EQ(g_picturesLeft, g_sequenceLength);
    RunIdlePass();
    // The signal is handled before raise returns, so the quit request is already waiting when the
    // loop starts.
    std::raise(GetParam());
    MSG record{};
    RunMainLoop(record);
    EXPECT_EQ(record.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(record.wParam, 0u);
    // Only the idle pass above saved a picture; the loop must end without starting a second one.
    EXPECT_EQ(g_picturesLeft, g_sequenceLength - 1);
    const std::string first = "pic_" + std::to_string(static_cast<int>(g_sequenceStamp)) + "_0.bmp";
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{first});
    const auto picture = testsupport::ReadBmp(folder.Path() + "/" + first);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, g_width);
    EXPECT_EQ(picture->height, g_height);
    EXPECT_FALSE(FailureReported());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

TEST(UsageTextTest, ThirtyFiveLinesEndingWithTheContact) {
    std::string text = UsageText;
    // Counting starts at 1 because the last line has no newline after it: 34 newlines make 35
    // lines.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 35);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(0, 7), "Usage:\n");
    // The title names the one home page; the contact is at its domain.
    const std::string home = SERRIVUE_HOME_PAGE;
    ASSERT_EQ(home.rfind("https://", 0), 0u) << home;
    // The scheme takes the first 8 characters. With no slash after them, the rest is a bare domain
    // that can follow the @ of the contact.
    EXPECT_EQ(home.find('/', 8), std::string::npos) << home;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "bugs@" + home.substr(8));
    EXPECT_EQ(WindowName, home + " - Serrivue");
}

class WinMainTest : public testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ForgetFailure();
        testhooks::AnswerMessageBoxes(true);
        g_deviceType = D3DDEVTYPE_REF;
    }
    void TearDown() override {
        MSG message;
        // Empties the queue, a left-over quit message included, which would otherwise end the next
        // test's loop early.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        ResetGlobals();
        ForgetFailure();
    }
};

TEST_F(WinMainTest, StartsAfterTheUsageBoxAndEndsWithZero) {
    // The quit message waits until the queue is empty: the loop ends at once.
    PostQuitMessage(0);
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 0);
    ASSERT_EQ(testhooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(testhooks::MessageBoxes()[0].text, UsageText);
    EXPECT_EQ(testhooks::MessageBoxes()[0].caption, UsageCaption);
    EXPECT_NE(testhooks::MessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(g_device, nullptr);  // released at the end
    EXPECT_EQ(g_width, 800);
    EXPECT_EQ(g_height, 600);
}

TEST_F(WinMainTest, FailedStartUpNamesTheStepAndEndsWithOne) {
    struct Case {
        Fault fault;
        const char* step;
    } cases[] = {
        {Fault::Direct3DCreate, CannotCreateDevice},
        {Fault::CreateDevice, CannotCreateDevice},
        {Fault::Reset, CannotResetDevice},
        {Fault::LoadResource, CannotLoadTextures},
        {Fault::CreateVertexBuffer, CannotBuildGeometry},
    };
    for (const Case& c : cases) {
        // Drops the previous case's fault and recorded boxes. The automatic answer has to be
        // switched on again afterwards, or the usage box would wait for a user.
        testhooks::ResetAll();
        testhooks::AnswerMessageBoxes(true);
        ForgetFailure();
        testhooks::FailAlways(c.fault, true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 1) << c.step;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("serrivue: ") + c.step + "\n");
        // Whichever step fails, WinMain must still release what the earlier steps had made.
        EXPECT_EQ(g_device, nullptr);
        EXPECT_EQ(g_d3d, nullptr);
        EXPECT_EQ(testhooks::MessageBoxes().size(), 1u);
    }
}

}  // namespace
