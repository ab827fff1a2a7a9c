#include "d3d9/hal/gl_call_timing.h"

namespace d3d9::hal {
namespace {

bool timed = false;
thread_local GlCallTime thisThread;

// Adds the time from its making to its end to this thread's figure. The
// steady clock is read in user space (a few tens of nanoseconds), where the
// thread's CPU clock is a system call costing a microsecond or more, which
// would distort a frame of a few hundred calls.
class CallTimer {
public:
    CallTimer() : start_(std::chrono::steady_clock::now()) {}
    ~CallTimer() {
        thisThread.inside += std::chrono::steady_clock::now() - start_;
        ++thisThread.calls;
    }
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
};

// One wrapper per entry: Entry holds the driver's function for that name.
template <typename Entry, typename Function>
struct Timed;

template <typename Entry, typename Result, typename... Arguments>
struct Timed<Entry, Result (*)(Arguments...)> {
    static Result Call(Arguments... arguments) {
        CallTimer timer;
        return Entry::driver(arguments...);
    }
};

// The newest table's driver function replaces an older one: every live
// context holds a reference on the one GL library SDL loaded, so live tables
// agree, and a table that differs belongs to a library already unloaded.
template <typename Function, typename Entry>
void Wrap(Function& entry) {
    if (!entry) return;
    Entry::driver = entry;
    entry = &Timed<Entry, Function>::Call;
}

#define SERRIVUE_GL_ENTRY(name) \
    struct name##Entry {        \
        static inline decltype(GlFunctions::name) driver = nullptr; \
    };
SERRIVUE_GL_FUNCTIONS(SERRIVUE_GL_ENTRY)
SERRIVUE_GL_ENTRY(SwapWindow)
#undef SERRIVUE_GL_ENTRY

}  // namespace

void TimeGlCalls(bool on) { timed = on; }
bool GlCallsTimed() { return timed; }

GlCallTime GlCallTimeOfThisThread() { return thisThread; }

void WrapWithTimers(GlFunctions& gl) {
#define SERRIVUE_GL_WRAP(name) Wrap<decltype(gl.name), name##Entry>(gl.name);
    SERRIVUE_GL_FUNCTIONS(SERRIVUE_GL_WRAP)
    SERRIVUE_GL_WRAP(SwapWindow)
#undef SERRIVUE_GL_WRAP
}

}  // namespace d3d9::hal
