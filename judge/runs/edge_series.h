// The fan drawn at each sample count on one device and measured against its
// exact coverage, which is worked out once for the geometry and reused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "judge/measure/edges.h"
#include "judge/seam/render.h"

namespace judge {

// Exact coverage and the measured pixels for one fan geometry.
class EdgeGeometry {
public:
    // The pixels for these triangles, computed again only when they change.
    const std::vector<EdgePixel>& PixelsFor(const std::vector<Triangle>& spokes, int width, int height);
    // How often the exact coverage was worked out.
    int Computations() const { return computations_; }

private:
    int computations_ = 0;
    std::vector<Triangle> spokes_;
    int width_ = 0;
    int height_ = 0;
    std::vector<EdgePixel> pixels_;
};

using Progress = std::function<void(const std::string&)>;

// Empty when a frame could not be drawn; `reason` then says why.
std::vector<EdgeRow> MeasureEdgeSeries(Renderer& renderer, const std::vector<int>& counts, EdgeGeometry& geometry,
                                       const Progress& progress, std::string& reason);

}  // namespace judge
