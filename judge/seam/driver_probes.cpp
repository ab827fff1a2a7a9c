#include "judge/seam/driver_probes.h"

#include <algorithm>
#include <optional>

#include "judge/measure/driver_checks.h"

namespace judge {

namespace {

// The program's keys choose these counts beyond 1.
constexpr int kFirstCount = 2;
constexpr int kLastCount = 9;

Triangle White(Point a, Point b, Point c) { return Triangle{{a, b, c}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}}; }

// Everything left of an edge that leans one pixel across the frame's
// height, so that its pixels show every coverage a sample count can give.
std::vector<Triangle> LeaningEdge(const Renderer& renderer) {
    const double h = renderer.Height() + 1.0, x = renderer.Width() / 2.0 + 0.25;
    return {White({-1, -1}, {x, -1}, {x + 1.0, h}), White({-1, -1}, {x + 1.0, h}, {-1, h})};
}

// Rectangles meeting at pixel centres and triangles whose diagonals run
// through centres both ways, every corner on a centre.
std::vector<Triangle> EdgesThroughPixelCentres() {
    std::vector<Triangle> shapes;
    const double xs[] = {4, 8, 12}, ys[] = {4, 8, 12};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const Point a{xs[i], ys[j]}, b{xs[i + 1], ys[j]}, c{xs[i], ys[j + 1]}, d{xs[i + 1], ys[j + 1]};
            shapes.push_back(White(a, b, c));
            shapes.push_back(White(b, d, c));
        }
    }
    shapes.push_back(White({16, 2}, {24, 10}, {16, 10}));
    shapes.push_back(White({16, 21}, {24, 13}, {24, 21}));
    return shapes;
}

// One-texel vertical stripes on a square that shows each texel once across
// and `ratio` texels down each pixel: a footprint `ratio` times as long as it
// is wide. Filtered with that much anisotropy, level 0 is read and the
// stripes stay sharp; with less, a smaller level, where they are grey.
constexpr int kStripeSquare = 64;
constexpr double kStripeCorner = 99.5;  // a pixel edge: texel centres on pixel centres
// Below it the stripes count as grey: what a filter shows of a smaller level.
constexpr double kGreyContrast = 8.0;

PlaneScene StripesSquashed(int ratio) {
    PlaneScene scene;
    const double low = kStripeCorner, high = kStripeCorner + kStripeSquare;
    scene.corners = {PlaneCorner{low, low, 0.5, 1.0, 0.0, 0.0}, PlaneCorner{high, low, 0.5, 1.0, 1.0, 0.0},
                     PlaneCorner{low, high, 0.5, 1.0, 0.0, 1.0}, PlaneCorner{high, high, 0.5, 1.0, 1.0, 1.0}};
    Image level(kStripeSquare, kStripeSquare * ratio);
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) level.At(x, y) = x % 2 ? 0xFFFFFF : 0;
    }
    scene.levels.push_back(level);
    // Below level 0 the stripes average out: every smaller level is grey.
    for (int w = level.width / 2, h = level.height / 2; w >= 1 || h >= 1; w /= 2, h /= 2) {
        scene.levels.push_back(Image(std::max(w, 1), std::max(h, 1), 0x808080));
        if (w <= 1 && h <= 1) break;
    }
    return scene;
}

std::vector<std::string> Probe(Renderer& renderer) {
    std::vector<std::string> deviations;
    const std::vector<Triangle> shapes = EdgesThroughPixelCentres();
    const RenderedFrame ties = renderer.RenderWhiteTriangles(1, shapes);
    if (ties.status == RenderStatus::Done) {
        const int wrong = PixelsAgainstTheTopLeftRule(ties.image, shapes);
        if (wrong > 0) {
            deviations.push_back("edges through pixel centres are not drawn by Direct3D's top-left rule (" +
                                 std::to_string(wrong) + " pixels of the probe)");
        }
    }
    const std::vector<Triangle> edge = LeaningEdge(renderer);
    int largestTaken = 0;
    for (int samples = kFirstCount; samples <= kLastCount; ++samples) {
        const RenderedFrame frame = renderer.RenderWhiteTriangles(samples, edge);
        if (frame.status != RenderStatus::Done) continue;
        largestTaken = samples;
        const std::vector<int> levels = CoverageLevels(frame.image);
        const std::string count = std::to_string(samples);
        if (static_cast<int>(levels.size()) != samples + 1) {
            deviations.push_back("the driver's " + count + " samples give " + std::to_string(levels.size()) +
                                 " coverage levels, not " + std::to_string(samples + 1));
        } else if (!LevelsWeighSamplesEqually(levels, samples)) {
            deviations.push_back("the driver's resolve does not weigh its " + count + " samples equally");
        }
    }
    if (largestTaken > 0) {
        const RenderedFrame off = renderer.RenderWhiteTriangles(largestTaken, edge, false);
        if (off.status == RenderStatus::Done && BlendedPixels(off.image) > 0) {
            deviations.push_back("the driver ignores MULTISAMPLEANTIALIAS = FALSE and antialiases anyway");
        }
    }
    const int anisotropy = renderer.MaxAnisotropy();
    if (anisotropy > 2) {
        // Against a footprint twice as long as wide, which any anisotropy
        // sharpens: one as long as the maximum must come out as sharp, where
        // a driver that takes less reads a smaller, grey level. (Drivers
        // blur one-texel stripes some way or other; only the comparison
        // tells.)
        const auto contrast = [&](int ratio) {
            const Image image = renderer.RenderPlane(StripesSquashed(ratio), TextureFilter::Anisotropic, true);
            const int inner = static_cast<int>(kStripeCorner + 0.5) + 2;
            return image.Empty() ? -1.0 : StripeContrast(image, inner, inner, inner + kStripeSquare - 4,
                                                         inner + kStripeSquare - 4);
        };
        const double twice = contrast(2), longest = contrast(anisotropy);
        if (twice >= 0.0 && longest >= 0.0 && longest < std::max(kGreyContrast, twice / 2.0)) {
            deviations.push_back("the driver filters with less anisotropy than the " + std::to_string(anisotropy) +
                                 " asked for: a footprint that long comes out blurred");
        }
    }
    return deviations;
}

}  // namespace

const std::vector<std::string>& DriverDeviations(Renderer& renderer) {
    static const std::vector<std::string> none;
    if (renderer.Which() == Device::Ref) return none;
    static std::optional<std::vector<std::string>> found;
    if (!found) found = Probe(renderer);
    return *found;
}

}  // namespace judge
