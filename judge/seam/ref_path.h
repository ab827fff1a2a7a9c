// Which instruction set the reference device draws with: the widest this
// processor runs, or the one SERRIVUE_REF_ISA forces; and on how many threads.
#pragma once

#include <string>

#include "d3d9/ref/kernels.h"
#include "d3d9/ref/thread_count.h"

namespace judge {

// "AVX-512", "AVX2", "SSE2" or "portable".
inline const char* RefPath() { return d3d9::ref::ActiveKernels().name; }

// "15 threads", "1 thread": how many threads the reference device draws with.
inline std::string RefThreads() {
    const unsigned threads = d3d9::ref::ThreadsToUse();
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

}  // namespace judge
