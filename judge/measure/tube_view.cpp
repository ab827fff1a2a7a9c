/*
 * Rasterises a triangle strip in software to find what surface lies under each pixel centre, with
 * a depth test and perspective-correct values. TraceSurface clears the output and hands bands of
 * rows to TraceRows, which weighs each pixel with Barycentric, interpolates with At and keeps the
 * nearest hit. SurfaceOfView holds on to one traced result, and SameView decides whether it still
 * fits the view asked for. InteriorPixels then reads the hit flags of a finished surface.
 */
#include "judge/measure/tube_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "judge/measure/row_bands.h"

namespace judge {

namespace {

// Screen-space barycentric weights of p in the triangle; they may be negative.
bool Barycentric(const ScreenCorner& a, const ScreenCorner& b, const ScreenCorner& c, double px, double py,
                 double (&weights)[3]) {
    // Twice the signed area. Dividing by it gives points inside non-negative weights for either
    // winding, so the alternating winding of a strip needs no special case. With a (0,0), b (4,0),
    // c (0,4) and p (1,1) the area is 16 and the weights come out 0.5, 0.25, 0.25.
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-12) return false;
    weights[0] = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
    weights[1] = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
    weights[2] = 1.0 - weights[0] - weights[1];
    return true;
}

struct Interpolated {
    double u, v, around, along, z;
};

// Perspective-correct values of the triangle's plane at p.
Interpolated At(const ScreenCorner* const (&corners)[3], const double (&weights)[3]) {
    double q[3];
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Dividing by w turns screen weights into shares along the surface: halfway between
        // corners with w 1 and 3, q is 0.5 and 0.167, so the shares are 0.75 and 0.25.
        q[i] = weights[i] / corners[i]->w;
        sum += q[i];
    }
    Interpolated value{0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const double share = q[i] / sum;
        value.u += share * corners[i]->u;
        value.v += share * corners[i]->v;
        value.around += share * corners[i]->around;
        value.along += share * corners[i]->along;
        // Depth is already projected and so linear on the screen, which is why it takes the plain
        // weights.
        value.z += weights[i] * corners[i]->z;
    }
    return value;
}

// In front of the eye, with every value a finite number.
bool Usable(const ScreenCorner& corner) {
    return corner.w > 0 && std::isfinite(corner.w) && std::isfinite(corner.x) && std::isfinite(corner.y) &&
           std::isfinite(corner.z) && std::isfinite(corner.u) && std::isfinite(corner.v) &&
           std::isfinite(corner.around) && std::isfinite(corner.along);
}

// Unlike ==, this holds for a NaN against the same NaN, so a view holding one does not count as
// changed on each call.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

bool SameView(const TubeView& a, const TubeView& b) {
    if (a.width != b.width || a.height != b.height || a.textureWidth != b.textureWidth ||
        a.textureHeight != b.textureHeight || a.strip.size() != b.strip.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.strip.size(); ++i) {
        const ScreenCorner& p = a.strip[i];
        const ScreenCorner& q = b.strip[i];
        if (!SameBits(p.x, q.x) || !SameBits(p.y, q.y) || !SameBits(p.z, q.z) || !SameBits(p.w, q.w) ||
            !SameBits(p.u, q.u) || !SameBits(p.v, q.v) || !SameBits(p.around, q.around) ||
            !SameBits(p.along, q.along)) {
            return false;
        }
    }
    return true;
}

const std::vector<SurfacePoint>& SurfaceOfView::For(const TubeView& view) {
    // The flag is needed for the first call, because a default view_ could equal an empty view.
    // The returned reference shows new contents once a later call traces a different view.
    if (!traced_ || !SameView(view, view_)) {
        TraceSurface(view, surface_);
        view_ = view;
        traced_ = true;
        ++traces_;
    }
    return surface_;
}

namespace {

// The surface under the pixel centres of rows [firstRow, endRow).
void TraceRows(const TubeView& view, int firstRow, int endRow, std::vector<SurfacePoint>& surface,
               std::vector<double>& nearest) {
    // Derivatives by central differences of the triangle's own rational
    // function: a step this small keeps their error far below a texel.
    constexpr double kStep = 1e-3;
    for (std::size_t first = 0; first + 3 <= view.strip.size(); ++first) {
        const ScreenCorner* const corners[3] = {&view.strip[first], &view.strip[first + 1], &view.strip[first + 2]};
        // One unusable corner drops each triangle it belongs to, up to three of the strip; nothing
        // is clipped at the eye.
        if (!Usable(*corners[0]) || !Usable(*corners[1]) || !Usable(*corners[2])) continue;
        const double left = std::min({corners[0]->x, corners[1]->x, corners[2]->x});
        const double right = std::max({corners[0]->x, corners[1]->x, corners[2]->x});
        const double top = std::min({corners[0]->y, corners[1]->y, corners[2]->y});
        const double bottom = std::max({corners[0]->y, corners[1]->y, corners[2]->y});
        // Held to the picture before they become whole numbers: a corner far
        // outside it must not overflow an int.
        const int x0 = static_cast<int>(std::ceil(std::clamp(left, 0.0, static_cast<double>(view.width))));
        // The lower bound of -1 leaves an empty range for a triangle wholly left of the picture:
        // right = -5 gives x1 = -1, below x0 = 0.
        const int x1 = static_cast<int>(std::floor(std::clamp(right, -1.0, view.width - 1.0)));
        const int top0 = static_cast<int>(std::ceil(std::clamp(top, 0.0, static_cast<double>(view.height))));
        const int bottom0 = static_cast<int>(std::floor(std::clamp(bottom, -1.0, view.height - 1.0)));
        const int y0 = std::max(firstRow, top0);
        const int y1 = std::min(endRow - 1, bottom0);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double weights[3];
                if (!Barycentric(*corners[0], *corners[1], *corners[2], x, y, weights)) continue;
                if (weights[0] < 0 || weights[1] < 0 || weights[2] < 0) continue;
                const Interpolated centre = At(corners, weights);
                const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(view.width) +
                                          static_cast<std::size_t>(x);
                // Strictly nearer wins, so where two triangles share an edge at equal depth the
                // earlier one in the strip stays.
                if (centre.z < 0 || centre.z > 1 || centre.z >= nearest[index]) continue;
                nearest[index] = centre.z;
                Interpolated ends[4];
                const double steps[4][2] = {{kStep, 0}, {-kStep, 0}, {0, kStep}, {0, -kStep}};
                for (int k = 0; k < 4; ++k) {
                    // The result can be ignored: the area does not depend on the point, and it
                    // passed the test at the centre above. A step may leave the triangle, as
                    // negative weights extend its plane.
                    Barycentric(*corners[0], *corners[1], *corners[2], x + steps[k][0], y + steps[k][1], weights);
                    ends[k] = At(corners, weights);
                }
                SurfacePoint& point = surface[index];
                point.hit = true;
                point.u = centre.u;
                point.v = centre.v;
                // Wrapped only after interpolation, so that a triangle crossing the seam does not
                // run backwards. fmod keeps the sign, hence the addition: -pi/2 becomes 3 pi/2.
                point.around = std::fmod(centre.around, 2 * std::numbers::pi);
                if (point.around < 0) point.around += 2 * std::numbers::pi;
                point.along = centre.along;
                // Difference over two steps, scaled to texels: a change of 0.00001 in u across
                // 0.002 pixels on a 256-texel texture gives 1.28 texels per pixel.
                point.dudx = (ends[0].u - ends[1].u) / (2 * kStep) * view.textureWidth;
                point.dvdx = (ends[0].v - ends[1].v) / (2 * kStep) * view.textureHeight;
                point.dudy = (ends[2].u - ends[3].u) / (2 * kStep) * view.textureWidth;
                point.dvdy = (ends[2].v - ends[3].v) / (2 * kStep) * view.textureHeight;
            }
        }
    }
}

}  // namespace

void TraceSurface(const TubeView& view, std::vector<SurfacePoint>& surface) {
    surface.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), SurfacePoint{});
    std::vector<double> nearest(surface.size(), std::numeric_limits<double>::infinity());
    // Each band touches only its own rows of both buffers, so no band depends on another's
    // results.
    ForEachRowBand(view.height, [&](int first, int end) { TraceRows(view, first, end, surface, nearest); });
}

std::vector<SurfacePoint> TraceSurface(const TubeView& view) {
    std::vector<SurfacePoint> surface;
    TraceSurface(view, surface);
    return surface;
}

std::vector<bool> InteriorPixels(const std::vector<SurfacePoint>& surface, int width, int height) {
    std::vector<bool> interior(surface.size(), false);
    // The outermost rows and columns lack a full ring of neighbours and stay false, so a 5 x 5
    // surface has at most nine interior pixels.
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy) {
                for (int dx = -1; dx <= 1 && all; ++dx) {
                    all = surface[static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x + dx)]
                              .hit;
                }
            }
            interior[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = all;
        }
    }
    return interior;
}

}  // namespace judge
