// What the platform layer does when the window system fails it for good: a
// display that goes away, a window or surface that cannot be had. The
// program ends with one line naming what failed and status 1, wherever it
// waits. Not part of the Win32 API the program uses.
#pragma once

#include <string>

struct SDL_Window;

namespace win32 {

// Called once SDL's video driver runs: from then on a lost connection to the
// display ends the process as EndForWindowSystem does.
void WatchDisplayConnection();

// Ends the process when the display connection of this window (any window
// of the program) has failed; returns otherwise. Called on SDL's quit event.
void EndIfDisplayLost(SDL_Window* window);

// Writes "serrivue: " and `what` as one line to standard error and ends the
// process with status 1 at once. Callable from any thread.
[[noreturn]] void EndForWindowSystem(const std::string& what);

// Where EndForWindowSystem writes while standard error itself is silenced
// (SDL looking for a display); -1 for standard error again.
void SetFailureOutput(int fd);

// `what`, followed by SDL's own reason in brackets where SDL gave one since
// the last SDL_ClearError.
std::string WithSdlReason(const std::string& what);

}  // namespace win32
