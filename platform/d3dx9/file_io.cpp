/*
 * Moves whole files between disk and memory, reporting a failed read as an empty optional and a
 * failed write as an HRESULT.
 */
#include "d3dx9/file_io.h"

#include <cerrno>
#include <cstdio>

#include "files/whole_file.h"

namespace d3dx {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // Read before fclose, which ends the stream's life. fread returns 0 at the end of the file and
    // on an error alike; this flag tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

HRESULT WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
    if (path == nullptr || *path == '\0') {
        return E_INVALIDARG;
    }
    const int error = files::WriteWholeFile(path, bytes);
    errno = error;
    return error == 0 ? S_OK : E_FAIL;
}

}  // namespace d3dx
