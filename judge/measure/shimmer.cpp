#include "judge/measure/shimmer.h"

#include <cmath>
#include <memory>

namespace judge {

namespace {

struct Channels {
    double values[3];
};

Channels ChannelsOf(std::uint32_t pixel) {
    return Channels{{static_cast<double>(RedOf(pixel)), static_cast<double>(GreenOf(pixel)),
                     static_cast<double>(BlueOf(pixel))}};
}

Channels ChannelsOf(const FloatImage& image, std::size_t pixel) {
    const float* values = &image.channels[3 * pixel];
    return Channels{{values[0], values[1], values[2]}};
}

bool AllOneSize(const std::vector<Image>& frames, const std::vector<FloatImage>& ideals,
                const std::vector<PixelParts>& parts) {
    if (frames.empty() || ideals.size() != frames.size() || parts.size() != frames.size()) return false;
    const int width = frames.front().width;
    const int height = frames.front().height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t t = 0; t < frames.size(); ++t) {
        if (frames[t].width != width || frames[t].height != height || ideals[t].width != width ||
            ideals[t].height != height || parts[t].size() != pixels) {
            return false;
        }
    }
    return true;
}

// Sums per part, turned into a mean (or an RMS) per value and overall.
struct PartSums {
    std::array<double, kParts> sums{};
    std::array<std::int64_t, kParts> counts{};

    ErrorSplit Mean() const {
        ErrorSplit split;
        double sum = 0.0;
        std::int64_t count = 0;
        for (std::size_t part = 0; part < kParts; ++part) {
            if (counts[part] > 0) split.parts[part] = sums[part] / (3.0 * static_cast<double>(counts[part]));
            sum += sums[part];
            count += counts[part];
        }
        if (count > 0) split.all = sum / (3.0 * static_cast<double>(count));
        return split;
    }
    ErrorSplit RootMean() const {
        ErrorSplit split = Mean();
        split.all = std::sqrt(split.all);
        for (double& part : split.parts) part = std::sqrt(part);
        return split;
    }
};

}  // namespace

PixelParts PartsInBoth(const PixelParts& a, const PixelParts& b) {
    PixelParts both(a.size(), kLeftOut);
    if (a.size() != b.size()) return both;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) both[i] = a[i];
    }
    return both;
}

// The flicker subtracts the two RMS values rather than taking the RMS of
// the frames' second difference less the ideal's. The second difference
// is the sparkle: a pixel that moves steadily has none, one that blinks
// has the most. Subtracting keeps its sign, so a filter that blurs the
// moving detail away reads below zero instead of as flicker, and the
// figure stays apart from the temporal error, which already counts every
// way in which the frames' change departs from the ideal's.
struct ShimmerTally::Sums {
    PartSums stepError;
    PartSums frameSquares;
    PartSums idealSquares;
};

ShimmerTally::ShimmerTally() : sums_(std::make_unique<Sums>()) {}
ShimmerTally::~ShimmerTally() = default;

void ShimmerTally::Add(Image frame, FloatImage ideal, PixelParts parts) {
    const std::size_t pixels = parts.size();
    if (fits_ && (ideal.width != frame.width || ideal.height != frame.height ||
                  pixels != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) ||
                  (added_ > 0 && (frame.width != width_ || frame.height != height_)))) {
        fits_ = false;
    }
    width_ = frame.width;
    height_ = frame.height;
    ++added_;
    if (!fits_) return;
    // One pass per step t -> t+1 (t the last frame added, t+1 this one),
    // which also takes the second difference about t: its pixels are among
    // the step's, and each frame is read once.
    if (added_ > 1) {
        const Image& now = frames_[1];
        const FloatImage& idealNow = ideals_[1];
        const PixelParts& partsNow = parts_[1];
        const bool before = added_ > 2;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::int8_t part = partsNow[i];
            if (part == kLeftOut || parts[i] != part) continue;  // as PartsInBoth
            const auto index = static_cast<std::size_t>(part);
            ++sums_->stepError.counts[index];
            const Channels frameNow = ChannelsOf(now.pixels[i]);
            const Channels frameAfter = ChannelsOf(frame.pixels[i]);
            const Channels idealAt = ChannelsOf(idealNow, i);
            const Channels idealAfter = ChannelsOf(ideal, i);
            for (int c = 0; c < 3; ++c) {
                const double frameStep = frameAfter.values[c] - frameNow.values[c];
                const double idealStep = idealAfter.values[c] - idealAt.values[c];
                sums_->stepError.sums[index] += std::abs(frameStep - idealStep);
            }
            if (!before || parts_[0][i] != part) continue;
            ++sums_->frameSquares.counts[index];
            ++sums_->idealSquares.counts[index];
            const Channels frameBefore = ChannelsOf(frames_[0].pixels[i]);
            const Channels idealBefore = ChannelsOf(ideals_[0], i);
            for (int c = 0; c < 3; ++c) {
                const double frameSecond = frameAfter.values[c] - 2.0 * frameNow.values[c] + frameBefore.values[c];
                const double idealSecond = idealAfter.values[c] - 2.0 * idealAt.values[c] + idealBefore.values[c];
                sums_->frameSquares.sums[index] += frameSecond * frameSecond;
                sums_->idealSquares.sums[index] += idealSecond * idealSecond;
            }
        }
    }
    frames_[0] = std::move(frames_[1]);
    ideals_[0] = std::move(ideals_[1]);
    parts_[0] = std::move(parts_[1]);
    frames_[1] = std::move(frame);
    ideals_[1] = std::move(ideal);
    parts_[1] = std::move(parts);
}

ShimmerFigures ShimmerTally::Figures() const {
    ShimmerFigures figures;
    if (!fits_ || added_ == 0) return figures;
    figures.temporalError = sums_->stepError.Mean();
    figures.steps = sums_->stepError.counts;
    figures.frameSecondDifference = sums_->frameSquares.RootMean();
    figures.idealSecondDifference = sums_->idealSquares.RootMean();
    figures.triples = sums_->frameSquares.counts;
    figures.flicker.all = figures.frameSecondDifference.all - figures.idealSecondDifference.all;
    for (std::size_t part = 0; part < kParts; ++part) {
        figures.flicker.parts[part] = figures.frameSecondDifference.parts[part] - figures.idealSecondDifference.parts[part];
    }
    return figures;
}

ShimmerFigures MeasureShimmer(const std::vector<Image>& frames, const std::vector<FloatImage>& ideals,
                              const std::vector<PixelParts>& parts) {
    if (!AllOneSize(frames, ideals, parts)) return ShimmerFigures();
    ShimmerTally tally;
    for (std::size_t t = 0; t < frames.size(); ++t) tally.Add(frames[t], ideals[t], parts[t]);
    return tally.Figures();
}

}  // namespace judge
