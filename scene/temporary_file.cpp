#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "scene/textures.h"

bool CreatePrivateTemporaryFile(char* path, std::size_t size) {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || folder[0] == '\0') {
        folder = "/tmp";
    }
    const int length = std::snprintf(path, size, "%s/serrivue-XXXXXX.dds", folder);
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        return false;
    }
    // mkstemps creates the file with O_EXCL, so it can never be a file that
    // someone else already has or is about to create.
    const int descriptor = mkstemps(path, 4);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}
