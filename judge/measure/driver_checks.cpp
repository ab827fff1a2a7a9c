#include "judge/measure/driver_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace judge {

namespace {

// Twice the signed area of (a, b, c): positive when c lies right of a -> b on
// the screen (y down), i.e. clockwise.
double Cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// An edge a -> b of a clockwise triangle (y down) is a left edge when it runs
// up, a top edge when it is horizontal and runs right.
bool IsTopOrLeft(const Point& a, const Point& b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

}  // namespace

int BlendedPixels(const Image& image) {
    int blended = 0;
    for (std::uint32_t p : image.pixels) {
        const int g = GreenOf(p);
        if (g != 0 && g != 255) ++blended;
    }
    return blended;
}

bool CentreInsideByTopLeftRule(const Triangle& triangle, double x, double y) {
    Point a = triangle.corners[0], b = triangle.corners[1], c = triangle.corners[2];
    const double area = Cross(a, b, c);
    if (area == 0.0) return false;
    if (area < 0.0) std::swap(b, c);
    const Point centre{x, y};
    const Point edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& edge : edges) {
        const double side = Cross(edge[0], edge[1], centre);
        if (side < 0.0) return false;
        if (side == 0.0 && !IsTopOrLeft(edge[0], edge[1])) return false;
    }
    return true;
}

int PixelsAgainstTheTopLeftRule(const Image& image, const std::vector<Triangle>& triangles) {
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool inside = false;
            for (const Triangle& t : triangles) inside = inside || CentreInsideByTopLeftRule(t, x, y);
            if (inside != (GreenOf(image.At(x, y)) != 0)) ++wrong;
        }
    }
    return wrong;
}

std::vector<int> CoverageLevels(const Image& image) {
    std::set<int> levels;
    for (std::uint32_t p : image.pixels) levels.insert(GreenOf(p));
    return {levels.begin(), levels.end()};
}

bool LevelsWeighSamplesEqually(const std::vector<int>& levels, int samples, int tolerance) {
    if (samples < 1 || static_cast<int>(levels.size()) != samples + 1) return false;
    for (int k = 0; k <= samples; ++k) {
        const int expected = static_cast<int>(std::lround(255.0 * k / samples));
        if (std::abs(levels[static_cast<std::size_t>(k)] - expected) > tolerance) return false;
    }
    return true;
}

double StripeContrast(const Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int pairs = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        for (int x = std::max(x0, 0); x + 1 < std::min(x1, image.width); ++x) {
            sum += std::abs(GreenOf(image.At(x, y)) - GreenOf(image.At(x + 1, y)));
            ++pairs;
        }
    }
    return pairs == 0 ? 0.0 : sum / pairs;
}

}  // namespace judge
