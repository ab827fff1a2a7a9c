// Work over a picture's rows split into bands of rows, one thread a band.
// Every row is worked on by exactly one band, and a band sees the same inputs
// in the same order as one pass over all rows would, so a result made this way
// is the same to the bit at any thread count.
#pragma once

#include <functional>

namespace judge {

// How many threads ForEachRowBand may use: 1 until set. The judge sets it
// once at start to the processors the process may use.
void SetMeasuringThreads(unsigned threads);
unsigned MeasuringThreads();

// `work(first, end)` for rows [first, end) of `rows`, on up to
// MeasuringThreads() threads (the caller's one of them), each taking the
// next band not yet taken; returns when every band is done. Bands are no
// thinner than `fewestRows`, so that a small picture is not spread thinner
// than starting a thread is worth.
void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work, int fewestRows = 16);

}  // namespace judge
