#include "judge/cli/output_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "judge/cli/interrupt.h"

namespace judge {

namespace fs = std::filesystem;

namespace {

std::string Why(int error) { return std::strerror(error); }

// A folder a run may replace: empty, or one that a report or a comparison wrote.
bool HoldsOnlyResults(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return false;
    if (entries == fs::directory_iterator()) return true;
    return fs::is_regular_file(folder / "index.html", error);
}

}  // namespace

bool OutputFolder::Begin(const std::string& target, std::string& reason) {
    target_ = target;
    const fs::path path = fs::path(target).lexically_normal();
    const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
    fs::path parent = path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
    if (name.empty() || name == "." || name == "..") {
        reason = "cannot write the folder " + target + ": name a folder of its own";
        return false;
    }
    if (parent.empty()) parent = ".";
    // The folders that hold the target, made as needed and remembered so that a failed run removes them again.
    for (fs::path missing = parent; !missing.empty() && !fs::exists(missing); missing = missing.parent_path()) {
        madeParents_.insert(madeParents_.begin(), missing.string());
    }
    for (auto made = madeParents_.begin(); made != madeParents_.end(); ++made) {
        if (::mkdir(made->c_str(), 0777) != 0 && errno != EEXIST) {
            reason = "cannot make the folder " + *made + " (" + Why(errno) + ")";
            madeParents_.erase(made, madeParents_.end());
            return false;
        }
    }
    std::reverse(madeParents_.begin(), madeParents_.end());

    lockFile_ = (parent / ("." + name.string() + ".lock")).string();
    for (;;) {
        lock_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (lock_ < 0) {
            reason = "cannot write into the folder " + parent.string() + " (" + Why(errno) + ")";
            lockFile_.clear();
            return false;
        }
        if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(lock_);
            lock_ = -1;
            lockFile_.clear();
            reason = error == EWOULDBLOCK ? "another run is writing the folder " + target + "; wait for it to end"
                                          : "cannot lock the folder " + target + " (" + Why(error) + ")";
            return false;
        }
        // The holder before us may have removed the file after we opened it:
        // a lock on a removed file keeps nobody out.
        struct stat held {};
        struct stat named {};
        if (::fstat(lock_, &held) == 0 && ::stat(lockFile_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            break;
        }
        ::close(lock_);
        lock_ = -1;
    }

    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        reason = "cannot write the folder " + target + ": a file of that name is in the way";
        Abandon();
        return false;
    }
    if (fs::is_directory(status) && !HoldsOnlyResults(path)) {
        reason = "cannot write the folder " + target + ": it holds files that are no report's (index.html missing)";
        Abandon();
        return false;
    }
    std::string pattern = (parent / ("." + name.string() + ".new-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = "cannot write into the folder " + parent.string() + " (" + Why(errno) + ")";
        Abandon();
        return false;
    }
    building_ = pattern;
    // mkdtemp makes it for its owner only; the folder in place is as any other the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(building_.c_str(), 0777 & ~mask);
    SetInterruptDebris(building_.c_str(), lockFile_.c_str());
    return true;
}

bool OutputFolder::Commit(std::string& reason) {
    const fs::path path = fs::path(target_).lexically_normal();
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(path, error))) {
        // Swapped in one step: the target is the old folder or the new one, never neither.
        if (::renameat2(AT_FDCWD, building_.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
            reason = "cannot put the folder " + target_ + " in place (" + Why(errno) + ")";
            return false;
        }
        // building_ now names the old folder, which Abandon removes.
    } else if (::rename(building_.c_str(), path.c_str()) != 0) {
        reason = "cannot put the folder " + target_ + " in place (" + Why(errno) + ")";
        return false;
    } else {
        building_.clear();
    }
    madeParents_.clear();
    Abandon();
    return true;
}

void OutputFolder::Abandon() {
    // Removed before the handler forgets them: a signal meanwhile removes the rest.
    std::error_code error;
    if (!building_.empty()) fs::remove_all(building_, error);
    building_.clear();
    if (lock_ >= 0) {
        // Removed while held, so that a run waiting on it sees it gone and takes a new one.
        ::unlink(lockFile_.c_str());
    }
    ForgetInterruptDebris();
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
    for (const std::string& made : madeParents_) ::rmdir(made.c_str());
    madeParents_.clear();
}

OutputFolder::~OutputFolder() { Abandon(); }

}  // namespace judge
