/*
 * Keeps a sequence of float frames behind one index, either in a vector or as raw floats in a
 * spill file. The first frame added sets the size that later ones must match.
 */
#include "judge/runs/ideal_frames.h"

#include <cstdint>
#include <span>
#include <utility>

namespace judge {

IdealFrames::IdealFrames(std::vector<FloatImage> frames) : memory_(std::move(frames)) {
    if (!memory_.empty()) {
        // The first frame's size stands for the whole list, so the frames given must share it.
        width_ = memory_.front().width;
        height_ = memory_.front().height;
    }
}

IdealFrames IdealFrames::OnDisk() {
    IdealFrames frames;
    frames.onDisk_ = true;
    return frames;
}

bool IdealFrames::Add(const FloatImage& frame, std::string& reason) {
    if (empty()) {
        width_ = frame.width;
        height_ = frame.height;
    } else if (frame.width != width_ || frame.height != height_) {
        reason = "the ideal frames differ in size";
        return false;
    }
    if (!onDisk_) {
        memory_.push_back(frame);
        return true;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.channels.data());
    // Only the floats are written, without width or height; At rebuilds the frame from the shared
    // size, so one size must hold for the whole file.
    return disk_.Append(std::span(bytes, frame.channels.size() * sizeof(float)), reason);
}

FloatImage IdealFrames::At(std::size_t index) const {
    if (index >= size()) return FloatImage();
    if (!onDisk_) return memory_[index];
    FloatImage frame(width_, height_);
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.channels.data());
    if (!disk_.Read(index, std::span(bytes, frame.channels.size() * sizeof(float)))) return FloatImage();
    return frame;
}

}  // namespace judge
