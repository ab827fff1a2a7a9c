#include "judge/cli/interrupt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

#include "files/whole_file.h"

namespace judge {

namespace {

// Plain buffers: the handler may read nothing that allocates or locks.
char g_folder[PATH_MAX];
char g_lockFile[PATH_MAX];
volatile std::sig_atomic_t g_debris = 0;

void Copy(char* to, const char* from) {
    const std::size_t length = from == nullptr ? 0 : std::strlen(from);
    if (length >= PATH_MAX) {
        to[0] = '\0';
        return;
    }
    std::memcpy(to, from == nullptr ? "" : from, length + 1);
}

// Every entry of a flat folder, then the folder, with system calls only
// (opendir allocates, which a signal handler must not).
void RemoveFlatFolder(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) char buffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            struct Entry {
                unsigned long long inode;
                long long offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0) {
                ::unlinkat(fd, entry->name, 0);
            }
            at += entry->length;
        }
    }
    ::close(fd);
    ::rmdir(folder);
}

extern "C" void OnInterrupt(int signal) {
    files::RemovePendingTemporary();
    if (g_debris) {
        if (g_folder[0] != '\0') RemoveFlatFolder(g_folder);
        if (g_lockFile[0] != '\0') ::unlink(g_lockFile);
    }
    ::_exit(128 + signal);
}

}  // namespace

void RemoveDebrisOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Both signals held while the handler runs: it is entered once.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetInterruptDebris(const char* folder, const char* lockFile) {
    g_debris = 0;
    Copy(g_folder, folder);
    Copy(g_lockFile, lockFile);
    g_debris = 1;
}

void ForgetInterruptDebris() { g_debris = 0; }

}  // namespace judge
