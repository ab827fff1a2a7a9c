// Windows: creation messages, client area, direct sending, closing, icons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "win32/win32.h"
#include "win32/window_system.h"

namespace {

// Lies in the range from WM_USER up, which Windows leaves to window classes, so a system message
// sent by one of the calls under test cannot be mistaken for it.
constexpr UINT WM_USER_PING = 0x0400;
// A window procedure gets no pointer to the fixture, so the messages go to this shared list in
// order of arrival. SetUp empties it, and a test interested in later messages empties it again.
std::vector<UINT> received;

// Records before handling, so a message that DefWindowProcA sends from inside another one lands
// after its cause: WM_CLOSE first, then WM_DESTROY.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(message);
    // Default handling would answer 0, so a 42 at the sender proves that the result came from this
    // procedure.
    if (message == WM_USER_PING) return 42;
    // The default handling does real work here: it lets WM_NCCREATE succeed, destroys the window
    // on WM_CLOSE and keeps the icons of WM_SETICON.
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        received.clear();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "window test";
        // A failed assertion in SetUp skips the test body, so the tests may rely on a registered
        // class and a valid window.
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        // WS_VISIBLE is absent, so the window starts hidden. The tests of creation and ShowWindow
        // depend on that, and those of the client area on 320 x 200.
        window = CreateWindowExA(0, "window test", "title", WS_OVERLAPPED, 0, 0, 320, 200, GetDesktopWindow(),
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists. The class must go too, or the next SetUp could not register the same name.
        DestroyWindow(window);
        UnregisterClassA("window test", GetModuleHandleA(nullptr));
    }
    HWND window = nullptr;
};

TEST_F(WindowTest, CreationSendsCreateMessagesAndLeavesTheWindowHidden) {
    // Compares the whole list, so an additional message such as WM_SIZE, or another order, fails
    // as well.
    EXPECT_EQ(received, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_NE(win32::SdlWindowOf(window), nullptr);
    EXPECT_EQ(win32::SdlWindowOf(GetDesktopWindow()), nullptr);
}

TEST_F(WindowTest, ClientAreaIsTheWholeSizeWithoutWindowManager) {
    // Starts at -1 so that the expected zeros must have been written by the call.
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 200);
}

TEST_F(WindowTest, SendMessageCallsTheProcedureAndReturnsItsResult) {
    received.clear();
    EXPECT_EQ(SendMessageA(window, WM_USER_PING, 0, 0), 42);
    EXPECT_EQ(received, std::vector<UINT>{WM_USER_PING});
}

TEST_F(WindowTest, ShowWindowSendsShowMessageOnce) {
    // ShowWindow returns the earlier visibility: false for the hidden window, then true. The
    // second call changes nothing, so both together leave a single message.
    received.clear();
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_EQ(received, std::vector<UINT>{WM_SHOWWINDOW});
}

TEST_F(WindowTest, CloseDestroysTheWindow) {
    received.clear();
    // Runs through RecordingProc into DefWindowProcA, which destroys the window before
    // SendMessageA returns, so both messages are already recorded on the next line.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(received, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(win32::SdlWindowOf(window), nullptr);
    RECT rect;
    EXPECT_FALSE(GetClientRect(window, &rect));
    // The result is 0 and not 42: the procedure is no longer reached through the old handle.
    EXPECT_EQ(SendMessageA(window, WM_USER_PING, 0, 0), 0);
    // Keeps TearDown from passing on the handle of a window that is already gone.
    window = nullptr;
}

TEST_F(WindowTest, SetIconReturnsThePreviousIconOfThatSize) {
    // Comes from the test executable's own resources, so icon 101 must be linked into it.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr);
    // Each size has its own slot: the first small icon replaces none and gives 0, the second gives
    // back the first, and the big slot is still empty afterwards.
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)),
              reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
}

TEST(WindowClassTest, UnknownClassMakesNoWindowAndClassesRegisterOnce) {
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "twice";
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    EXPECT_TRUE(UnregisterClassA("twice", nullptr));
    EXPECT_FALSE(UnregisterClassA("twice", nullptr));
}

TEST_F(WindowTest, PresentPixelsShowsThePictureOneToOne) {
    std::vector<std::uint32_t> picture(320 * 200);
    // Row and column both show in the value: row 5 is 0x000005 on the left and 0xFFFFFA on the
    // right, so a shifted, flipped or scaled picture would differ.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture[y * 320 + x] = (x < 160 ? 0x000000u : 0xFFFFFFu) ^ std::uint32_t(y);
    ASSERT_TRUE(win32::PresentPixels(window, picture.data(), 320, 200, 320));
    SDL_Surface* surface = SDL_GetWindowSurface(win32::SdlWindowOf(window));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 320);
    std::vector<std::uint32_t> shown(320 * 200);
    ASSERT_EQ(SDL_ConvertPixels(320, 200, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_RGB888, shown.data(), 320 * 4),
              0);
    // The top byte of this format carries no colour and may hold anything, while it is zero in the
    // picture.
    for (auto& pixel : shown) pixel &= 0xFFFFFF;
    EXPECT_EQ(shown, picture);
}

TEST_F(WindowTest, FullscreenPresentIsCentredOneToOneAndUnscaled) {
    ShowWindow(window, SW_SHOWDEFAULT);
    ASSERT_TRUE(win32::SetFullscreen(window, true));
    SDL_Surface* surface = SDL_GetWindowSurface(win32::SdlWindowOf(window));
    ASSERT_NE(surface, nullptr);
    // A 2 x 2 checker: every pixel of it is one pixel on screen, with black around.
    const std::uint32_t picture[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    ASSERT_TRUE(win32::PresentPixels(window, picture, 2, 2, 2));
    // Fetched again because SDL invalidates a window surface when the window changes size. The
    // lambda below captures the variable by reference and reads this one.
    surface = SDL_GetWindowSurface(win32::SdlWindowOf(window));
    // On a surface 1920 wide this gives 959, so the picture takes columns 959 and 960.
    const int left = (surface->w - 2) / 2;
    const int top = (surface->h - 2) / 2;
    // Also makes left - 1 and top - 1 valid positions for the reads below.
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    auto at = [&](int x, int y) {
        std::uint32_t pixel = 0;
        SDL_ConvertPixels(1, 1, surface->format->format,
                          static_cast<unsigned char*>(surface->pixels) + y * surface->pitch +
                              x * surface->format->BytesPerPixel,
                          surface->pitch, SDL_PIXELFORMAT_RGB888, &pixel, 4);
        return pixel & 0xFFFFFF;
    };
    EXPECT_EQ(at(left, top), 0xFF0000u);
    EXPECT_EQ(at(left + 1, top), 0x00FF00u);
    EXPECT_EQ(at(left, top + 1), 0x0000FFu);
    EXPECT_EQ(at(left + 1, top + 1), 0xFFFFFFu);
    // One neighbour beyond each side: a picture scaled up would put colour into at least one of
    // them.
    EXPECT_EQ(at(left + 2, top), 0u);
    EXPECT_EQ(at(left, top + 2), 0u);
    EXPECT_EQ(at(left - 1, top), 0u);
    EXPECT_EQ(at(left, top - 1), 0u);
    // Back in windowed mode the window has its own size again.
    EXPECT_TRUE(win32::SetFullscreen(window, false));
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 200);
}

}  // namespace
