/*
 * Makes a uniquely named folder in the temporary directory and, on request, moves the whole
 * process into it until destruction. The remembered previous directory also serves as the flag
 * that a move took place.
 */
#include "tests/support/scratch_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

ScratchFolder::ScratchFolder(bool enter) {
    std::string pattern = (std::filesystem::temp_directory_path() / "serrivue-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs a writable string.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path_ = pattern;
    if (enter) {
        previous_ = std::filesystem::current_path().string();
        std::filesystem::current_path(path_);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Leave first, or the process would stand in a deleted directory; errors are dropped because a
    // destructor must not throw.
    if (!previous_.empty()) {
        std::filesystem::current_path(previous_, ignored);
    }
    // A test may have made the folder read-only; give the permissions back first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
