/*
 * Measures how close each texture filter comes to an ideal frame on one renderer, and formats the
 * figures as text. MeasureFilterSeries first draws a pair of frames to find the overlay's rows,
 * builds one set of tube pixels from them, then draws and measures six modes over that set. Any
 * failure gives an empty vector and a reason, which is how callers recognise it.
 */
#include "judge/filter_series.h"

#include <cstdio>

namespace judge {

const char* FilterName(int filter) {
    static const char* const names[] = {"point", "linear", "anisotropic"};
    // The range test keeps the index inside the table; any other number is shown as "?".
    return filter >= 0 && filter < 3 ? names[filter] : "?";
}

std::vector<FilterRow> MeasureFilterSeries(Renderer& renderer, const FloatImage& ideal, double phase,
                                           std::string& reason) {
    std::vector<FilterRow> rows;
    FrameSettings settings;
    settings.phase = phase;
    // The next two frames share every setting except the overlay, so the rows where they differ
    // are the rows the overlay touches.
    settings.filter = 0;
    const RenderedFrame withOverlay = renderer.Render(settings);
    // The overlay stays off from here on, so the measured frames below are drawn without it too.
    settings.overlay = false;
    const RenderedFrame withoutOverlay = renderer.Render(settings);
    const TubeView view = renderer.ViewTube(phase);
    if (withOverlay.status != RenderStatus::Done || withoutOverlay.status != RenderStatus::Done || view.strip.empty()) {
        reason = std::string("cannot draw the tube on the ") + DeviceName(renderer.Which()) + " device";
        return rows;
    }
    // Frames are compared with the ideal pixel by pixel, so both need the same width and height.
    if (withoutOverlay.image.width != ideal.width || withoutOverlay.image.height != ideal.height) {
        reason = "the frame and the ideal differ in size";
        return rows;
    }
    // The overlay's rows are left out as the user sees them, although the
    // measured frames are drawn without it.
    const PixelParts parts = TubeParts(TraceSurface(view), view.width, view.height,
                                       DifferingRows(withOverlay.image, withoutOverlay.image));
    for (int filter = 0; filter < 3; ++filter) {
        // Rows come out as point off, point on, linear off, linear on, anisotropic off,
        // anisotropic on.
        for (const bool mipmapping : {false, true}) {
            settings.filter = filter;
            settings.mipmapping = mipmapping;
            RenderedFrame frame = renderer.Render(settings);
            if (frame.status != RenderStatus::Done) {
                reason = std::string("cannot draw the tube with ") + FilterName(filter) + " filtering";
                // Rows already finished are dropped, because a partial list would look like
                // success to a caller that tests for empty.
                return {};
            }
            FilterRow row;
            row.filter = filter;
            row.mipmapping = mipmapping;
            // Measuring comes before the move on the next line, which takes the pixels out of
            // `frame`.
            row.figures = MeasureFilter(frame.image, ideal, parts);
            row.frame = std::move(frame.image);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string FormatFilterTable(Device device, const std::vector<FilterRow>& rows) {
    std::string text = std::string("texture filtering on ") + DeviceName(device) +
                       " against the ideal (per channel, 0..255; near, middle, far thirds of the tube)\n";
    text += "filter       mip   mean abs: all   near    mid    far   RMS: all   near    mid    far  sharpness  extra\n";
    char line[256];
    for (const FilterRow& row : rows) {
        const FilterFigures& f = row.figures;
        std::snprintf(line, sizeof line,
                      "%-12s %-3s  %13.2f %6.2f %6.2f %6.2f  %9.2f %6.2f %6.2f %6.2f  %9.3f %6.3f\n",
                      FilterName(row.filter), row.mipmapping ? "on" : "off", f.meanAbsolute.all,
                      f.meanAbsolute.parts[0], f.meanAbsolute.parts[1], f.meanAbsolute.parts[2], f.rms.all,
                      f.rms.parts[0], f.rms.parts[1], f.rms.parts[2], f.sharpness, f.extraDetail);
        text += line;
    }
    // The modes are measured over the same tube parts, so the first row's pixel counts serve the
    // whole table. Without rows there is nothing to read them from.
    if (!rows.empty()) {
        std::snprintf(line, sizeof line, "pixels measured: near %d, middle %d, far %d\n", rows[0].figures.pixels[0],
                      rows[0].figures.pixels[1], rows[0].figures.pixels[2]);
        text += line;
    }
    return text;
}

}  // namespace judge
