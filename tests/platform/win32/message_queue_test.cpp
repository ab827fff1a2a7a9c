// The message queue: SDL events in, Windows messages out, in Windows' order.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "win32/win32.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace {

// Feeds made-up SDL events and posted messages into the queue and checks which Windows messages
// come out and in what order. The fixture creates a real window whose procedure appends each
// message it receives to one global list, cleared before each test body. Tests push events, then
// run a peek, translate and dispatch loop that returns the messages taken from the queue. The two
// records differ: messages sent straight to the procedure appear only in the global list.
std::vector<MSG> dispatched;

// Records before passing on, because the default handling can call back into this procedure:
// WM_CLOSE destroys the window, which sends WM_DESTROY. Recording afterwards would list those two
// the wrong way round.
LRESULT CALLBACK QueueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    dispatched.push_back(MSG{window, message, wParam, lParam, 0, {}});
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = QueueProc;
        windowClass.lpszClassName = "queue test";
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, "queue test", "queue", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Throws away what creating the window left in the queue; the line after it forgets what
        // creation sent straight to the procedure. Both are needed for the exact comparisons in
        // the tests.
        Drain();
        dispatched.clear();
    }
    // Tests that destroy the window themselves set it to null first, so the old handle is not
    // destroyed twice. Unregistering the class lets the next test register the same name again.
    void TearDown() override {
        DestroyWindow(window);
        Drain();
        UnregisterClassA("queue test", nullptr);
    }
    // Removes messages without dispatching them, so nothing is added to the record through this
    // loop.
    static void Drain() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Only places the event on SDL's queue; it becomes a message at a later peek. The window ID
    // ties the event to the test window. A failed ASSERT here leaves just this helper, not the
    // calling test.
    void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Runs the loop that WinMain runs until the queue is empty.
    std::vector<UINT> Pump() {
        std::vector<UINT> taken;
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(message.message);
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (message.message == WM_QUIT) break;
        }
        return taken;
    }
    HWND window = nullptr;
};

// The key messages carry the virtual-key code 'A', while the character message carries the typed
// 'a'.
TEST_F(MessageQueueTest, KeyPressGivesKeyDownCharacterAndKeyUp) {
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    ASSERT_EQ(dispatched.size(), 3u);
    EXPECT_EQ(dispatched[0].wParam, WPARAM('A'));
    EXPECT_EQ(dispatched[1].wParam, WPARAM('a'));
    EXPECT_EQ(dispatched[2].wParam, WPARAM('A'));
}

TEST_F(MessageQueueTest, AutoRepeatGivesRepeatedKeyDowns) {
    PushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    PushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
    PushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
    PushKey(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP}));
    // Bit 30 says the key was already down, which marks the second press as a repeat. The left
    // arrow types no character, so no WM_CHAR comes between the presses.
    EXPECT_EQ(dispatched[1].lParam >> 30 & 1, 1);
}

TEST_F(MessageQueueTest, AltKeysArriveAsSystemKeys) {
    PushKey(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYDOWN}));
}

TEST_F(MessageQueueTest, CloseRequestBecomesCloseAndDestroysTheWindow) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Only WM_CLOSE passes through the queue. WM_DESTROY is sent during its default handling, so
    // it shows up in the dispatched list and not here.
    EXPECT_EQ(Pump(), std::vector<UINT>{WM_CLOSE});
    ASSERT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(dispatched[1].message, WM_DESTROY);
    EXPECT_EQ(win32::SdlWindowOf(window), nullptr);
    window = nullptr;
}

// The quit is requested first but delivered last: the posted WM_NULL overtakes it, and so does the
// key event, which was itself pushed before WM_NULL. The exit code 7 arrives in wParam, and the
// quit is delivered once.
TEST_F(MessageQueueTest, QuitComesAfterPostedAndInputMessagesBeforeEmpty) {
    PostQuitMessage(7);
    PushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);
    PostMessageA(window, WM_NULL, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_NULL);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // A peek that leaves the message keeps it first in line.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// All three events are waiting before the first is translated, yet each WM_CHAR must follow its
// own WM_KEYDOWN directly, ahead of the input already queued. Escape types a character too.
TEST_F(MessageQueueTest, CharacterOfTranslatedKeyComesBeforeLaterInput) {
    PushKey(SDL_KEYDOWN, SDLK_4, SDL_SCANCODE_4);
    PushKey(SDL_KEYUP, SDLK_4, SDL_SCANCODE_4);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR}));
}

TEST_F(MessageQueueTest, MessagesForDestroyedWindowsAreDropped) {
    PostMessageA(window, WM_NULL, 0, 0);
    DestroyWindow(window);
    // Forgets what destroying the window sent to the procedure. The message posted beforehand must
    // then not come out of the queue for the dead window.
    dispatched.clear();
    window = nullptr;
    EXPECT_EQ(Pump(), std::vector<UINT>{});
}

// What a modal box does to its owner: keys and close requests that reach the
// owner meanwhile are gone for good, and input after the box works again.
TEST_F(MessageQueueTest, InputOfADisabledWindowIsDroppedNotKept) {
    // Returns the previous state: true here, as input was enabled, and false when it is switched
    // back on below.
    EXPECT_TRUE(win32::SetInputEnabled(window, false));
    PushKey(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z);
    PushKey(SDL_KEYUP, SDLK_z, SDL_SCANCODE_Z);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(win32::SdlWindowOf(window));
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    // The box's own loop takes events off SDL's queue and hands on the rest.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) win32::QueueEvent(event);
    // This key takes the other route: it stays on SDL's queue until the pump fetches it, and must
    // be dropped there as well.
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Pump(), std::vector<UINT>{});

    EXPECT_FALSE(win32::SetInputEnabled(window, true));
    // Nothing may turn up late once input is enabled again; a queue that merely held messages back
    // would fail here.
    EXPECT_EQ(Pump(), std::vector<UINT>{});
    PushKey(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Z);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    // The window still exists, so the close request made while it was disabled had no effect.
    EXPECT_NE(win32::SdlWindowOf(window), nullptr);
}

}  // namespace
