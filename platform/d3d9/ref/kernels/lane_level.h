// Which mip level a group's lanes read, without the C library's log2f where
// the level does not depend on its last bits. Without a blend of two levels
// (point mip filter, or no mipmapping) a lane's level of detail
// 0.5f * log2f(x) + bias matters only by the side of 0 it lies on (minified
// or not) and of each point k + 0.5 halfway between two levels. log2f is
// within one unit in the last place of the true value, and the sum adds half
// a unit: for |bias| <= 64 the float lies within 2e-5 of the true level of
// detail. Each lane's value is worked out here in single precision without
// the library (error below 2e-5); where it lies more than 1e-3 from 0 and
// from every k + 0.5, it falls on the same side of each as the library's
// would, and stands in for it. The other lanes (about 2 in 1000 where the
// levels of detail spread evenly, and arguments that are not normal floats)
// need the library.
#pragma once

#include <cmath>
#include <cstdint>

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// The bits of the lanes of `x` whose level of detail the returned floats
// stand in for; only lanes of `wanted` are worked out.
[[gnu::always_inline]] inline unsigned LevelOfDetailWithoutLog2(FloatLanes x, float bias, unsigned wanted,
                                                                  FloatLanes& lod) {
    if (!(std::fabs(bias) <= 64.0f)) return 0;
    const IntLanes normal = (x >= 1.17549435e-38f) & (x <= 3.40282347e38f);
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)).
    const IntLanes bits = reinterpret_cast<IntLanes>(x);
    IntLanes e = ((bits >> 23) & 0xFF) - 127;
    FloatLanes m = reinterpret_cast<FloatLanes>((bits & 0x7FFFFF) | 0x3F800000);
    const IntLanes high = m > 1.41421354f;
    m = high ? m * 0.5f : m;
    e -= high;  // all-ones lanes add one
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.1716: the series to
    // s^7 leaves out less than 1e-7, and single precision adds less than 2e-5
    // to the level of detail for |bias| <= 64.
    const FloatLanes s = (m - 1.0f) / (m + 1.0f), s2 = s * s;
    const FloatLanes series = 1.0f + s2 * (1.0f / 3 + s2 * (1.0f / 5 + s2 * (1.0f / 7)));
    constexpr float kTwoOverLn2 = 2.88539008f;  // 2 / ln 2
    const FloatLanes log2x = ToFloat(e) + kTwoOverLn2 * s * series;
    lod = 0.5f * log2x + bias;
    // Its distance from the nearest k + 0.5; the addition of 1.5 * 2^23 rounds to a whole number.
    constexpr float kRound = 12582912.0f;
    const FloatLanes halfway = lod - 0.5f;
    const FloatLanes off = halfway - ((halfway + kRound) - kRound);
    constexpr float kMargin = 1e-3f;
    const IntLanes clear = (Max(lod, -lod) > kMargin) & (Max(off, -off) > kMargin);
    const unsigned sure = wanted & Bits(normal & clear);
    return sure;
}

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
