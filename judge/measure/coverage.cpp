/*
 * Measures coverage by cutting a pixel's square with a triangle's three half-planes and taking the
 * area of what is left. PixelArea does this for one pixel; ExactCoverage does it for a whole
 * picture, split into row bands in which CoverRows visits the pixels around each triangle. Both
 * rely on EdgesOf to turn the edges inward whichever way the corners wind, and on SquareArea,
 * which clips only where an edge crosses the square.
 */
#include "judge/measure/coverage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "judge/measure/row_bands.h"

namespace judge {

namespace {

// Areas closer than this to 0 or 1 count as none or all of the pixel; the
// corners are floats, so nothing finer is meaningful.
constexpr double kAreaTolerance = 1e-9;

// A half-plane a x + b y + c >= 0: the inside of one edge.
struct HalfPlane {
    double a, b, c;
    double At(const Point& p) const { return a * p.x + b * p.y + c; }
};

// The inner sides of the three edges; false for a triangle without area.
bool EdgesOf(const Triangle& triangle, std::array<HalfPlane, 3>& edges) {
    const auto& v = triangle.corners;
    const double doubleArea = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (doubleArea == 0.0) return false;
    // Reversing the winding negates the area and every edge normal, so multiplying by the sign
    // keeps the inside at values >= 0. For (0,0), (4,0), (0,4) the doubled area is 16 and the
    // first edge gives 4y, positive inside.
    const double sign = doubleArea > 0.0 ? 1.0 : -1.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Point& p = v[i];
        const Point& q = v[(i + 1) % 3];
        // cross(q - p, x - p) is positive on the left of p -> q.
        const double a = -(q.y - p.y) * sign;
        const double b = (q.x - p.x) * sign;
        edges[i] = HalfPlane{a, b, -(a * p.x + b * p.y)};
    }
    return true;
}

// Each cut of a convex polygon adds at most one corner, so a square cut three times has at most 7
// and fits the 8 places.
struct Polygon {
    std::array<Point, 8> points;
    std::size_t count = 0;
};

// Sutherland-Hodgman against one half-plane.
Polygon Clip(const Polygon& in, const HalfPlane& edge) {
    Polygon out;
    for (std::size_t i = 0; i < in.count; ++i) {
        const Point& p = in.points[i];
        const Point& q = in.points[(i + 1) % in.count];
        const double fp = edge.At(p);
        const double fq = edge.At(q);
        if (fp >= 0.0) out.points[out.count++] = p;
        if ((fp >= 0.0) != (fq >= 0.0)) {
            // The ends lie on different sides, so fp - fq cannot be zero. With fp = 3 and fq = -1,
            // t is 0.75 and the new corner lies three quarters of the way to q.
            const double t = fp / (fp - fq);
            out.points[out.count++] = Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
    }
    return out;
}

// The shoelace sum is signed by the winding; taking its absolute value makes the corner order
// irrelevant.
double AreaOf(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const Point& p = polygon.points[i];
        const Point& q = polygon.points[(i + 1) % polygon.count];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2.0;
}

double SquareArea(const std::array<HalfPlane, 3>& edges, int x, int y) {
    Polygon square;
    square.points[0] = Point{x - 0.5, y - 0.5};
    square.points[1] = Point{x + 0.5, y - 0.5};
    square.points[2] = Point{x + 0.5, y + 0.5};
    square.points[3] = Point{x - 0.5, y + 0.5};
    square.count = 4;
    bool allInside = true;
    for (const HalfPlane& edge : edges) {
        int inside = 0;
        for (std::size_t i = 0; i < 4; ++i) inside += edge.At(square.points[i]) >= 0.0 ? 1 : 0;
        // A square with all four corners outside one edge cannot meet the triangle. One with all
        // corners inside every edge is wholly covered and returns exactly 1, free of rounding from
        // the clipping.
        if (inside == 0) return 0.0;
        if (inside != 4) allInside = false;
    }
    if (allInside) return 1.0;
    Polygon clipped = square;
    for (const HalfPlane& edge : edges) {
        clipped = Clip(clipped, edge);
        if (clipped.count < 3) return 0.0;
    }
    return std::min(AreaOf(clipped), 1.0);
}

}  // namespace

double PixelArea(const Triangle& triangle, int x, int y) {
    std::array<HalfPlane, 3> edges;
    if (!EdgesOf(triangle, edges)) return 0.0;
    return SquareArea(edges, x, y);
}

bool CoverageMap::PartlyCoveredByOne(int x, int y) const {
    // With a count of 1, the stored area belongs to the only triangle there; with more it would
    // describe just the last one. CoverRows has already dropped areas near zero, so only the upper
    // bound is tested.
    const std::size_t i = Index(x, y);
    return touching[i] == 1 && area[i] < 1.0 - kAreaTolerance;
}

namespace {

// The triangles' areas of the pixels of rows [firstRow, endRow), in triangle order.
void CoverRows(const std::vector<Triangle>& triangles, int firstRow, int endRow, CoverageMap& map) {
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        std::array<HalfPlane, 3> edges;
        if (!EdgesOf(triangles[t], edges)) continue;
        double minX = triangles[t].corners[0].x, maxX = minX;
        double minY = triangles[t].corners[0].y, maxY = minY;
        for (const Point& p : triangles[t].corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Pixel x reaches from x - 0.5 to x + 0.5, hence the half-pixel shifts. A triangle from
        // 2.3 to 4.6 gives columns 2 to 5, before the limits of the picture and the band are
        // applied.
        const int x0 = std::max(0, static_cast<int>(std::floor(minX + 0.5)));
        const int x1 = std::min(map.width - 1, static_cast<int>(std::ceil(maxX - 0.5)));
        const int y0 = std::max(firstRow, static_cast<int>(std::floor(minY + 0.5)));
        const int y1 = std::min(endRow - 1, static_cast<int>(std::ceil(maxY - 0.5)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double area = SquareArea(edges, x, y);
                if (area <= kAreaTolerance) continue;
                const std::size_t i = map.Index(x, y);
                if (map.touching[i] < 255) ++map.touching[i];
                // Later triangles overwrite earlier ones, so the triangle loop must stay outermost
                // and in list order for the last one to win.
                map.triangle[i] = static_cast<std::int32_t>(t);
                map.area[i] = area;
            }
        }
    }
}

}  // namespace

CoverageMap ExactCoverage(const std::vector<Triangle>& triangles, int width, int height) {
    CoverageMap map;
    map.width = width;
    map.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The arrays get their full size before the bands start; each band then writes only elements
    // of its own rows and never resizes them.
    map.touching.assign(pixels, 0);
    map.triangle.assign(pixels, -1);
    map.area.assign(pixels, 0.0);
    ForEachRowBand(height, [&](int first, int end) { CoverRows(triangles, first, end, map); });
    return map;
}

}  // namespace judge
