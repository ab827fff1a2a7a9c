// A fresh empty folder for a test, removed with everything in it at the end;
// optionally the process's working directory while it lives.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class ScratchFolder {
public:
    explicit ScratchFolder(bool enter = false);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
    std::string previous_;
};

}  // namespace testsupport
