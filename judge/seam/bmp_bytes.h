// Pictures in the program's own BMP encoding, the one its screenshots use.
#pragma once

#include <cstdint>
#include <vector>

#include "judge/measure/image.h"

namespace judge {

// A 24-bit BMP file's bytes.
std::vector<std::uint8_t> BmpBytes(const Image& image);

}  // namespace judge
