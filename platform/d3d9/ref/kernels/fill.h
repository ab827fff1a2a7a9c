// Filling runs of samples with one value, as clears do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3d9/ref/kernels/lanes_namespace.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

void FillWords(std::uint32_t* p, std::size_t count, std::uint32_t value);
void FillHalfwords(std::uint16_t* p, std::size_t count, std::uint16_t value);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref
