#include "judge/measure/shimmer.h"

#include <cmath>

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

ShimmerFigures MeasureShimmer(const std::vector<Image>& frames, const std::vector<FloatImage>& ideals,
                              const std::vector<PixelParts>& parts) {
    ShimmerFigures figures;
    if (!AllOneSize(frames, ideals, parts)) return figures;
    const std::size_t pixels = parts.front().size();

    // The flicker subtracts the two RMS values rather than taking the RMS of
    // the frames' second difference less the ideal's. The second difference
    // is the sparkle: a pixel that moves steadily has none, one that blinks
    // has the most. Subtracting keeps its sign, so a filter that blurs the
    // moving detail away reads below zero instead of as flicker, and the
    // figure stays apart from the temporal error, which already counts every
    // way in which the frames' change departs from the ideal's.
    PartSums stepError;
    PartSums frameSquares;
    PartSums idealSquares;
    // One pass per step t -> t+1, which also takes the second difference
    // about t: its pixels are among the step's, and the frames are read once.
    for (std::size_t t = 0; t + 1 < frames.size(); ++t) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::int8_t part = parts[t][i];
            if (part == kLeftOut || parts[t + 1][i] != part) continue;  // as PartsInBoth
            const auto index = static_cast<std::size_t>(part);
            ++stepError.counts[index];
            const Channels frameNow = ChannelsOf(frames[t].pixels[i]);
            const Channels frameAfter = ChannelsOf(frames[t + 1].pixels[i]);
            const Channels idealNow = ChannelsOf(ideals[t], i);
            const Channels idealAfter = ChannelsOf(ideals[t + 1], i);
            for (int c = 0; c < 3; ++c) {
                const double frameStep = frameAfter.values[c] - frameNow.values[c];
                const double idealStep = idealAfter.values[c] - idealNow.values[c];
                stepError.sums[index] += std::abs(frameStep - idealStep);
            }
            if (t == 0 || parts[t - 1][i] != part) continue;
            ++frameSquares.counts[index];
            ++idealSquares.counts[index];
            const Channels frameBefore = ChannelsOf(frames[t - 1].pixels[i]);
            const Channels idealBefore = ChannelsOf(ideals[t - 1], i);
            for (int c = 0; c < 3; ++c) {
                const double frameSecond = frameAfter.values[c] - 2.0 * frameNow.values[c] + frameBefore.values[c];
                const double idealSecond = idealAfter.values[c] - 2.0 * idealNow.values[c] + idealBefore.values[c];
                frameSquares.sums[index] += frameSecond * frameSecond;
                idealSquares.sums[index] += idealSecond * idealSecond;
            }
        }
    }
    figures.temporalError = stepError.Mean();
    figures.steps = stepError.counts;
    figures.frameSecondDifference = frameSquares.RootMean();
    figures.idealSecondDifference = idealSquares.RootMean();
    figures.triples = frameSquares.counts;
    figures.flicker.all = figures.frameSecondDifference.all - figures.idealSecondDifference.all;
    for (std::size_t part = 0; part < kParts; ++part) {
        figures.flicker.parts[part] = figures.frameSecondDifference.parts[part] - figures.idealSecondDifference.parts[part];
    }
    return figures;
}

}  // namespace judge
