// The adapter device's own CPU time per frame, apart from the GL driver's: the
// idle pass as the program runs it (BuildGeometry, RenderFrame with the
// overlay, Present) on the HAL device at 800 x 600, with every call into the
// GL driver and the window system's swap timed (d3d9/hal/gl_call_timing.h).
//
// Per frame it reports:
//   layer_ms       wall time of the pass outside the driver's calls, in the
//                  median frame: our layer's work (with the program's own few
//                  lines around it). Wall time outside the calls is never less
//                  than CPU time outside them, so this bounds our layer's CPU
//                  time from above; the median frame is one that other work on
//                  the machine did not interrupt;
//   layer_mean_ms  the same over all frames, interruptions included;
//   driver_ms      wall time inside the driver's calls and the swap, waiting
//                  for the driver's own threads included;
//   thread_cpu_ms  CPU time of the calling thread for the whole pass;
//   gl_calls       calls into the driver;
//   preempted      involuntary context switches of the calling thread: near 0
//                  when other work on the machine did not lengthen layer_ms;
//   page_faults    page faults of the calling thread (fresh memory touched
//                  for the first time, in our layer or in the driver);
//   fps            frames per second, with the timing in place.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "d3d9/hal/gl_call_timing.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

const char* const kFilterNames[] = {"point", "linear", "aniso"};

std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

rusage ThreadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

// What the calling thread has used so far, by every clock the report needs.
struct Reading {
    std::chrono::steady_clock::time_point wall;
    std::chrono::nanoseconds cpu;
    d3d9::hal::GlCallTime driver;
    rusage usage;

    static Reading Now() {
        return {std::chrono::steady_clock::now(), ThreadCpuTime(), d3d9::hal::GlCallTimeOfThisThread(),
                ThreadUsage()};
    }
};

// Arguments: samples, filter, tube (1) or spoke fan (0).
void BM_HalLayerCpu(benchmark::State& state) {
    if (!StartScene({D3DDEVTYPE_HAL, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     state.range(2) != 0})) {
        ReleaseAll();
        state.SkipWithError("not offered by this device");
        return;
    }
    if (g_width != 800 || g_height != 600) {
        ReleaseAll();
        state.SkipWithError("the back buffer is not 800 x 600");
        return;
    }
    ComposeStatusLine();
    // The first frames compile programs and upload the textures: not the
    // steady state that the idle pass spends its time in.
    for (int warmUp = 0; warmUp < 3; ++warmUp) RunIdlePass();

    std::vector<double> layerPerFrame;
    layerPerFrame.reserve(1 << 16);
    const Reading start = Reading::Now();
    for (auto _ : state) {
        const auto frameStart = std::chrono::steady_clock::now();
        const auto driverBefore = d3d9::hal::GlCallTimeOfThisThread().inside;
        RunIdlePass();
        const auto driverInFrame = d3d9::hal::GlCallTimeOfThisThread().inside - driverBefore;
        layerPerFrame.push_back(Milliseconds(std::chrono::steady_clock::now() - frameStart - driverInFrame).count());
    }
    const Reading end = Reading::Now();

    const double frames = static_cast<double>(state.iterations());
    const Milliseconds wall = end.wall - start.wall;
    const Milliseconds driver = end.driver.inside - start.driver.inside;
    const Milliseconds cpu = end.cpu - start.cpu;
    std::nth_element(layerPerFrame.begin(), layerPerFrame.begin() + layerPerFrame.size() / 2, layerPerFrame.end());
    state.counters["layer_ms"] = layerPerFrame[layerPerFrame.size() / 2];
    state.counters["layer_mean_ms"] = (wall - driver).count() / frames;
    state.counters["driver_ms"] = driver.count() / frames;
    state.counters["thread_cpu_ms"] = cpu.count() / frames;
    state.counters["gl_calls"] = static_cast<double>(end.driver.calls - start.driver.calls) / frames;
    state.counters["preempted"] = static_cast<double>(end.usage.ru_nivcsw - start.usage.ru_nivcsw) / frames;
    state.counters["page_faults"] = static_cast<double>(end.usage.ru_minflt - start.usage.ru_minflt) / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(g_drawTube ? "tube " : "fan ") + (g_drawTube ? kFilterNames[g_filterMode] : "") +
                   (g_drawTube ? " " : "") + std::to_string(state.range(0)) + " samples");
    ReleaseAll();
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int samples : {0, 4}) {
        for (int filter : {0, 1, 2}) b->Args({samples, filter, 1});
        // The fan has no texture: the filter does not matter.
        b->Args({samples, 1, 0});
    }
}

BENCHMARK(BM_HalLayerCpu)->Apply(Arguments)->ArgNames({"samples", "filter", "tube"})->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    d3d9::hal::TimeGlCalls(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
