// Kernel, string and multimedia-timer services.
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "testhooks/testhooks.h"
#include "win32/win32.h"

BOOL DeleteFileA(LPCSTR fileName) {
    if (fileName == nullptr) return FALSE;
    return unlink(fileName) == 0 ? TRUE : FALSE;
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
