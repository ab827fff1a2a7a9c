// Which vector code the reference device's kernels are built from: x86's own
// instructions (SSE2, and wider where the build allows) on x86 processors,
// elsewhere (arm64) portable forms written with the compiler's vector
// extensions, four lanes wide. The portable forms give the same bits: the
// same single- and double-precision operations in the same order, and x86's
// results where the instructions themselves differ (conversion of values
// outside the int range, saturating packs, minimum and maximum with NaN).
// Defining SERRIVUE_REF_PORTABLE builds the portable forms on x86 too, so
// that both can be compared on one machine.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && !defined(SERRIVUE_REF_PORTABLE)
#define SERRIVUE_REF_X86 1
#endif
