// Writing a file whole or not at all: every file the program or its tools
// write goes through here, so that a reader never sees half of one and a
// failed write leaves nothing behind.
#pragma once

#include <cstdint>
#include <span>

namespace files {

// Writes `bytes` as the whole content of `path`; 0 when done, else an errno
// value and nothing changed.
//  - A missing or regular file: the bytes go to a new file beside `path`,
//    which is synced and renamed over it, so `path` holds the old content or
//    the complete new one, never a part; on failure the new file is removed.
//  - A special file (a device node, a FIFO, a socket; also through a link):
//    the bytes are written into it, never replacing it with a regular file.
//    A FIFO that nobody reads refuses at once (ENXIO) instead of waiting.
//  - A folder: EISDIR.
int WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace files
