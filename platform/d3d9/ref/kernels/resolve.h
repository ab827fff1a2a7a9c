// The resolve of a multisampled colour buffer: each pixel's samples averaged
// per channel, rounded to nearest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3d9/ref/kernels/lanes_namespace.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// Rows of `width` pixels of n samples each (2 to 16), stored one row after
// the other from `color`, averaged into out (row y at out + y * pitchInPixels).
void AverageRows(const std::uint32_t* color, int width, std::uint32_t n, int rows, std::uint32_t* out,
                 std::size_t pitchInPixels);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
