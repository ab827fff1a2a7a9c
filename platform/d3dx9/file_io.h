// Whole-file reading and writing for the D3DX file functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/wintypes.h"

namespace d3dx {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path);

// Writes the bytes to a new file beside `path` and renames it over `path`, so
// that readers see either the old file or the complete new one, never a part.
// On failure the temporary file is removed, `path` is left as it was and an
// error is returned.
HRESULT WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace d3dx
