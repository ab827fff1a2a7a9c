/*
 * Measures the tube drawn with each filter, without and with mipmapping, against one ideal frame.
 * Two frames that differ only in the overlay show which rows it covers, and those rows and the
 * tube's surface decide the pixels to measure. That choice and the ideal's detail are worked out
 * once, before the loop, so the figures of all settings rest on the same pixels.
 */
#include "judge/runs/filter_series.h"

namespace judge {

std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           std::string& reason) {
    // This surface store lives for one call; the other overload lets a caller share one between
    // measurements.
    SurfaceOfView surfaces;
    return MeasureFilterSeries(renderer, ideal, phase, surfaces, reason);
}

std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           SurfaceOfView& surfaces, std::string& reason) {
    std::vector<FilterRow> rows;
    FrameSettings settings;
    settings.phase = phase;
    settings.filter = TextureFilter::Point;
    const RenderedFrame withOverlay = renderer.Render(settings);
    // The overlay stays off from here on, for this second frame and for the measured ones.
    settings.overlay = false;
    const RenderedFrame withoutOverlay = renderer.Render(settings);
    const TubeView view = renderer.ViewTube(phase);
    if (withOverlay.status != RenderStatus::Done || withoutOverlay.status != RenderStatus::Done || view.strip.empty()) {
        reason = std::string("cannot draw the tube on the ") + DeviceName(renderer.Which()) + " device";
        return rows;
    }
    if (withoutOverlay.image.width != ideal.width || withoutOverlay.image.height != ideal.height) {
        reason = "the frame and the ideal differ in size";
        return rows;
    }
    // The overlay's rows are left out as the user sees them, although the
    // measured frames are drawn without it.
    const PixelParts parts = TubeParts(surfaces.For(view), view.width, view.height,
                                       DifferingRows(withOverlay.image, withoutOverlay.image));
    const IdealDetail detail = DetailOf(ideal);
    for (const TextureFilter filter : kTextureFilters) {
        for (const bool mipmapping : {false, true}) {
            settings.filter = filter;
            settings.mipmapping = mipmapping;
            RenderedFrame frame = renderer.Render(settings);
            if (frame.status != RenderStatus::Done) {
                reason = std::string("cannot draw the tube with ") + FilterName(filter) + " filtering";
                // Rows already measured are dropped, so a caller gets the full set of rows or
                // none.
                return {};
            }
            FilterRow row;
            row.filter = filter;
            row.mipmapping = mipmapping;
            row.figures = MeasureFilter(frame.image, ideal, detail, parts);
            row.frame = std::move(frame.image);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace judge
