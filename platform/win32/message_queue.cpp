// The thread's message queue. Messages come out in Windows' order: posted
// messages first, then input turned from SDL events, and a pending quit
// message only once both are empty.
#include <SDL.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <optional>

#include "win32/quit_signals.h"

#include "win32/display_connection.h"
#include "win32/keyboard.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

namespace {

std::deque<MSG> postedMessages;
std::deque<MSG> inputMessages;
std::optional<int> pendingQuit;
// The modifier keys as they were for the key message handed out last; the
// character that TranslateMessage makes depends on them.
Uint16 lastKeyModifiers = 0;
// Modifier state of each input message, parallel to inputMessages.
std::deque<Uint16> inputModifiers;

// Set by the signal handler, which may do nothing else safely; the queue turns
// it into the quit message.
std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnTerminationSignal(int) { quitSignalled.store(true); }

HWND WindowOfSdlId(Uint32 id) {
    SDL_Window* sdlWindow = SDL_GetWindowFromID(id);
    if (sdlWindow == nullptr) return nullptr;
    return static_cast<HWND>(SDL_GetWindowData(sdlWindow, win32::kWindowDataName));
}

// The window that takes input from this SDL window, or null while a modal box
// has disabled it: its input is dropped then, not kept for later.
HWND InputWindowOfSdlId(Uint32 id) {
    HWND window = WindowOfSdlId(id);
    return window != nullptr && window->inputEnabled ? window : nullptr;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}};
}

void AddInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint16 modifiers) {
    inputMessages.push_back(MakeMessage(window, message, wParam, lParam));
    inputModifiers.push_back(modifiers);
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND window = InputWindowOfSdlId(event.key.windowID);
        bool pressed = event.type == SDL_KEYDOWN;
        WPARAM virtualKey = win32::VirtualKeyOf(event.key.keysym);
        if (window == nullptr || virtualKey == 0) return;
        AddInput(window, win32::KeyMessageOf(event.key.keysym, pressed), virtualKey,
                 win32::KeyParameterOf(event.key.keysym, pressed, event.key.repeat != 0), event.key.keysym.mod);
        return;
    }
    case SDL_QUIT:
        win32::EndIfDisplayLost(win32::AnyLiveSdlWindow());
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            HWND window = InputWindowOfSdlId(event.window.windowID);
            if (window != nullptr) AddInput(window, WM_CLOSE, 0, 0, 0);
        }
        return;
    default:
        return;
    }
}

void DrainSdlEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) TranslateEvent(event);
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && message.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message.message >= filterMin && message.message <= filterMax;
}

// Messages for windows that no longer exist are dropped, as Windows does.
void DropDeadWindows(std::deque<MSG>& queue, std::deque<Uint16>* modifiers) {
    for (std::size_t i = 0; i < queue.size();) {
        if (queue[i].hwnd != nullptr && !win32::IsLiveWindow(queue[i].hwnd)) {
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            if (modifiers != nullptr) modifiers->erase(modifiers->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

namespace win32 {

void QueueEvent(const SDL_Event& event) { TranslateEvent(event); }

}  // namespace win32

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr) return FALSE;
    DrainSdlEvents();
    DropDeadWindows(postedMessages, nullptr);
    DropDeadWindows(inputMessages, &inputModifiers);
    bool remove = (removeFlags & PM_REMOVE) != 0;

    for (std::size_t i = 0; i < postedMessages.size(); ++i) {
        if (!Matches(postedMessages[i], window, filterMin, filterMax)) continue;
        *message = postedMessages[i];
        if (remove) postedMessages.erase(postedMessages.begin() + static_cast<std::ptrdiff_t>(i));
        return TRUE;
    }
    for (std::size_t i = 0; i < inputMessages.size(); ++i) {
        if (!Matches(inputMessages[i], window, filterMin, filterMax)) continue;
        *message = inputMessages[i];
        lastKeyModifiers = inputModifiers[i];
        if (remove) {
            inputMessages.erase(inputMessages.begin() + static_cast<std::ptrdiff_t>(i));
            inputModifiers.erase(inputModifiers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return TRUE;
    }
    if (quitSignalled.exchange(false)) pendingQuit = 0;
    bool quitWanted = filterMin == 0 && filterMax == 0 ? true : WM_QUIT >= filterMin && WM_QUIT <= filterMax;
    if (pendingQuit && quitWanted) {
        *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(*pendingQuit), 0);
        if (remove) pendingQuit.reset();
        return TRUE;
    }
    return FALSE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !win32::IsLiveWindow(window)) return FALSE;
    postedMessages.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    // Alt-typed characters are system characters on Windows.
    Uint16 modifiers = lastKeyModifiers & ~KMOD_ALT;
    char character = win32::CharacterOf(message->wParam, modifiers);
    if (character == 0) return FALSE;
    UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostMessageA(message->hwnd, charMessage, static_cast<unsigned char>(character), message->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || !win32::IsLiveWindow(message->hwnd)) return 0;
    return message->hwnd->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) { pendingQuit = exitCode; }

namespace win32 {

void QuitOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a file being written when the signal comes is
    // written whole. Reset to the default: a second signal ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalPending() { return quitSignalled.load(); }

}  // namespace win32
