// The reference device's back buffer and depth buffer: every sample of every
// pixel, stored pixel by pixel (the samples of one pixel side by side).
//
// The rows are grouped into bands of kBandRows, the unit the threads share
// out. A clear is only recorded per band and written when a task first
// touches the band (a draw or the resolve), so the memory is filled while it
// is about to be used anyway. Only one task at a time may touch a band.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/backend.h"

namespace d3d9::ref {

// An area of whole pixels, right and bottom exclusive.
struct PixelRect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const PixelRect&) const = default;
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

class RenderTarget {
public:
    static constexpr int kBandRows = 8;

    // Allocates the buffers; throws std::bad_alloc when memory runs out.
    explicit RenderTarget(const TargetDesc& desc);

    int Width() const { return width_; }
    int Height() const { return height_; }
    UINT Samples() const { return samples_; }
    bool HasAlpha() const { return colorFormat_ == D3DFMT_A8R8G8B8; }
    bool HasDepth() const { return depthFormat_ != D3DFMT_UNKNOWN; }
    D3DFORMAT DepthFormat() const { return depthFormat_; }
    // The largest stored depth value: depth is kept as an integer 0 .. DepthMax().
    std::uint32_t DepthMax() const { return depthFormat_ == D3DFMT_D16 ? 0xFFFFu : 0xFFFFFFu; }

    // Bytes of colour, depth and resolve buffers together, as allocated.
    std::uint64_t Bytes() const;

    std::uint32_t* ColorAt(int x, int y) { return color_.data() + PixelIndex(x, y) * samples_; }
    std::uint16_t* Depth16At(int x, int y) { return depth16_.data() + PixelIndex(x, y) * samples_; }
    std::uint32_t* Depth32At(int x, int y) { return depth32_.data() + PixelIndex(x, y) * samples_; }

    // Converts a depth in [0, 1] into the stored integer, rounding to nearest.
    std::uint32_t QuantizeDepth(float z) const;

    int BandCount() const { return static_cast<int>(pending_.size()); }

    // Records a clear of the colour and/or depth inside rect (cut to the
    // target), for the bands to carry out later. Only while no band task runs.
    void Clear(const PixelRect& rect, bool color, D3DCOLOR colorValue, bool depth, float z);
    // Carries out the recorded clears of every band that rows [y0, y1) touch,
    // whole bands; the caller must be the one task touching those bands.
    void FlushClears(int y0, int y1);
    // Brings the band up to date and averages its samples into the resolve
    // buffer. A band whose colour ends in a clear of the whole band gets that
    // colour resolved at once, and its samples stay pending.
    void ResolveBand(int band);
    // The same, but the band's rows of the resolved picture go to out (row y at
    // out + y * pitchInPixels) instead of the resolve buffer.
    void ResolveBandInto(int band, std::uint32_t* out, std::size_t pitchInPixels);
    // The resolved picture (valid after ResolveBand over every band), X8R8G8B8.
    const std::uint32_t* Resolved() const { return samples_ > 1 ? resolved_.data() : color_.data(); }

private:
    // One recorded clear, cut to the rows of its band; values as stored.
    struct PendingClear {
        PixelRect rect;
        bool color;
        bool depth;
        std::uint32_t colorValue;
        std::uint32_t depthValue;
    };
    // Past this many clears in a band, the band is cleared at once, so that a
    // program that clears rectangles again and again without drawing or
    // presenting does not pile them up.
    static constexpr std::size_t kMaxPendingClears = 16;

    PixelRect BandRect(int band) const;
    void FlushBand(int band);
    // Fills row y of the colour (or depth) buffer as the recorded clears leave
    // it, each pixel once.
    void FillRow(const std::vector<PendingClear>& list, int y, bool color);
    void AverageRows(int y0, int y1, std::uint32_t* out, std::size_t pitchInPixels);

    std::size_t PixelIndex(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    UINT samples_;
    D3DFORMAT colorFormat_;
    D3DFORMAT depthFormat_;
    std::vector<std::uint32_t> color_;
    std::vector<std::uint16_t> depth16_;
    std::vector<std::uint32_t> depth32_;
    std::vector<std::uint32_t> resolved_;  // only when multisampled
    std::vector<std::vector<PendingClear>> pending_;  // per band, in the order given
};

}  // namespace d3d9::ref
