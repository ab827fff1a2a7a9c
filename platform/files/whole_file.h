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
//  - A link to a regular file: the file it leads to is replaced as above,
//    beside itself; the link stays as it was. A link to nothing creates the
//    file it names.
//  - A special file (a device node, a FIFO, a socket; also through a link):
//    the bytes are written into it, never replacing it with a regular file.
//    A FIFO that nobody reads refuses at once (ENXIO) instead of waiting.
//  - One of the process's own descriptors (/dev/stdout, /dev/fd/N,
//    /proc/self/fd/N, or a link to one) and "-" for standard output: written
//    through, appended where the stream stands, whatever file it is.
//  - A folder: EISDIR.
int WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes);

// Removes the temporary file of a WriteWholeFile under way, if any. Safe in
// a signal handler: a program ended by a signal calls it so that no
// half-written file stays beside its target.
void RemovePendingTemporary();

}  // namespace files
