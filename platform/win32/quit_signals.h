// Termination signals (SIGINT, SIGTERM) as the quit message: the process ends
// through the program's own loop, so a file being written is finished first.
// Not part of the Win32 API the program uses; the process entry turns it on.
#pragma once

namespace win32 {

// From now on SIGINT and SIGTERM post the quit message (exit code 0), which
// PeekMessageA hands out as it hands out one from PostQuitMessage. A second
// signal ends the process at once, for a program that no longer takes messages.
void QuitOnTerminationSignals();

// True while a termination signal waits to become the quit message: a modal
// loop (the message box) ends on it and leaves it for PeekMessageA.
bool QuitSignalPending();

}  // namespace win32
