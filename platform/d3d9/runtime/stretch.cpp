/*
 * Stretches a picture by treating its two axes apart. Taps works out, for each destination column
 * and row, which source texel to start from and how much the next one weighs. StretchWords then
 * blends across the upper and the lower source row, and blends those two results downwards. Point
 * filtering takes the same path with weights of 0, and equal sizes skip it for a plain copy.
 */
#include "d3d9/runtime/stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace d3d9 {
namespace {

std::uint32_t* Row(WordPicture picture, LONG y) {
    return picture.texels + static_cast<std::size_t>(y) * picture.pitch;
}

// Where each destination texel's centre falls in the source, in source texels
// along one axis: the first texel and the weight of the next one (0 to 256).
struct Tap {
    LONG first;
    int nextWeight;
};

// Shrinking 4 texels to 2 gives a scale of 2 and centres at 1.0 and 3.0. Point filtering takes
// texels 1 and 3; linear filtering gets positions 0.5 and 2.5, so it mixes 0 with 1 and 2 with 3
// at weight 128.
std::vector<Tap> Taps(LONG sourceStart, LONG sourceSize, LONG destSize, bool linear) {
    std::vector<Tap> taps(static_cast<std::size_t>(destSize));
    const double scale = static_cast<double>(sourceSize) / static_cast<double>(destSize);
    for (LONG i = 0; i < destSize; ++i) {
        const double centre = (static_cast<double>(i) + 0.5) * scale;
        if (!linear) {
            const LONG texel = std::min(static_cast<LONG>(std::floor(centre)), sourceSize - 1);
            taps[static_cast<std::size_t>(i)] = {sourceStart + texel, 0};
            continue;
        }
        // Between the centres of texels `first` and `first + 1`, clamped at the edges.
        const double position = std::clamp(centre - 0.5, 0.0, static_cast<double>(sourceSize - 1));
        const LONG first = std::min(static_cast<LONG>(std::floor(position)), sourceSize - 1);
        const int weight = static_cast<int>(std::lround((position - static_cast<double>(first)) * 256.0));
        // The last texel has no neighbour inside the rectangle, so its weight is 0, which keeps
        // StretchWords from reading past the edge.
        taps[static_cast<std::size_t>(i)] = {sourceStart + first, first + 1 < sourceSize ? weight : 0};
    }
    return taps;
}

// Works on each 8-bit channel separately, so the order of the channels does not matter.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weightOfB) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        // The weights add up to 256 and the 128 rounds to nearest: 0 and 255 at weight 128 give
        // 128. Weights of 0 and 256 return a or b exactly, and the result stays within 0 to 255.
        const int c = (ca * (256 - weightOfB) + cb * weightOfB + 128) >> 8;
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

}  // namespace

void StretchWords(WordPicture source, const RECT& sourceRect, WordPicture dest, const RECT& destRect, bool linear) {
    const LONG sourceWidth = sourceRect.right - sourceRect.left, sourceHeight = sourceRect.bottom - sourceRect.top;
    const LONG destWidth = destRect.right - destRect.left, destHeight = destRect.bottom - destRect.top;
    // At equal sizes each centre falls on a texel's own centre, so both filters would return the
    // source unchanged.
    if (sourceWidth == destWidth && sourceHeight == destHeight) {
        for (LONG y = 0; y < destHeight; ++y)
            std::memcpy(Row(dest, destRect.top + y) + destRect.left, Row(source, sourceRect.top + y) + sourceRect.left,
                        static_cast<std::size_t>(destWidth) * 4);
        return;
    }
    // Computed once before the loops, so the work per texel is integer arithmetic only.
    const std::vector<Tap> columns = Taps(sourceRect.left, sourceWidth, destWidth, linear);
    const std::vector<Tap> rows = Taps(sourceRect.top, sourceHeight, destHeight, linear);
    for (LONG y = 0; y < destHeight; ++y) {
        const Tap row = rows[static_cast<std::size_t>(y)];
        const std::uint32_t* upper = Row(source, row.first);
        // At weight 0 the row below may lie outside the source rectangle, so the upper row stands
        // in for it.
        const std::uint32_t* lower = row.nextWeight > 0 ? Row(source, row.first + 1) : upper;
        std::uint32_t* out = Row(dest, destRect.top + y) + destRect.left;
        for (LONG x = 0; x < destWidth; ++x) {
            const Tap column = columns[static_cast<std::size_t>(x)];
            const LONG next = column.nextWeight > 0 ? column.first + 1 : column.first;
            const std::uint32_t top = Blend(upper[column.first], upper[next], column.nextWeight);
            const std::uint32_t bottom = Blend(lower[column.first], lower[next], column.nextWeight);
            out[x] = Blend(top, bottom, row.nextWeight);
        }
    }
}

}  // namespace d3d9
