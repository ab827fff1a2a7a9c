// A folder of results (a report, a comparison) made whole or not at all:
// every file goes into a new folder beside the target, which is renamed into
// place at the end; until then an earlier folder of that name stays as it
// was. A lock file beside the target keeps a second run out meanwhile.
#pragma once

#include <string>
#include <vector>

namespace judge {

class OutputFolder {
public:
    // Takes the lock and makes the new folder, so that a place that cannot
    // be written to is known before anything is measured. False with a
    // one-line reason when another run holds the lock, the target is a file,
    // or is a folder that holds something besides a report (it would be lost).
    bool Begin(const std::string& target, std::string& reason);

    // Where the files go until Commit.
    const std::string& Path() const { return building_; }

    // Puts the new folder in the target's place; an earlier one is removed
    // only now. False with a reason, and the target as it was, when it cannot.
    bool Commit(std::string& reason);

    // A run that did not Commit leaves nothing: neither its folder, nor its
    // lock, nor the folders made to hold the target.
    ~OutputFolder();

private:
    void Abandon();

    std::string target_;
    std::string building_;
    std::string lockFile_;
    int lock_ = -1;
    std::vector<std::string> madeParents_;  // innermost first
};

}  // namespace judge
