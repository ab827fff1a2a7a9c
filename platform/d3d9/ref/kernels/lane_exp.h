// std::exp of every lane of a group, to the bit, without one library call per
// lane. The C library's expf is not correctly rounded, but its result lies
// within 0.502 units in the last place of the true value: it can round the
// other way than the correctly rounded float only when the true value lies
// within 0.002 units of a point halfway between two floats. Each lane's value
// is worked out in double precision (relative error below 1e-12); where it is
// clearly away from such a halfway point (by a relative 4e-10, over 0.0033
// units), the float it rounds to is the library's result. The few lanes near
// a halfway point, and arguments whose result is not a normal float (or not a
// number), call the library, except those whose result is plainly 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

namespace lane_exp_detail {

using Int64Lanes = std::int64_t __attribute__((vector_size(8 * kLanes)));

// e^x in double precision, for x in [-87, 88].
[[gnu::always_inline]] inline DoubleLanes ExpDouble(DoubleLanes x) {
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // the upper bits of ln 2: k * kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    // Rounded to the nearest whole number by the addition of 1.5 * 2^52.
    constexpr double kRound = 6755399441055744.0;
    const DoubleLanes shifted = x * kLog2e + kRound;
    const DoubleLanes k = shifted - kRound;
    const DoubleLanes r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
    // The Taylor series to r^10 / 10!: its remainder is below 3e-13 of the value.
    // Evaluated in pairs of terms (Estrin's scheme), for a shorter chain of operations.
    constexpr double c2 = 1.0 / 2, c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720, c7 = 1.0 / 5040,
                     c8 = 1.0 / 40320, c9 = 1.0 / 362880, c10 = 1.0 / 3628800;
    const DoubleLanes r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const DoubleLanes low = (1.0 + r) + r2 * (c2 + c3 * r);
    const DoubleLanes middle = (c4 + c5 * r) + r2 * (c6 + c7 * r);
    const DoubleLanes high = (c8 + c9 * r) + r2 * c10;
    const DoubleLanes p = low + r4 * middle + r8 * high;
    // 2^k from its exponent bits; k lies in [-126, 127]. The low bits of
    // `shifted` hold k as a two's-complement number; the shift drops the rest.
    const Int64Lanes exponent = (reinterpret_cast<Int64Lanes>(shifted) + 1023) << 52;
    return p * reinterpret_cast<DoubleLanes>(exponent);
}

// `result` with the lanes of `lanes` from the library.
[[gnu::noinline]] inline FloatLanes ExpByLibrary(FloatLanes x, FloatLanes result, unsigned lanes) {
    for (int i = 0; i < kLanes; ++i) {
        if (lanes & (1u << i)) result[i] = std::exp(x[i]);
    }
    return result;
}

}  // namespace lane_exp_detail

[[gnu::always_inline]] inline FloatLanes ExpLanes(FloatLanes x) {
    // e^-87 is above the smallest normal float, e^88 below the largest; NaN fails both.
    const IntLanes inRange = (x >= -87.0f) & (x <= 88.0f);
    const FloatLanes safe = inRange ? x : Splat(0.0f);
    const DoubleLanes e = lane_exp_detail::ExpDouble(__builtin_convertvector(safe, DoubleLanes));
    const FloatLanes result = __builtin_convertvector(e, FloatLanes);
    const FloatLanes below = __builtin_convertvector(e * (1.0 - 4e-10), FloatLanes);
    const FloatLanes above = __builtin_convertvector(e * (1.0 + 4e-10), FloatLanes);
    // Below -105 the true value is under half the smallest float: 0 is the
    // nearest, and the library's (as for pixels far outside a triangle).
    const IntLanes zero = x < -105.0f;
    const IntLanes clear = (inRange & (below == above)) | zero;
    const unsigned library = ~Bits(clear) & ((1u << kLanes) - 1);
    const FloatLanes fast = zero ? Splat(0.0f) : result;
    return library == 0 ? fast : lane_exp_detail::ExpByLibrary(x, fast, library);
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
