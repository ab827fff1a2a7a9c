// The ideal frame of each phase of an animation, one at a time: in memory
// for a few (a test's), on disk for a run's, however many frames it asks
// for, so that a run's memory is that of a frame, not of its frame count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "judge/measure/float_image.h"
#include "judge/runs/spill_file.h"

namespace judge {

class IdealFrames {
public:
    IdealFrames() = default;
    // In memory: the frames given.
    IdealFrames(std::vector<FloatImage> frames);  // NOLINT: a test's list of ideals is one of these
    // Kept in a nameless temporary file.
    static IdealFrames OnDisk();

    // The next phase's ideal, of the first one's size; false with a reason when it cannot be kept.
    bool Add(const FloatImage& frame, std::string& reason);
    // The ideal of phase `index`; empty when it cannot be read back.
    FloatImage At(std::size_t index) const;
    std::size_t size() const { return onDisk_ ? disk_.Count() : memory_.size(); }
    bool empty() const { return size() == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    bool onDisk_ = false;
    std::vector<FloatImage> memory_;
    SpillFile disk_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace judge
