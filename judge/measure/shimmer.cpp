#include "judge/measure/shimmer.h"

#include <cmath>

namespace judge {

namespace {

double ChannelOf(std::uint32_t pixel, int c) {
    return static_cast<double>(c == 0 ? RedOf(pixel) : c == 1 ? GreenOf(pixel) : BlueOf(pixel));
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

    PartSums stepError;
    for (std::size_t t = 0; t + 1 < frames.size(); ++t) {
        const PixelParts both = PartsInBoth(parts[t], parts[t + 1]);
        for (std::size_t i = 0; i < pixels; ++i) {
            if (both[i] == kLeftOut) continue;
            const auto part = static_cast<std::size_t>(both[i]);
            ++stepError.counts[part];
            for (int c = 0; c < 3; ++c) {
                const double frameStep = ChannelOf(frames[t + 1].pixels[i], c) - ChannelOf(frames[t].pixels[i], c);
                const double idealStep = static_cast<double>(ideals[t + 1].channels[3 * i + static_cast<std::size_t>(c)]) -
                                         ideals[t].channels[3 * i + static_cast<std::size_t>(c)];
                stepError.sums[part] += std::abs(frameStep - idealStep);
            }
        }
    }
    figures.temporalError = stepError.Mean();
    figures.steps = stepError.counts;

    // The flicker subtracts the two RMS values rather than taking the RMS of
    // the frames' second difference less the ideal's. The second difference
    // is the sparkle: a pixel that moves steadily has none, one that blinks
    // has the most. Subtracting keeps its sign, so a filter that blurs the
    // moving detail away reads below zero instead of as flicker, and the
    // figure stays apart from the temporal error, which already counts every
    // way in which the frames' change departs from the ideal's.
    PartSums frameSquares;
    PartSums idealSquares;
    for (std::size_t t = 1; t + 1 < frames.size(); ++t) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::int8_t part = parts[t][i];
            if (part == kLeftOut || parts[t - 1][i] != part || parts[t + 1][i] != part) continue;
            const auto index = static_cast<std::size_t>(part);
            ++frameSquares.counts[index];
            ++idealSquares.counts[index];
            for (int c = 0; c < 3; ++c) {
                const double frameSecond = ChannelOf(frames[t + 1].pixels[i], c) -
                                           2.0 * ChannelOf(frames[t].pixels[i], c) +
                                           ChannelOf(frames[t - 1].pixels[i], c);
                const std::size_t value = 3 * i + static_cast<std::size_t>(c);
                const double idealSecond = static_cast<double>(ideals[t + 1].channels[value]) -
                                           2.0 * static_cast<double>(ideals[t].channels[value]) +
                                           static_cast<double>(ideals[t - 1].channels[value]);
                frameSquares.sums[index] += frameSecond * frameSecond;
                idealSquares.sums[index] += idealSecond * idealSecond;
            }
        }
    }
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
