// The idle pass as the program runs it (BuildGeometry, RenderFrame, Present to
// an offscreen window) on the reference device at 800 x 600, for the sample
// counts, filters and test objects the user can choose. Reports frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_program.h"
#include "bench/frame_read_back.h"

namespace {

const char* const kFilterNames[] = {"point", "linear", "aniso"};

// Creates the device and the scene for the benchmark's arguments: sample
// count, filter mode, tube (1) or spoke fan (0). False when it could not.
bool StartProgram(benchmark::State& state) {
    if (!StartScene({D3DDEVTYPE_REF, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     state.range(2) != 0})) {
        state.SkipWithError("the program could not start");
        return false;
    }
    if (g_width != 800 || g_height != 600) {
        state.SkipWithError("the back buffer is not 800 x 600");
        return false;
    }
    return true;
}

void Report(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(g_drawTube ? "tube " : "fan ") + kFilterNames[g_filterMode] + " " +
                   std::to_string(state.range(0)) + " samples");
}

void BM_IdlePass(benchmark::State& state) {
    if (!StartProgram(state)) return;
    for (auto _ : state) RunIdlePass();
    Report(state);
    ReleaseAll();
}

// The device's share of a frame: the idle pass without showing the picture,
// which the window system does; the back buffer is resolved into system
// memory instead, as a screenshot does.
void BM_FrameWithoutPresent(benchmark::State& state) {
    if (!StartProgram(state)) return;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(g_device->CreateOffscreenPlainSurface(800, 600, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
        state.SkipWithError("no system-memory surface");
        ReleaseAll();
        return;
    }
    for (auto _ : state) DrawFrameAndReadBack(copy);
    Report(state);
    copy->Release();
    ReleaseAll();
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int tube : {1, 0}) {
        for (int filter : {0, 1, 2}) {
            // The fan has no texture: the filter does not matter, so it runs with linear only.
            if (!tube && filter != 1) continue;
            for (int samples : {0, 2, 3, 4, 5, 6, 7, 8, 9}) b->Args({samples, filter, tube});
        }
    }
}

BENCHMARK(BM_IdlePass)->Apply(Arguments)->ArgNames({"samples", "filter", "tube"})->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(1.0);
BENCHMARK(BM_FrameWithoutPresent)->Apply(Arguments)->ArgNames({"samples", "filter", "tube"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
