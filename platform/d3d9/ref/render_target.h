// The reference device's back buffer and depth buffer: every sample of every
// pixel, stored pixel by pixel (the samples of one pixel side by side).
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/backend.h"

namespace d3d9::ref {

// An area of whole pixels, right and bottom exclusive.
struct PixelRect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

class RenderTarget {
public:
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

    void ClearColor(const PixelRect& rect, D3DCOLOR color);
    void ClearDepth(const PixelRect& rect, float z);
    // Averages the samples of the rows in [y0, y1) into the resolve buffer.
    void ResolveRows(int y0, int y1);
    // The resolved picture (valid after ResolveRows over every row), X8R8G8B8.
    const std::uint32_t* Resolved() const { return samples_ > 1 ? resolved_.data() : color_.data(); }

private:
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
};

}  // namespace d3d9::ref
