#include "win32/stall_guard.h"

#include <chrono>

#include "win32/display_connection.h"

namespace win32 {

namespace {

// Far beyond any answer a working display gives, loaded machines included;
// short enough that nobody takes the program for one still starting.
constexpr std::chrono::seconds kLongestWait{10};

}  // namespace

StallGuard::StallGuard(std::string what)
    : watcher_([this, what = std::move(what)] {
          std::unique_lock lock(mutex_);
          if (!returned_.wait_for(lock, kLongestWait, [this] { return done_; })) EndForWindowSystem(what);
      }) {}

StallGuard::~StallGuard() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    returned_.notify_one();
    watcher_.join();
}

}  // namespace win32
