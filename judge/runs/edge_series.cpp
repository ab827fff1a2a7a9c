/*
 * Measures the fan's edges at each sample count against exact coverage and keeps the drawn frame
 * with its figures. The triangles come back with the rendered frame, and EdgeGeometry compares
 * them with the last set, so the coverage is worked out again only when they or the frame size
 * change. A refused count becomes a marked row and the series goes on, while another failure drops
 * all rows.
 */
#include "judge/runs/edge_series.h"

#include "judge/measure/coverage_limit.h"

namespace judge {

namespace {

// Compares exactly and in order, without a tolerance, so a corner moved by the smallest step
// counts as a new geometry.
bool SameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (a[i].corners[c].x != b[i].corners[c].x || a[i].corners[c].y != b[i].corners[c].y ||
                a[i].colours[c] != b[i].colours[c]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

const std::vector<EdgePixel>& EdgeGeometry::PixelsFor(const std::vector<Triangle>& spokes, int width, int height) {
    // Only the last geometry is kept: going from A to B and back to A computes three times. The
    // pixels behind the returned reference change on a call with different input.
    if (width != width_ || height != height_ || !SameTriangles(spokes, spokes_)) {
        spokes_ = spokes;
        width_ = width;
        height_ = height;
        pixels_ = SelectEdgePixels(spokes, ExactCoverage(spokes, width, height));
        ++computations_;
    }
    return pixels_;
}

std::vector<EdgeRow> MeasureEdgeSeries(Renderer& renderer, const std::vector<int>& counts, EdgeGeometry& geometry,
                                       const Progress& progress, std::string& reason) {
    std::vector<EdgeRow> rows;
    FrameSettings settings;
    settings.tube = false;
    settings.overlay = false;
    for (int samples : counts) {
        if (progress) progress(std::string(DeviceName(renderer.Which())) + ", " + std::to_string(samples) +
                               (samples == 1 ? " sample" : " samples") + ": edges");
        settings.samples = samples;
        RenderedFrame frame = renderer.Render(settings);
        EdgeRow row;
        row.samples = samples;
        if (frame.status == RenderStatus::Refused) {
            row.refused = true;
            rows.push_back(std::move(row));
            continue;
        }
        if (frame.status != RenderStatus::Done) {
            reason = std::string("cannot draw the fan on the ") + DeviceName(renderer.Which()) + " device at " +
                     std::to_string(samples) + " samples";
            return {};
        }
        const std::vector<EdgePixel>& pixels = geometry.PixelsFor(frame.spokes, frame.image.width, frame.image.height);
        row.figures = MeasureEdges(frame.image, pixels);
        row.limit = LimitErrors(pixels, samples);
        // Moved out only now, after MeasureEdges has read the image.
        row.frame = std::move(frame.image);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace judge
