/*
 * Clears are queued per band of rows and turned into memory writes only when the band is flushed,
 * so overlapping clears cost one write per pixel. Clear cuts a rectangle to the target and its
 * bands; FlushBand later replays a band's queue through FillRow and empties it. Resolving flushes
 * first and then copies or averages the samples, unless a queued colour clear already decides the
 * whole band. Code that reads or writes samples directly must flush the band first, or the queued
 * clears would later overwrite its work.
 */
#include "d3d9/ref/render_target.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "d3d9/ref/kernels.h"
#include "d3d9/ref/sample_patterns.h"

namespace d3d9::ref {

// Rectangles that don't meet give an inverted result: columns [0, 10) and [20, 30) yield x0 = 20,
// x1 = 10. Callers rely on Empty() treating that as no area.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

RenderTarget::RenderTarget(const TargetDesc& desc)
    : width_(static_cast<int>(desc.width)),
      height_(static_cast<int>(desc.height)),
      samples_(SamplesPerPixel(desc.samples)),
      colorFormat_(desc.colorFormat),
      depthFormat_(desc.depthBuffer ? desc.depthFormat : D3DFMT_UNKNOWN) {
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    const std::size_t samples = pixels * samples_;
    // Without an alpha channel the top byte starts opaque, as Clear also keeps it.
    color_.assign(samples, HasAlpha() ? 0u : 0xFF000000u);
    if (depthFormat_ == D3DFMT_D16) {
        // Depth starts at the farthest value, the same as a clear to 1.0.
        depth16_.assign(samples, 0xFFFFu);
    } else if (depthFormat_ != D3DFMT_UNKNOWN) {
        depth32_.assign(samples, 0xFFFFFFu);
    }
    if (samples_ > 1) resolved_.assign(pixels, 0xFF000000u);
    // Rounded up, so a short last band gets its own queue: 20 rows make (20 + 7) / 8 = 3 bands,
    // the last with 4 rows.
    pending_.resize(static_cast<std::size_t>((height_ + kBandRows - 1) / kBandRows));
}

std::uint64_t RenderTarget::Bytes() const {
    return color_.size() * sizeof(std::uint32_t) + depth16_.size() * sizeof(std::uint16_t) +
           depth32_.size() * sizeof(std::uint32_t) + resolved_.size() * sizeof(std::uint32_t);
}

std::uint32_t RenderTarget::QuantizeDepth(float z) const {
    // Double keeps the product with the 24-bit maximum precise. Halves round up: 0.5 in D16 is
    // 32767.5 and is stored as 32768.
    const double clamped = std::clamp(static_cast<double>(z), 0.0, 1.0);
    return static_cast<std::uint32_t>(std::lround(clamped * DepthMax()));
}

PixelRect RenderTarget::BandRect(int band) const {
    return {0, band * kBandRows, width_, std::min((band + 1) * kBandRows, height_)};
}

void RenderTarget::Clear(const PixelRect& rect, bool color, D3DCOLOR colorValue, bool depth, float z) {
    depth = depth && HasDepth();
    // Cutting to the target first keeps the band indexes below inside pending_.
    const PixelRect area = Intersect(rect, PixelRect{0, 0, width_, height_});
    if ((!color && !depth) || area.Empty()) return;
    PendingClear clear{};
    clear.color = color;
    clear.depth = depth;
    // The alpha of an X8R8G8B8 target reads as opaque.
    clear.colorValue = HasAlpha() ? colorValue : (colorValue | 0xFF000000u);
    clear.depthValue = depth ? QuantizeDepth(z) : 0;
    // y1 is exclusive, hence the - 1: rows [4, 16) touch bands 0 and 1, not 2.
    for (int band = area.y0 / kBandRows; band <= (area.y1 - 1) / kBandRows; ++band) {
        const PixelRect rows = BandRect(band);
        clear.rect = Intersect(area, rows);
        std::vector<PendingClear>& list = pending_[static_cast<std::size_t>(band)];
        // Dropping the older clears is only right if this one covers the full band in every buffer
        // the target has; a colour-only clear must leave queued depth clears alone.
        if (clear.rect == rows && color && (depth || !HasDepth())) {
            list.clear();  // everything recorded before is overwritten
        } else if (list.size() >= kMaxPendingClears) {
            // Flushing empties the list, so it never exceeds kMaxPendingClears, which the fixed
            // arrays in FillRow depend on.
            FlushBand(band);
        }
        list.push_back(clear);
    }
}

void RenderTarget::FlushClears(int y0, int y1) {
    if (y0 >= y1) return;
    for (int band = std::max(y0, 0) / kBandRows; band <= (std::min(y1, height_) - 1) / kBandRows; ++band) {
        FlushBand(band);
    }
}

void RenderTarget::FlushBand(int band) {
    std::vector<PendingClear>& list = pending_[static_cast<std::size_t>(band)];
    if (list.empty()) return;
    const PixelRect rows = BandRect(band);
    for (int y = rows.y0; y < rows.y1; ++y) {
        FillRow(list, y, true);
        if (HasDepth()) FillRow(list, y, false);
    }
    list.clear();
}

void RenderTarget::FillRow(const std::vector<PendingClear>& list, int y, bool color) {
    // The spans of the row that later clears have filled, in order, apart.
    struct Span {
        int x0, x1;
    };
    // Each clear adds at most one span, so a full list fits. The two arrays swap roles after every
    // clear: one is read while the other is rebuilt.
    Span spans[2][kMaxPendingClears + 1];
    Span* filled = spans[0];
    Span* next = spans[1];
    int count = 0;
    auto fill = [&](const PendingClear& clear, int x0, int x1) {
        // Counted in samples, not pixels: 10 pixels at 4 samples are 40 values.
        const std::size_t n = static_cast<std::size_t>(x1 - x0) * samples_;
        if (color) {
            ActiveKernels().fillWords(ColorAt(x0, y), n, clear.colorValue);
        } else if (depthFormat_ == D3DFMT_D16) {
            ActiveKernels().fillHalfwords(Depth16At(x0, y), n, static_cast<std::uint16_t>(clear.depthValue));
        } else {
            ActiveKernels().fillWords(Depth32At(x0, y), n, clear.depthValue);
        }
    };
    // From the last clear back, each fills only what no later one has.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const PendingClear& clear = *it;
        if (!(color ? clear.color : clear.depth) || y < clear.rect.y0 || y >= clear.rect.y1) continue;
        const int x0 = clear.rect.x0, x1 = clear.rect.x1;
        int x = x0;
        // Walks the gaps between filled spans. With [20, 40) already filled, an earlier clear of
        // [0, 100) writes [0, 20) here, moves x to 40, and leaves [40, 100) to the fill after the
        // loop.
        for (int i = 0; i < count && x < x1; ++i) {
            if (filled[i].x1 <= x) continue;
            if (filled[i].x0 >= x1) break;
            if (filled[i].x0 > x) fill(clear, x, filled[i].x0);
            x = std::max(x, filled[i].x1);
        }
        if (x < x1) fill(clear, x, x1);
        // Adds [x0, x1) to the filled spans, merging those it meets.
        Span merged{x0, x1};
        int kept = 0;
        bool placed = false;
        for (int i = 0; i < count; ++i) {
            // The strict comparisons let spans that only touch merge too: [0, 20) and [20, 40)
            // become [0, 40).
            if (filled[i].x1 < merged.x0) {
                next[kept++] = filled[i];
            } else if (filled[i].x0 > merged.x1) {
                // Placing the merged span before the first one to its right keeps the list sorted,
                // which the early break above needs.
                if (!placed) next[kept++] = merged, placed = true;
                next[kept++] = filled[i];
            } else {
                merged.x0 = std::min(merged.x0, filled[i].x0);
                merged.x1 = std::max(merged.x1, filled[i].x1);
            }
        }
        if (!placed) next[kept++] = merged;
        std::swap(filled, next);
        count = kept;
    }
}

void RenderTarget::ResolveBand(int band) {
    if (samples_ <= 1) {
        // The colour buffer is the picture.
        FlushBand(band);
        return;
    }
    ResolveBandInto(band, resolved_.data(), static_cast<std::size_t>(width_));
}

void RenderTarget::ResolveBandInto(int band, std::uint32_t* out, std::size_t pitchInPixels) {
    const PixelRect rows = BandRect(band);
    if (samples_ > 1) {
        // The average of equal samples is that sample, so the last colour clear
        // of the whole band is the band's resolved picture.
        const std::vector<PendingClear>& list = pending_[static_cast<std::size_t>(band)];
        const auto lastColor =
            std::find_if(list.rbegin(), list.rend(), [](const PendingClear& c) { return c.color; });
        // Queued clears are newer than the stored samples, so these can be ignored. If the last
        // colour clear covers only part of the band, older pixels may still show and the full path
        // is taken.
        if (lastColor != list.rend() && lastColor->rect == rows) {
            for (int y = rows.y0; y < rows.y1; ++y) {
                ActiveKernels().fillWords(out + static_cast<std::size_t>(y) * pitchInPixels,
                                          static_cast<std::size_t>(width_), lastColor->colorValue);
            }
            return;
        }
    }
    FlushBand(band);
    if (samples_ <= 1) {
        for (int y = rows.y0; y < rows.y1; ++y) {
            std::copy_n(ColorAt(0, y), width_, out + static_cast<std::size_t>(y) * pitchInPixels);
        }
        return;
    }
    AverageRows(rows.y0, rows.y1, out, pitchInPixels);
}

void RenderTarget::AverageRows(int y0, int y1, std::uint32_t* out, std::size_t pitchInPixels) {
    if (samples_ <= 1) return;
    // The source starts at row y0, and out is advanced by as many rows because it points to row 0
    // of the whole picture.
    ActiveKernels().averageRows(ColorAt(0, y0), width_, samples_, y1 - y0, out + static_cast<std::size_t>(y0) * pitchInPixels,
                                pitchInPixels);
}

}  // namespace d3d9::ref
