// Pixel memory for DIB sections. A picture made and deleted every frame (the
// overlay paints its glyph atlas anew each time) would otherwise take fresh
// pages from the system for every frame and fault each of them in; the last
// few freed buffers are kept and handed out again, zeroed, to a request of the
// same size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gdi {

// `count` pixels, every one 0; null when there is no memory.
std::unique_ptr<std::uint32_t[]> TakeZeroedPixels(std::size_t count);
// A buffer of `count` pixels that its picture no longer uses: kept for the
// next request of that size, or freed.
void GiveBackPixels(std::unique_ptr<std::uint32_t[]> pixels, std::size_t count);

}  // namespace gdi
