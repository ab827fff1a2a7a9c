/*
 * Resizes ARGB pictures with a choice of filters and applies a colour key. A resize is split into
 * two one-dimensional passes: Taps works out, for each destination column and row, which source
 * pixels contribute and how much, then Resample applies the column weights into a float buffer and
 * the row weights from there into the result. The four channels are filtered independently. The
 * weights for one destination pixel sum to 1, which keeps a flat colour unchanged.
 */
#include "d3dx9/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "d3dx9/d3dx9.h"

namespace d3dx {

namespace {

struct Tap {
    UINT index;
    float weight;
};

int Wrap(long long i, UINT size) {
    const long long m = static_cast<long long>(size);
    // The remainder of a negative number is negative in C++, hence the second step: -1 in size 4
    // gives (-1 + 4) % 4 = 3. `size` must not be 0.
    return static_cast<int>(((i % m) + m) % m);
}

// The source taps and their weights, normalised to a sum of 1, for each
// destination pixel along one axis. Pixel centres lie at i + 0.5.
std::vector<std::vector<Tap>> Taps(UINT sourceSize, UINT destSize, Filter filter) {
    std::vector<std::vector<Tap>> taps(destSize);
    const double scale = static_cast<double>(sourceSize) / destSize;  // source pixels per destination pixel
    for (UINT d = 0; d < destSize; ++d) {
        std::vector<Tap>& out = taps[d];
        const double centre = (d + 0.5) * scale;  // in source coordinates
        if (filter == Filter::Point) {
            // Halving 4 pixels gives the centres 1 and 3, and so the source pixels 1 and 3.
            const auto i = static_cast<long long>(std::floor(centre));
            out.push_back({static_cast<UINT>(Wrap(i, sourceSize)), 1.0f});
            continue;
        }
        double radius;
        switch (filter) {
        case Filter::Linear:
            // The reach stays one source pixel whatever the scale, so a strong reduction passes
            // over some source pixels.
            radius = 1.0;
            break;
        case Filter::Box:
            // This radius only bounds the loop below; the weight comes from the overlap. The extra
            // half pixel takes in source pixels that the footprint covers in part.
            radius = std::max(1.0, scale) / 2.0 + 0.5;
            break;
        default:
            radius = std::max(1.0, scale);
            break;
        }
        // Subtracting 0.5 turns a coordinate into a pixel index. The range may be a little too
        // wide, since taps of weight 0 are dropped.
        const auto first = static_cast<long long>(std::floor(centre - radius - 0.5));
        const auto last = static_cast<long long>(std::ceil(centre + radius - 0.5));
        double total = 0.0;
        std::vector<std::pair<long long, double>> raw;
        for (long long i = first; i <= last; ++i) {
            const double distance = std::fabs(i + 0.5 - centre);
            double weight;
            if (filter == Filter::Box) {
                // Overlap of source pixel [i, i + 1) with the footprint around the centre.
                const double half = std::max(1.0, scale) / 2.0;
                const double lo = std::max<double>(static_cast<double>(i), centre - half);
                const double hi = std::min<double>(static_cast<double>(i) + 1.0, centre + half);
                // Going from 3 pixels to 2, the first footprint is [0, 1.5): the overlaps 1 and
                // 0.5 become the weights 2/3 and 1/3.
                weight = std::max(0.0, hi - lo);
            } else {
                // Linear from 2 pixels to 4 has its first centre at 0.25: pixel 0 gets 0.75, and
                // pixel -1, which wraps to 1, gets 0.25.
                weight = std::max(0.0, 1.0 - distance / radius);
            }
            if (weight > 0.0) {
                raw.emplace_back(i, weight);
                total += weight;
            }
        }
        for (const auto& [i, weight] : raw) {
            const auto index = static_cast<UINT>(Wrap(i, sourceSize));
            // Taps that wrap onto the same pixel (tiny sources) are merged.
            auto same = std::find_if(out.begin(), out.end(), [&](const Tap& t) { return t.index == index; });
            const auto w = static_cast<float>(weight / total);
            if (same != out.end()) {
                same->weight += w;
            } else {
                out.push_back({index, w});
            }
        }
    }
    return taps;
}

std::uint32_t ToByte(float v) {
    // The clamp catches sums that float rounding has pushed just outside 0 to 255.
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
}

Image CopyIntoCorner(const Image& source, UINT width, UINT height) {
    Image out(width, height);
    for (UINT y = 0; y < std::min(height, source.height); ++y) {
        for (UINT x = 0; x < std::min(width, source.width); ++x) {
            out.at(x, y) = source.at(x, y);
        }
    }
    return out;
}

}  // namespace

std::optional<Filter> FilterFromFlags(DWORD flags, Filter fallback) {
    // Compared as a whole value, before the mask below cuts the flags down to their low byte.
    if (flags == D3DX_DEFAULT) {
        return fallback;
    }
    switch (flags & 0xFF) {
    case D3DX_FILTER_NONE:
        return Filter::None;
    case D3DX_FILTER_POINT:
        return Filter::Point;
    case D3DX_FILTER_LINEAR:
        return Filter::Linear;
    case D3DX_FILTER_TRIANGLE:
        return Filter::Triangle;
    case D3DX_FILTER_BOX:
        return Filter::Box;
    default:
        return std::nullopt;
    }
}

Image Resample(const Image& source, UINT width, UINT height, Filter filter) {
    // An empty source must not reach Taps, where Wrap would divide by its size.
    if (filter == Filter::None || source.width == 0 || source.height == 0) {
        return CopyIntoCorner(source, width, height);
    }
    // At scale 1 each filter would give the matching source pixel the full weight, so a copy is
    // the same result.
    if (width == source.width && height == source.height) {
        return source;
    }
    const auto columns = Taps(source.width, width, filter);
    const auto rows = Taps(source.height, height, filter);

    // Horizontal pass into floats, one channel per lane (a, r, g, b), then vertical.
    std::vector<float> horizontal(static_cast<std::size_t>(width) * source.height * 4);
    for (UINT y = 0; y < source.height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& t : columns[x]) {
                const std::uint32_t p = source.at(t.index, y);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += t.weight * static_cast<float>((p >> (24 - 8 * c)) & 0xFF);
                }
            }
            std::copy(sum, sum + 4, &horizontal[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }
    Image out(width, height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& t : rows[y]) {
                const float* p = &horizontal[(static_cast<std::size_t>(t.index) * width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += t.weight * p[c];
                }
            }
            out.at(x, y) = (ToByte(sum[0]) << 24) | (ToByte(sum[1]) << 16) | (ToByte(sum[2]) << 8) | ToByte(sum[3]);
        }
    }
    return out;
}

void ApplyColourKey(Image& image, D3DCOLOR colourKey) {
    if (colourKey == 0) {
        return;
    }
    for (std::uint32_t& p : image.pixels) {
        // The whole word is compared, alpha included: the key 0xFF000000 matches opaque black but
        // not 0x00000000 or a half-transparent black.
        if (p == colourKey) {
            p = 0;
        }
    }
}

}  // namespace d3dx
