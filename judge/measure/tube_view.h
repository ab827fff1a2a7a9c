// The tube as the device sees it: its strip's corners in screen pixels, with
// the texture coordinates and where each corner lies on the tube, and the
// exact surface under every pixel centre found from them.
#pragma once

#include <vector>

namespace judge {

struct ScreenCorner {
    double x = 0.0, y = 0.0;  // pixels; pixel centres on whole numbers
    double z = 0.0;           // depth after the projection, 0 near .. 1 far
    double w = 1.0;           // eye-space depth
    double u = 0.0, v = 0.0;  // texture coordinates
    double around = 0.0;      // angle about the tube's axis, radians, unwrapped along the strip
    double along = 0.0;       // 0 at the wide end, 1 at the narrow end
};

struct TubeView {
    int width = 0;   // back buffer, pixels
    int height = 0;
    int textureWidth = 0;  // level 0, texels
    int textureHeight = 0;
    std::vector<ScreenCorner> strip;  // a triangle strip
};

// What lies under one pixel centre: the nearest triangle's values there and
// the exact screen derivatives of its texture coordinates (in texels).
struct SurfacePoint {
    bool hit = false;
    double u = 0.0, v = 0.0;
    double around = 0.0;  // 0 .. 2 pi
    double along = 0.0;
    double dudx = 0.0, dvdx = 0.0, dudy = 0.0, dvdy = 0.0;
};

// Bit for bit, so that a view equal to a traced one traces to the same
// surface (0.0 and -0.0 are told apart).
bool SameView(const TubeView& a, const TubeView& b);

// One point per pixel, rows top first.
std::vector<SurfacePoint> TraceSurface(const TubeView& view);
// The same into `surface`, whose storage is kept from call to call: tracing
// the tube at many phases then does not fault in a fresh frame's worth of
// pages each time, which costs more than the tracing.
void TraceSurface(const TubeView& view, std::vector<SurfacePoint>& surface);

// The surface of the last view traced, traced again only when a view differs
// from it in any bit: the filters and the level maps of one phase, on either
// device, look at the same tube.
class SurfaceOfView {
public:
    const std::vector<SurfacePoint>& For(const TubeView& view);
    // How often a view was traced.
    int Traces() const { return traces_; }

private:
    bool traced_ = false;
    int traces_ = 0;
    TubeView view_;
    std::vector<SurfacePoint> surface_;
};

// Pixels whose centre and all eight neighbours' centres lie on the surface:
// their squares are wholly on it, away from the silhouette.
std::vector<bool> InteriorPixels(const std::vector<SurfacePoint>& surface, int width, int height);

}  // namespace judge
