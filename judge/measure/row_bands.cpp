#include "judge/measure/row_bands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace judge {

namespace {

std::atomic<unsigned> g_measuringThreads{1};

}  // namespace

void SetMeasuringThreads(unsigned threads) { g_measuringThreads = std::max(1u, threads); }

unsigned MeasuringThreads() { return g_measuringThreads; }

void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work, int fewestRows) {
    if (rows <= 0) return;
    const int widest = std::max(1, rows / std::max(1, fewestRows));
    const int bands = std::min(static_cast<int>(MeasuringThreads()), widest);
    if (bands <= 1) {
        work(0, rows);
        return;
    }
    const auto bandStart = [&](int band) { return static_cast<int>(static_cast<long long>(rows) * band / bands); };
    // Threads are started for each call: the calls this serves take tens of
    // milliseconds, starting a thread tens of microseconds.
    std::vector<std::jthread> others;
    others.reserve(static_cast<std::size_t>(bands - 1));
    for (int band = 1; band < bands; ++band) {
        others.emplace_back([&, band] { work(bandStart(band), bandStart(band + 1)); });
    }
    work(0, bandStart(1));
}

}  // namespace judge
