#include "d3d9/ref/triangle_setup.h"

#include <cmath>
#include <utility>

namespace d3d9::ref {

namespace {

struct FixedPoint {
    std::int64_t x, y;
};

FixedPoint Snap(const ScreenVertex& v) {
    return {std::llround(static_cast<double>(v.x) * kSubpixelOne), std::llround(static_cast<double>(v.y) * kSubpixelOne)};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The edge from p to q of a triangle that runs clockwise on screen. Inside
// lies to the right of the direction of travel. Left edges run upwards; a top
// edge is horizontal and runs to the right.
EdgeFunction MakeEdge(FixedPoint p, FixedPoint q) {
    EdgeFunction e;
    e.a = p.y - q.y;
    e.b = q.x - p.x;
    e.c = -(e.a * p.x + e.b * p.y);
    const bool left = e.a > 0;
    const bool top = e.a == 0 && e.b > 0;
    if (left || top) e.c += 1;  // on the edge counts as inside
    return e;
}

// The largest distance from the origin, in pixels, of a vertex that set-up
// takes: far beyond the guard band that clipping keeps vertices in, and small
// enough that the edge functions of 1/256-pixel positions, evaluated anywhere
// on a render target, fit in 64 bits.
constexpr double kLargestCoordinate = 1 << 21;

// Clipping a vertex with a tiny w can leave a position that is not a number or
// is far out; such a triangle is dropped rather than snapped.
bool Drawable(const ScreenVertex& v) {
    return std::fabs(v.x) <= kLargestCoordinate && std::fabs(v.y) <= kLargestCoordinate && std::isfinite(v.z) &&
           std::isfinite(v.rhw);
}

}  // namespace

bool SetupTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, int attributeCount,
                   DWORD cullMode, bool flipWinding, Triangle& out) {
    if (!Drawable(v0) || !Drawable(v1) || !Drawable(v2)) return false;
    const FixedPoint p[3] = {Snap(v0), Snap(v1), Snap(v2)};
    const std::int64_t area2 = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area2 == 0) return false;
    // Positive area runs clockwise on screen.
    const bool clockwise = (area2 > 0) != flipWinding;
    if (cullMode == D3DCULL_CW && clockwise) return false;
    if (cullMode == D3DCULL_CCW && !clockwise) return false;

    int order[3] = {0, 1, 2};
    if (area2 < 0) std::swap(order[1], order[2]);
    for (int i = 0; i < 3; ++i) out.edges[i] = MakeEdge(p[order[i]], p[order[(i + 1) % 3]]);

    // A pixel at (px, py) holds samples from px - 0.5 to px + 0.5 - 1/16.
    std::int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const FixedPoint& q : p) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const std::int64_t half = kSubpixelOne / 2, lastSample = kSubpixelOne / 2 - kSubpixelOne / 16;
    out.bounds = {static_cast<int>(FloorDiv(minX - lastSample + kSubpixelOne - 1, kSubpixelOne)),
                  static_cast<int>(FloorDiv(minY - lastSample + kSubpixelOne - 1, kSubpixelOne)),
                  static_cast<int>(FloorDiv(maxX + half, kSubpixelOne)) + 1,
                  static_cast<int>(FloorDiv(maxY + half, kSubpixelOne)) + 1};

    // Planes through the snapped positions.
    const ScreenVertex* v[3] = {&v0, &v1, &v2};
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = static_cast<double>(p[i].x) / kSubpixelOne;
        y[i] = static_cast<double>(p[i].y) / kSubpixelOne;
    }
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const double invArea = 1.0 / (ex1 * ey2 - ex2 * ey1);
    auto gradient = [&](double f0, double f1, double f2, double& dx, double& dy) {
        dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) * invArea;
        dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) * invArea;
    };
    out.originX = x[0];
    out.originY = y[0];
    out.depthAt = v0.z;
    gradient(v0.z, v1.z, v2.z, out.depthDx, out.depthDy);
    double dx, dy;
    gradient(v0.rhw, v1.rhw, v2.rhw, dx, dy);
    out.rhw = {v0.rhw, static_cast<float>(dx), static_cast<float>(dy)};
    out.attributeCount = attributeCount;
    for (int i = 0; i < attributeCount; ++i) {
        const double f0 = static_cast<double>(v[0]->attr[i]) * v[0]->rhw;
        const double f1 = static_cast<double>(v[1]->attr[i]) * v[1]->rhw;
        const double f2 = static_cast<double>(v[2]->attr[i]) * v[2]->rhw;
        gradient(f0, f1, f2, dx, dy);
        out.attr[i] = {static_cast<float>(f0), static_cast<float>(dx), static_cast<float>(dy)};
    }
    return true;
}

}  // namespace d3d9::ref
