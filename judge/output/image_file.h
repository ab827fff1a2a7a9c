// Writing pictures as BMP or PNG, chosen by the file name's ending.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "judge/measure/image.h"

namespace judge {

// True for names ending in .bmp or .png (any case).
bool IsPictureName(const std::string& path);

// PNG bytes of the picture (8-bit RGB) through libpng; empty on failure.
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes the picture whole or not at all (files::WriteWholeFile). False with
// a reason when it could not.
bool WritePicture(const std::string& path, const Image& image, std::string& reason);

// The same for any bytes (the report's page, the level-of-detail plot).
bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& reason);
bool WriteTextFile(const std::string& path, const std::string& text, std::string& reason);

}  // namespace judge
