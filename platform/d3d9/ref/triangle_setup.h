// Triangle setup: snaps the vertices to 1/256 pixel, decides culling, and
// derives the three edge functions (with the top-left fill rule folded in)
// and the planes of depth, 1/w and the perspective-divided attributes.
#pragma once

#include <cstdint>

#include "d3d9/ref/render_target.h"
#include "d3d9/ref/vertex_processing.h"

namespace d3d9::ref {

// Positions on screen are fixed-point numbers with 8 fraction bits.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixelOne = 1 << kSubpixelBits;

// A point (x, y) in fixed point is inside the edge when a * x + b * y + c > 0;
// c includes the fill rule, so points exactly on a top or left edge are inside.
struct EdgeFunction {
    std::int64_t a, b, c;
};

// value(x, y) = at + dx * (x - originX) + dy * (y - originY), in pixels.
struct Plane {
    float at, dx, dy;
};

struct Triangle {
    EdgeFunction edges[3];
    PixelRect bounds;  // the pixels that may have a covered sample
    double originX, originY;
    double depthAt, depthDx, depthDy;  // depth is linear on screen
    Plane rhw;
    int attributeCount;
    // Attribute * rhw: the diffuse colour, then u and v of each coordinate set.
    Plane attr[kMaxAttributes];
};

// Cull modes name the winding that is dropped, on screen (y down).
// flipWinding reverses the winding, for the odd triangles of a strip.
// Returns false when the triangle is culled or covers no area.
bool SetupTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, int attributeCount,
                   DWORD cullMode, bool flipWinding, Triangle& out);

}  // namespace d3d9::ref
