#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace files {

namespace {

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Opened without O_CREAT, so a special file that has gone is an error, not a
// new regular file; without blocking, so a FIFO with no reader refuses.
int WriteIntoSpecialFile(const char* path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat opened {};
    int error = 0;
    if (::fstat(fd, &opened) != 0) {
        error = errno;
    } else if (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
        // Replaced between the look and the open: writing in place could leave half a file.
        error = EAGAIN;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    } else {
        error = WriteAll(fd, bytes);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int ReplaceRegularFile(const char* path, std::span<const std::uint8_t> bytes) {
    // A name no other writer uses: the target's name, this process and a count.
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = std::string(path) + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = WriteAll(fd, bytes);
    // Synced before the rename: after a crash the name holds the old bytes or all of the new.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

int WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
    if (path == nullptr || *path == '\0') return EINVAL;
    struct stat target {};
    if (::stat(path, &target) == 0) {
        if (S_ISDIR(target.st_mode)) return EISDIR;
        if (!S_ISREG(target.st_mode)) return WriteIntoSpecialFile(path, bytes);
    }
    return ReplaceRegularFile(path, bytes);
}

}  // namespace files
