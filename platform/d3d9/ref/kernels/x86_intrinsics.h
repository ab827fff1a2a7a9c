// The x86 intrinsics a kernel may use: SSE2 on every x86 processor, AVX2 and
// AVX-512 where the translation unit is compiled for them; none elsewhere.
#pragma once

#include "d3d9/ref/vector_target.h"

#ifdef SERRIVUE_REF_X86
#include <emmintrin.h>
#ifdef __AVX2__
#include <immintrin.h>
#endif
#endif
