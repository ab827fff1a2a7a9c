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

// files::WriteWholeFile as the D3DX file functions report: E_FAIL with errno
// set to the cause when the file could not be written whole.
HRESULT WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace d3dx
