// Timing of the calls that leave our layer for the GL driver (every entry of
// GlFunctions, and the window system's swap), so that a benchmark can tell the
// device's own CPU time from the driver's. Off unless a benchmark or a test
// turns it on; when off, GlFunctions holds the driver's entry points
// themselves and nothing is timed.
#pragma once

#include <chrono>
#include <cstdint>

#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

// Tables loaded while on (by a device created while on) call the driver
// through timing wrappers; tables loaded before keep their direct entries.
void TimeGlCalls(bool on);
bool GlCallsTimed();

// What the calling thread has spent inside wrapped calls since it started,
// measured by the steady clock.
struct GlCallTime {
    std::uint64_t calls = 0;
    std::chrono::nanoseconds inside{0};
};
GlCallTime GlCallTimeOfThisThread();

// Points each entry of the table at a wrapper that times the call. The
// wrappers are shared by every timed table and call the driver functions of
// the table wrapped last: the tables of the devices alive at one time come
// from the same GL library and hold the same functions.
void WrapWithTimers(GlFunctions& gl);

}  // namespace d3d9::hal
