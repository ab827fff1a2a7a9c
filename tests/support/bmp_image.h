// A small, independent reader for uncompressed 24- and 32-bit BMP files, so
// tests can check what the program wrote without going through the code
// that wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Null when the file is missing or is not a BMP this reader understands.
std::optional<BmpImage> ReadBmp(const std::string& path);

}  // namespace testsupport
