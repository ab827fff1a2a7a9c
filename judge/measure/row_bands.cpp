#include "judge/measure/row_bands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace judge {

namespace {

std::atomic<unsigned> g_measuringThreads{1};

// Bands per thread: the rows' costs differ (the fan's middle rows cross
// every spoke's box), so a thread that finds its bands cheap takes more.
constexpr int kBandsPerThread = 4;

}  // namespace

void SetMeasuringThreads(unsigned threads) { g_measuringThreads = std::max(1u, threads); }

unsigned MeasuringThreads() { return g_measuringThreads; }

void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work, int fewestRows) {
    if (rows <= 0) return;
    const int threads = static_cast<int>(MeasuringThreads());
    const int widest = std::max(1, rows / std::max(1, fewestRows));
    const int bands = std::min(threads * kBandsPerThread, widest);
    if (threads <= 1 || bands <= 1) {
        work(0, rows);
        return;
    }
    const auto bandStart = [&](int band) { return static_cast<int>(static_cast<long long>(rows) * band / bands); };
    std::atomic<int> next{0};
    const auto takeBands = [&] {
        for (int band = next++; band < bands; band = next++) work(bandStart(band), bandStart(band + 1));
    };
    // Threads are started for each call: the calls this serves take
    // milliseconds, starting a thread tens of microseconds.
    std::vector<std::jthread> others;
    const int helpers = std::min(threads, bands) - 1;
    others.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i) others.emplace_back(takeBands);
    takeBands();
}

}  // namespace judge
