#include "d3dx9/resample.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The four channels of a pixel, one per lane of a vector of the compiler's
// own (one SSE or NEON register), in the word's byte order: b, g, r, a.
using Channels = float __attribute__((vector_size(16)));
// The bytes of the word as they lie in memory (little-endian), each widened
// to a lane of its own.
#ifdef __SSE2__
Channels ChannelsOf(std::uint32_t p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(p));
    return reinterpret_cast<Channels>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}
#else
Channels ChannelsOf(std::uint32_t p) {
    return Channels{static_cast<float>(p & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                    static_cast<float>((p >> 16) & 0xFF), static_cast<float>(p >> 24)};
}
#endif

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
    if (filter == Filter::None || source.width == 0 || source.height == 0) {
        return CopyIntoCorner(source, width, height);
    }
    if (width == source.width && height == source.height) {
        return source;
    }
    const auto columns = Taps(source.width, width, filter);
    const auto rows = Taps(source.height, height, filter);

    // Horizontal pass into floats, one channel per lane in the word's byte
    // order (b, g, r, a), then vertical. Each channel is summed on its own in
    // its lane, as one float at a time would be.
    std::vector<Channels> horizontal(static_cast<std::size_t>(width) * source.height);
    for (UINT y = 0; y < source.height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            Channels sum{};
            for (const Tap& t : columns[x]) sum += t.weight * ChannelsOf(source.at(t.index, y));
            horizontal[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    Image out(width, height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            Channels sum{};
            for (const Tap& t : rows[y]) sum += t.weight * horizontal[static_cast<std::size_t>(t.index) * width + x];
            out.at(x, y) = (ToByte(sum[3]) << 24) | (ToByte(sum[2]) << 16) | (ToByte(sum[1]) << 8) | ToByte(sum[0]);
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
