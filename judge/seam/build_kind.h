// Which lane width the reference device was compiled for: the build options
// SERRIVUE_AVX512 and SERRIVUE_AVX2 turn on the compiler's target macros that
// the pixel pipeline chooses its registers by.
#pragma once

namespace judge {

constexpr const char* BuildKind() {
#if defined(__AVX512F__) && defined(__AVX512DQ__)
    return "AVX-512";
#elif defined(__AVX2__)
    return "AVX2";
#else
    return "SSE2";
#endif
}

}  // namespace judge
