// Kernel, string and multimedia-timer services.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "testhooks/testhooks.h"
#include "win32/win32.h"

namespace {

thread_local DWORD lastError = 0;

BOOL FailWith(DWORD error) {
    lastError = error;
    return FALSE;
}

DWORD ErrorOf(int error) {
    switch (error) {
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace

DWORD GetLastError() { return lastError; }

BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    return unlink(fileName) == 0 ? TRUE : FailWith(ErrorOf(errno));
}

BOOL MoveFileA(LPCSTR existingName, LPCSTR newName) {
    if (existingName == nullptr || newName == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    // The check for an existing file and the rename are one step, so a file
    // that appears in between is not replaced either.
    if (renameat2(AT_FDCWD, existingName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return TRUE;
    if (errno != EINVAL && errno != ENOSYS) return FailWith(ErrorOf(errno));
    // A file system without that kind of rename: a new link is exclusive too.
    if (link(existingName, newName) != 0) return FailWith(ErrorOf(errno));
    unlink(existingName);
    return TRUE;
}

LPSTR lstrcatA(LPSTR destination, LPCSTR source) {
    if (destination == nullptr || source == nullptr) return nullptr;
    return std::strcat(destination, source);
}

DWORD timeGetTime() {
    if (auto fixed = testhooks::Clock()) return *fixed;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    std::uint64_t milliseconds = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(milliseconds);
}
