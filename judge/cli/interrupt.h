// What a run leaves behind when SIGINT or SIGTERM ends it: nothing. The
// handler removes the file being written, the folder being built and its
// lock, and ends the process with 128 + the signal (130, 143).
#pragma once

namespace judge {

// Installs the handler for SIGINT and SIGTERM; once, before any file is written.
void RemoveDebrisOnInterrupt();

// The folder under construction (flat: files only) and its lock file, removed
// by the handler; empty strings (or Forget) when there is none.
void SetInterruptDebris(const char* folder, const char* lockFile);
void ForgetInterruptDebris();

}  // namespace judge
