// The connection to the display, and what happens when it is lost: one line
// on standard error and status 1. Nothing can be shown or read from the
// keyboard any more, so nothing could ever end the program otherwise.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/display_connection.h"

namespace {

std::atomic<int> failureOutput{-1};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib ends the process after this handler returns, with several lines of
// its own; the handler ends it first, with one.
int OnLostXConnection(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    win32::EndForWindowSystem(std::string("the connection to the X display ") + (name != nullptr ? name : "") +
                             " was lost");
}
#endif

// wl_display_get_error, from the Wayland client library SDL has loaded: the
// program itself does not link it.
using WaylandGetErrorFn = int (*)(void* display);

bool WaylandConnectionBroken(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return false;
    auto getError = reinterpret_cast<WaylandGetErrorFn>(dlsym(library, "wl_display_get_error"));
    const bool broken = getError != nullptr && getError(info.info.wl.display) != 0;
    dlclose(library);
    return broken;
}

}  // namespace

namespace win32 {

void WatchDisplayConnection() {
    // The program's only window never asks to close the display; SDL's quit
    // event then means that the connection failed.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnLostXConnection);
#endif
}

void EndIfDisplayLost(SDL_Window* window) {
    if (WaylandConnectionBroken(window)) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        EndForWindowSystem(std::string("the connection to the Wayland display ") +
                          (name != nullptr && *name != '\0' ? name : "wayland-0") + " was lost");
    }
}

std::string WithSdlReason(const std::string& what) {
    const char* reason = SDL_GetError();
    return reason != nullptr && *reason != '\0' ? what + " (" + reason + ")" : what;
}

void SetFailureOutput(int fd) { failureOutput.store(fd); }

void EndForWindowSystem(const std::string& what) {
    std::fflush(stderr);
    const int fd = failureOutput.load();
    dprintf(fd >= 0 ? fd : STDERR_FILENO, "serrivue: %s\n", what.c_str());
    // No exit handlers: the GL driver's would talk to the window system again.
    _exit(1);
}

}  // namespace win32
