// A guard around a window-system call that can wait for an answer without
// end: the display connects but never answers, the compositor never maps a
// window. When the call has not returned in time the process ends with one
// line (EndForWindowSystem). Not part of the Win32 API the program uses.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace win32 {

class StallGuard {
public:
    // Ends the process with "serrivue: <what>" unless destroyed within the
    // time a display answers in even under load.
    explicit StallGuard(std::string what);
    ~StallGuard();
    StallGuard(const StallGuard&) = delete;
    StallGuard& operator=(const StallGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace win32
