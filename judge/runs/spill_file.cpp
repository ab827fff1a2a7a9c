/*
 * Appends byte records of one size to an unnamed temporary file and reads them back by index. The
 * first Append opens the file and fixes the size; a record's place is its index times that size,
 * so no table of offsets is kept. Reads and writes pass their own offset, so there is no file
 * position to keep in step. The object owns the descriptor, and a move hands it over.
 */
#include "judge/runs/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace judge {

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // A relative or empty TMPDIR counts as unset, so the folder does not depend on the working
    // directory.
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

// A file that never has a name, or whose name goes at once: nothing to leave behind.
int OpenNameless(std::string& reason) {
    const std::string folder = TemporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Not every file system takes O_TMPFILE. The fallback makes a named file and unlinks it while
    // it is open, which leaves the data reachable through fd alone.
    std::string name = folder + "/serrivue-judge-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot make a temporary file in " + folder + " (" + std::strerror(errno) + ")";
        return -1;
    }
    ::unlink(name.c_str());
    return fd;
}

}  // namespace

SpillFile::~SpillFile() {
    if (fd_ >= 0) ::close(fd_);
}

SpillFile::SpillFile(SpillFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recordSize_(other.recordSize_), count_(std::exchange(other.count_, 0)) {}

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        recordSize_ = other.recordSize_;
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

bool SpillFile::Append(std::span<const std::uint8_t> record, std::string& reason) {
    if (fd_ < 0) {
        fd_ = OpenNameless(reason);
        if (fd_ < 0) return false;
        recordSize_ = record.size();
    }
    if (record.size() != recordSize_) {
        reason = "records of different sizes";
        return false;
    }
    // With records of 100 bytes and count_ at 3 this is byte 300. count_ grows after the last byte
    // is written, so the next Append overwrites what a failed one left.
    const off_t at = static_cast<off_t>(count_ * recordSize_);
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = std::string("cannot write a temporary file in ") + TemporaryFolder() + " (" +
                     std::strerror(n < 0 ? errno : ENOSPC) + ")";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ++count_;
    return true;
}

bool SpillFile::Read(std::size_t index, std::span<std::uint8_t> into) const {
    if (index >= count_ || into.size() != recordSize_) return false;
    const off_t at = static_cast<off_t>(index * recordSize_);
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t n = ::pread(fd_, into.data() + done, into.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace judge
