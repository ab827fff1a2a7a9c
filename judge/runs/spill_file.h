// Records of one size kept on disk instead of in memory, for a series whose
// length the user picks (1024 ideals of the tube take 5.9 GB): a file
// without a name in $TMPDIR (else /tmp), which the system removes when the
// program ends however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace judge {

class SpillFile {
public:
    SpillFile() = default;
    ~SpillFile();
    SpillFile(SpillFile&& other) noexcept;
    SpillFile& operator=(SpillFile&& other) noexcept;
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // The next record; every record has the first one's size. False with a reason when it cannot.
    bool Append(std::span<const std::uint8_t> record, std::string& reason);
    // Record `index` into `into`, which has the records' size.
    bool Read(std::size_t index, std::span<std::uint8_t> into) const;
    std::size_t Count() const { return count_; }
    std::size_t RecordSize() const { return recordSize_; }

private:
    int fd_ = -1;
    std::size_t recordSize_ = 0;
    std::size_t count_ = 0;
};

}  // namespace judge
