#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/display_connection.h"
#include "win32/stall_guard.h"
#include "win32/window_registry.h"

namespace {

// SDL falls back to its offscreen driver when no display can be opened. A
// window nobody can see or close is no window: only a driver asked for by
// name (the tests ask for offscreen) counts.
bool IsHeadlessFallback() {
    if (!win32::IsHeadlessDriver()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return driver == nullptr || requested == nullptr || std::strstr(requested, driver) == nullptr;
}

// SDL tries each of its video drivers in turn, and a driver's own library may
// say on standard error why it found no display (the Wayland client library
// does). A start that fails is reported by the program in one line of its
// own, so standard error goes to /dev/null while SDL looks for a display.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet < 0) return;
        saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved >= 0 && dup2(quiet, STDERR_FILENO) < 0) {
            close(saved);
            saved = -1;
        }
        close(quiet);
        win32::SetFailureOutput(saved);
    }
    ~QuietStandardError() {
        win32::SetFailureOutput(-1);
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// The display SDL is about to open, as the user would name it.
std::string DisplayName() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    const bool waylandOnly = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    const bool xOnly = driver != nullptr && std::strcmp(driver, "x11") == 0;
    std::string name;
    if (!xOnly && wayland != nullptr && *wayland != '\0') name = std::string("the Wayland display ") + wayland;
    if (!waylandOnly && x != nullptr && *x != '\0')
        name += (name.empty() ? "the X display " : " or the X display ") + std::string(x);
    return name.empty() ? "the display" : name;
}

bool StartVideo() {
    win32::StallGuard guard(DisplayName() + " does not answer");
    QuietStandardError quiet;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

namespace win32 {

bool IsHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // Ctrl+C must end the process as it does for any console program; SDL
    // would otherwise turn it into an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The tool is for judging pixels: leave the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Pictures reach the window through SDL's own window surface; a renderer
    // behind it would compete with the adapter device's GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // On Wayland compositors that draw no window frames themselves, SDL 2.26
    // would draw them with libdecor, whose configure callback into SDL
    // crashes once the window has had a GL context and then gets a renderer
    // (key D from the adapter device to the reference device). The window
    // goes without a frame there instead; the environment can still ask for
    // libdecor.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    if (!StartVideo()) return false;
    WatchDisplayConnection();
    if (IsHeadlessFallback()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Wayland has no window surface of its own: there SDL's surface is a GL
    // texture drawn 1:1 into the window, the only path every compositor shows.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    return true;
}

}  // namespace win32
