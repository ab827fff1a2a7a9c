// The same frames on the adapter device (OpenGL) and on the reference device,
// in one run: BuildGeometry, RenderFrame and a read-back of the resolved back
// buffer into system memory (which waits for the adapter to finish), at
// 800 x 600. Prints frames per second for each, then a table of the ratio,
// reference to adapter, per setting. Settings the adapter does not offer
// (sample counts) are left out. With --benchmark_repetitions the table takes
// each setting's median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "bench/bench_program.h"
#include "bench/frame_read_back.h"

namespace {

const char* const kFilterNames[] = {"point", "linear", "aniso"};

std::string SettingName(bool tube, int filter, int samples, bool fog) {
    return std::string(tube ? "tube " : "fan ") + (tube ? kFilterNames[filter] : "") + (tube ? " " : "") +
           std::to_string(samples) + " samples" + (fog ? " fog" : "");
}

// Arguments: device (1 HAL, 2 REF), samples, filter, tube, fog.
void BM_Frame(benchmark::State& state) {
    if (!StartScene({static_cast<D3DDEVTYPE>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)), state.range(3) != 0, static_cast<int>(state.range(4))})) {
        ReleaseAll();
        state.SkipWithError("not offered by this device");
        return;
    }
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(g_device->CreateOffscreenPlainSurface(g_width, g_height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                     nullptr))) {
        ReleaseAll();
        state.SkipWithError("no system-memory surface");
        return;
    }
    for (auto _ : state) DrawFrameAndReadBack(copy);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(state.range(0) == D3DDEVTYPE_HAL ? "HAL " : "REF ") +
                   SettingName(g_drawTube, g_filterMode, static_cast<int>(state.range(1)), g_fog != 0));
    copy->Release();
    ReleaseAll();
}

void Arguments(benchmark::internal::Benchmark* b) {
    struct Setting {
        int samples, filter, tube, fog;
    };
    const Setting settings[] = {{0, 0, 1, 0}, {0, 1, 1, 0}, {0, 2, 1, 0}, {0, 1, 1, 1}, {4, 0, 1, 0},
                                {4, 1, 1, 0}, {4, 2, 1, 0}, {9, 2, 1, 0}, {0, 1, 0, 0}, {4, 1, 0, 0}, {8, 1, 0, 0}};
    for (const Setting& s : settings) {
        for (int device : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) b->Args({device, s.samples, s.filter, s.tube, s.fog});
    }
}

BENCHMARK(BM_Frame)->Apply(Arguments)->ArgNames({"device", "samples", "filter", "tube", "fog"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Prints what the console reporter prints, and keeps each setting's frames
// per second by device for the ratio table at the end: the median of the
// repetitions where there are several (--benchmark_repetitions), else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& label = run.report_label;
            const auto fps = run.counters.find("fps");
            if (label.size() < 4 || fps == run.counters.end()) continue;
            const bool hal = label.rfind("HAL ", 0) == 0;
            auto& pair = fps_[label.substr(4)];
            Figure& figure = hal ? pair.first : pair.second;
            // A median replaces the single runs it was taken from.
            if (median || !figure.median) figure = {fps->second.value, median};
        }
    }

    void PrintRatios() const {
        std::printf("\n| setting | REF fps | HAL fps | REF / HAL |\n|---|---:|---:|---:|\n");
        for (const auto& [setting, pair] : fps_) {
            const double hal = pair.first.fps, ref = pair.second.fps;
            if (hal <= 0 || ref <= 0) {
                char refText[32] = "-";
                if (ref > 0) std::snprintf(refText, sizeof refText, "%.1f", ref);
                std::printf("| %s | %s | not offered | - |\n", setting.c_str(), refText);
                continue;
            }
            std::printf("| %s | %.1f | %.1f | %.3f |\n", setting.c_str(), ref, hal, ref / hal);
        }
    }

private:
    struct Figure {
        double fps = 0;
        bool median = false;
    };
    std::map<std::string, std::pair<Figure, Figure>> fps_;  // HAL, REF
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
