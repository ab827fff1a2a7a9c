// Which instruction set the reference device draws with: the widest this
// processor runs, or the one SERRIVUE_REF_ISA forces.
#pragma once

#include "d3d9/ref/kernels.h"

namespace judge {

// "AVX-512", "AVX2", "SSE2" or "portable".
inline const char* RefPath() { return d3d9::ref::ActiveKernels().name; }

}  // namespace judge
