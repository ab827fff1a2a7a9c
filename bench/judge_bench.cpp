// serrivue-judge's measurements as its commands run them: edges for one
// device and one count (device creation, the frame, the exact coverage and
// the figures), the exact coverage alone, and the whole report (both devices,
// counts 1 to 9, the pictures and the page), the tube's ideal worked out
// without the cache, the texture filters on one device against it, and the
// fan's edge crawl over 32 frames of the animation for one device and count.
// Reports wall time per run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "d3d9/ref/thread_count.h"
#include "judge/cli/commands.h"
#include "judge/measure/coverage.h"
#include "judge/measure/row_bands.h"
#include "judge/runs/crawl_series.h"
#include "judge/runs/edge_series.h"
#include "judge/runs/filter_series.h"
#include "judge/runs/shimmer_series.h"
#include "judge/seam/render.h"
#include "judge/runs/tube_ideal.h"

namespace {

judge::Device DeviceOf(const benchmark::State& state) {
    return state.range(0) == 0 ? judge::Device::Hal : judge::Device::Ref;
}

void BM_EdgesOneCount(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::string reason;
        auto renderer = judge::Renderer::Open(DeviceOf(state), reason);
        if (!renderer) {
            state.SkipWithError(reason.c_str());
            return;
        }
        judge::EdgeGeometry geometry;
        const auto rows = judge::MeasureEdgeSeries(*renderer, {samples}, geometry, nullptr, reason);
        if (rows.empty()) {
            state.SkipWithError(reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(rows.front().figures.error.mean);
    }
    state.SetLabel(std::string(judge::DeviceName(DeviceOf(state))) + " " + std::to_string(samples) + " samples");
}
BENCHMARK(BM_EdgesOneCount)
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({1, 9})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ExactCoverage(benchmark::State& state) {
    std::string reason;
    std::vector<judge::Triangle> spokes;
    int width = 0, height = 0;
    {
        auto renderer = judge::Renderer::Open(judge::Device::Ref, reason);
        if (!renderer) {
            state.SkipWithError(reason.c_str());
            return;
        }
        judge::FrameSettings settings;
        settings.tube = false;
        settings.overlay = false;
        const judge::RenderedFrame frame = renderer->Render(settings);
        spokes = frame.spokes;
        width = frame.image.width;
        height = frame.image.height;
    }
    for (auto _ : state) {
        const judge::CoverageMap map = judge::ExactCoverage(spokes, width, height);
        benchmark::DoNotOptimize(map.area.data());
    }
}
BENCHMARK(BM_ExactCoverage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Device creation, 32 frames of the fan at the viewer's speed, each frame's
// exact coverage and the crawl figures.
void BM_MotionFan(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::string reason;
        auto renderer = judge::Renderer::Open(DeviceOf(state), reason);
        if (!renderer) {
            state.SkipWithError(reason.c_str());
            return;
        }
        const auto rows = judge::MeasureCrawlSeries(*renderer, {samples}, 32, 100.0, nullptr, reason);
        if (rows.empty()) {
            state.SkipWithError(reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(rows.front().figures.error.mean);
    }
    state.SetLabel(std::string(judge::DeviceName(DeviceOf(state))) + " " + std::to_string(samples) +
                   " samples, 32 frames");
}
BENCHMARK(BM_MotionFan)->Args({1, 4})->Args({0, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Report(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "serrivue-judge-bench-report";
    judge::ReportOptions options;
    options.folder = folder.string();
    options.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 0: without the motion section, the report as it was before there was one.
    options.motionFrames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The progress lines would drown the benchmark's own output.
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDERR_FILENO);
        const int status = judge::RunReport(options);
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(nowhere);
        close(saved);
        if (status != 0) {
            state.SkipWithError("the report failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Report)->Arg(0)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

judge::TubeIdealResult IdealWithoutCache() {
    // A cache folder that never holds the file: every run works the ideal out.
    setenv("XDG_CACHE_HOME", "/nonexistent-serrivue-bench", 1);
    std::unique_ptr<judge::Renderer> reference;
    auto ideal = judge::TubeIdeal(
        [&](std::string& why) {
            reference = judge::Renderer::Open(judge::Device::Ref, why);
            return reference.get();
        },
        0.0);
    unsetenv("XDG_CACHE_HOME");
    return ideal;
}

void BM_IdealUncached(benchmark::State& state) {
    for (auto _ : state) {
        const auto ideal = IdealWithoutCache();
        if (ideal.image.Empty()) {
            state.SkipWithError(ideal.reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(ideal.image.channels.data());
    }
}
BENCHMARK(BM_IdealUncached)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Device creation, six filtered frames, the tube's surface and the figures.
void BM_FiltersOneDevice(benchmark::State& state) {
    const auto ideal = IdealWithoutCache();
    if (ideal.image.Empty()) {
        state.SkipWithError(ideal.reason.c_str());
        return;
    }
    for (auto _ : state) {
        std::string reason;
        auto renderer = judge::Renderer::Open(DeviceOf(state), reason);
        if (!renderer) {
            state.SkipWithError(reason.c_str());
            return;
        }
        const auto rows = judge::MeasureFilterSeries(*renderer, ideal.image, 0.0, reason);
        if (rows.empty()) {
            state.SkipWithError(reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(rows.front().figures.meanAbsolute.all);
    }
    state.SetLabel(judge::DeviceName(DeviceOf(state)));
}
BENCHMARK(BM_FiltersOneDevice)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The ideals of the tube's 32 frames at speed 100: Arg 0 without the cache
// (each made on the reference device), Arg 1 read from a cache filled first.
void BM_MotionTubeIdeals(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    const auto folder =
        std::filesystem::temp_directory_path() / ("serrivue-bench-motion-" + std::to_string(::getpid()));
    setenv("XDG_CACHE_HOME", cached ? folder.c_str() : "/nonexistent-serrivue-bench", 1);
    const std::vector<double> phases = judge::AnimationPhases(32, 100.0);
    std::string reason;
    if (cached && judge::TubeIdealsAt(phases, nullptr, reason).empty()) state.SkipWithError(reason.c_str());
    for (auto _ : state) {
        if (!reason.empty()) break;
        const std::vector<judge::FloatImage> ideals = judge::TubeIdealsAt(phases, nullptr, reason);
        if (ideals.empty()) {
            state.SkipWithError(reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(ideals.front().channels.data());
    }
    unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(folder);
    state.SetLabel(cached ? "cached" : "uncached");
}
BENCHMARK(BM_MotionTubeIdeals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Device creation and the tube's 32 frames at speed 100 with all six filter
// settings, measured against ideals made once beforehand.
void BM_MotionTube(benchmark::State& state) {
    const std::vector<double> phases = judge::AnimationPhases(32, 100.0);
    static std::string idealReason;
    static const std::vector<judge::FloatImage> ideals = [&] {
        setenv("XDG_CACHE_HOME", "/nonexistent-serrivue-bench", 1);
        auto made = judge::TubeIdealsAt(phases, nullptr, idealReason);
        unsetenv("XDG_CACHE_HOME");
        return made;
    }();
    if (ideals.empty()) {
        state.SkipWithError(idealReason.c_str());
        return;
    }
    for (auto _ : state) {
        std::string reason;
        auto renderer = judge::Renderer::Open(DeviceOf(state), reason);
        if (!renderer) {
            state.SkipWithError(reason.c_str());
            return;
        }
        const auto rows =
            judge::MeasureShimmerSeries(*renderer, phases, ideals, judge::AllFilterSettings(), nullptr, reason);
        if (rows.empty()) {
            state.SkipWithError(reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(rows.front().figures.temporalError.all);
    }
    state.SetLabel(judge::DeviceName(DeviceOf(state)));
}
BENCHMARK(BM_MotionTube)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // As serrivue-judge measures: on as many threads as the device draws with.
    judge::SetMeasuringThreads(d3d9::ref::ThreadsToUse());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
