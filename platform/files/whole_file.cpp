#include "files/whole_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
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
// `regularAllowed`: the path is one of the process's own descriptors
// (/proc/self/fd/1, /dev/stdout), whose file is written where the stream
// stands instead of being replaced.
int WriteInto(const char* path, std::span<const std::uint8_t> bytes, bool regularAllowed) {
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (regularAllowed ? O_APPEND : 0);
    const int fd = ::open(path, flags);
    if (fd < 0) return errno;
    struct stat opened {};
    int error = 0;
    if (::fstat(fd, &opened) != 0) {
        error = errno;
    } else if (S_ISDIR(opened.st_mode)) {
        error = EISDIR;
    } else if (S_ISREG(opened.st_mode) && !regularAllowed) {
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

// Written into the process's own descriptor, at the stream's place, so that
// what the program prints after follows these bytes instead of overwriting them.
int WriteToDescriptor(int fd, std::span<const std::uint8_t> bytes) {
    // What the program printed before must come before these bytes.
    std::fflush(stdout);
    std::fflush(stderr);
    return WriteAll(fd, bytes);
}

// N when `link` is /proc/<this process>/fd/N (also spelt /proc/self/fd/N), else -1.
int OwnDescriptor(const std::string& link) {
    const std::size_t slash = link.rfind('/');
    char folder[PATH_MAX];
    if (slash == std::string::npos || ::realpath(link.substr(0, slash).c_str(), folder) == nullptr) return -1;
    if (std::string(folder) != "/proc/" + std::to_string(::getpid()) + "/fd") return -1;
    const std::string name = link.substr(slash + 1);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(name);
}

// The temporary file being written, for RemovePendingTemporary; a plain
// buffer, so that a signal handler can read it.
char g_pendingTemporary[PATH_MAX + 64];
volatile std::sig_atomic_t g_temporaryPending = 0;

void ForgetTemporary() { g_temporaryPending = 0; }

int ReplaceRegularFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // A name no other writer uses: the target's name, this process and a count.
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        if (temporary.size() >= sizeof g_pendingTemporary) return ENAMETOOLONG;
        // Named before it exists: a signal between the open and the record would leave it behind.
        g_temporaryPending = 0;
        std::memcpy(g_pendingTemporary, temporary.c_str(), temporary.size() + 1);
        g_temporaryPending = 1;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) ForgetTemporary();
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int error = WriteAll(fd, bytes);
    // Synced before the rename: after a crash the name holds the old bytes or all of the new.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    ForgetTemporary();
    return error;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link that lives in /proc (/proc/self/fd/1, reached from /dev/stdout or
// /dev/fd/1) names an open descriptor, not a place in a folder: its target
// may be a deleted file, a pipe or a terminal, and renaming beside it would
// replace the link itself.
bool IsDescriptorLink(const std::string& link) {
    struct statfs folder {};
    return ::statfs(FolderOf(link).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

void RemovePendingTemporary() {
    if (g_temporaryPending) ::unlink(g_pendingTemporary);
}

int WriteWholeFile(const char* path, std::span<const std::uint8_t> bytes) {
    if (path == nullptr || *path == '\0') return EINVAL;
    if (std::string(path) == "-") return WriteToDescriptor(STDOUT_FILENO, bytes);
    // Links are followed one by one, so that a regular file is replaced where
    // it lives (not the link that names it) and a descriptor link is written through.
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat target {};
        if (::lstat(current.c_str(), &target) != 0) {
            if (errno != ENOENT) return errno;
            return ReplaceRegularFile(current, bytes);
        }
        if (S_ISDIR(target.st_mode)) return EISDIR;
        if (S_ISREG(target.st_mode)) return ReplaceRegularFile(current, bytes);
        if (!S_ISLNK(target.st_mode)) return WriteInto(current.c_str(), bytes, false);
        if (IsDescriptorLink(current)) {
            const int own = OwnDescriptor(current);
            if (own >= 0) return WriteToDescriptor(own, bytes);
            std::fflush(stdout);
            return WriteInto(current.c_str(), bytes, true);
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), link, sizeof link - 1);
        if (length < 0) return errno;
        const std::string next(link, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    return ELOOP;
}

}  // namespace files
