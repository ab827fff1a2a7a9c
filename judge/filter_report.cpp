/*
 * Builds the HTML for the texture-filtering part of a report from figures that were measured
 * beforehand; nothing is drawn or measured here. FilterSection walks the devices and for each one
 * joins an error table, an SVG bar chart, the frame and difference pictures and the level plots.
 * The pictures are only referred to by file name, so the naming functions are what ties the page
 * to the files on disk. AmplifiedDifference makes the pixels of a difference picture and leaves
 * the saving to its caller.
 */
#include "judge/filter_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace judge {

namespace {

// The format must take exactly one double. Text longer than 63 characters is cut by snprintf
// rather than overrunning the buffer.
std::string Figure(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Lower(Device device) { return device == Device::Ref ? "ref" : "hal"; }

// FilterName yields a C string, so it is wrapped in std::string before the + can join it to the
// suffix.
std::string ModeName(const FilterRow& row) {
    return std::string(FilterName(row.filter)) + (row.mipmapping ? ", mip on" : ", mip off");
}

// The two header rows and the cells below must agree: one name, four mean errors, four RMS errors
// and two detail figures make 11 columns. The header has room for three parts after each "all"
// value, in the order near, middle, far.
std::string ErrorTable(const DeviceTextureFindings& findings) {
    std::string html = "<table>\n<tr><th rowspan=\"2\">filter</th><th colspan=\"4\">mean abs error</th>"
                       "<th colspan=\"4\">RMS error</th><th rowspan=\"2\">sharpness</th><th rowspan=\"2\">extra "
                       "detail</th></tr>\n<tr><th>all</th><th>near</th><th>middle</th><th>far</th><th>all</th>"
                       "<th>near</th><th>middle</th><th>far</th></tr>\n";
    for (const FilterRow& row : findings.filters) {
        const FilterFigures& f = row.figures;
        html += "<tr><th>" + ModeName(row) + "</th><td>" + Figure("%.2f", f.meanAbsolute.all) + "</td>";
        for (double value : f.meanAbsolute.parts) html += "<td>" + Figure("%.2f", value) + "</td>";
        html += "<td>" + Figure("%.2f", f.rms.all) + "</td>";
        for (double value : f.rms.parts) html += "<td>" + Figure("%.2f", value) + "</td>";
        html += "<td>" + Figure("%.3f", f.sharpness) + "</td><td>" + Figure("%.3f", f.extraDetail) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

// Two bars per mode: sharpness (1 is the ideal's detail) and extra detail.
std::string DetailBars(const DeviceTextureFindings& findings) {
    // Bars start at x = 150 and values are held to 2, so the longest bar is 240 pixels and ends at
    // 390, inside the 480-pixel width.
    constexpr double kScale = 120.0;  // pixels per unit
    const int rows = static_cast<int>(findings.filters.size());
    // Each mode takes 30 pixels, with 30 more for the top margin and the legend. Six modes give a
    // height of 210; y then ends at 190 and the legend's baseline falls at 204.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"" +
                      std::to_string(rows * 30 + 30) + "\">\n<title>" + DeviceName(findings.device) +
                      ": sharpness and extra detail</title>\n";
    int y = 10;
    for (const FilterRow& row : findings.filters) {
        const double sharp = std::clamp(row.figures.sharpness, 0.0, 2.0);
        const double extra = std::clamp(row.figures.extraDetail, 0.0, 2.0);
        svg += "<text x=\"0\" y=\"" + std::to_string(y + 14) + "\" font-size=\"11\">" + ModeName(row) + "</text>\n";
        svg += "<rect x=\"150\" y=\"" + std::to_string(y) + "\" width=\"" + Figure("%.1f", sharp * kScale) +
               "\" height=\"10\" fill=\"#1f5fbf\"/>\n";
        // The second bar starts 11 pixels down, which leaves one pixel between the pair and nine
        // before the next mode.
        svg += "<rect x=\"150\" y=\"" + std::to_string(y + 11) + "\" width=\"" + Figure("%.1f", extra * kScale) +
               "\" height=\"10\" fill=\"#c0392b\"/>\n";
        y += 30;
    }
    // The dashed line marks the value 1, at x = 150 + 120 = 270. It is drawn after the loop
    // because it runs down to the final y.
    svg += "<line x1=\"" + Figure("%.0f", 150 + kScale) + "\" y1=\"0\" x2=\"" + Figure("%.0f", 150 + kScale) +
           "\" y2=\"" + std::to_string(y) + "\" stroke=\"#555\" stroke-dasharray=\"3 3\"/>\n";
    svg += "<text x=\"150\" y=\"" + std::to_string(y + 14) +
           "\" font-size=\"11\">blue: sharpness (dashed line = 1), red: extra detail</text>\n";
    return svg + "</svg>\n";
}

}  // namespace

std::string IdealFileName() { return "ideal.png"; }

// FilterSection puts these names into the page's image links, so a picture has to be saved under
// the name returned here for the same device, filter and mipmapping.
std::string FilterFrameFileName(Device device, int filter, bool mipmapping) {
    return "filter_" + Lower(device) + "_" + FilterName(filter) + (mipmapping ? "_mip" : "_nomip") + ".png";
}

std::string FilterDifferenceFileName(Device device, int filter, bool mipmapping) {
    return "filter_diff_" + Lower(device) + "_" + FilterName(filter) + (mipmapping ? "_mip" : "_nomip") + ".png";
}

// Mid-grey means no difference, brighter means the frame is above the ideal and darker below it.
// With factor 4 a channel saturates once it is about 32 levels away from the ideal.
Image AmplifiedDifference(const Image& frame, const FloatImage& ideal, int factor) {
    Image difference(frame.width, frame.height, Rgb(128, 128, 128));
    // Pictures of unequal size have no matching pixels, so the result stays plain grey at the
    // frame's size and the ideal is not read out of range.
    if (frame.width != ideal.width || frame.height != ideal.height) return difference;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.At(x, y);
            const int channels[3] = {RedOf(pixel), GreenOf(pixel), BlueOf(pixel)};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                // Rounding comes before the clamp. With factor 4, a channel of 140 against 130.5
                // gives 128 + 38 = 166, while 40 against 100 gives -112, which is held to 0.
                out[c] = std::clamp(static_cast<int>(std::lround(128 + factor * (channels[c] - ideal.At(x, y)[c]))),
                                    0, 255);
            }
            difference.At(x, y) = Rgb(out[0], out[1], out[2]);
        }
    }
    return difference;
}

// The introduction and the ideal frame are written even when `devices` is empty. The result is a
// fragment without html or body tags, for the caller to place inside a page.
std::string FilterSection(const std::vector<DeviceTextureFindings>& devices) {
    std::string html =
        "<h1>Texture filtering</h1>\n<p>The ideal frame is the tube's texture (level 0, bilinear, wrapped, its "
        "colour key's transparency over the background) averaged over each pixel's square: 8 &times; 8 frames of "
        "the reference device with the projection shifted inside the pixel, averaged. Errors are per channel on "
        "the 0..255 scale over the tube's inner pixels (not its silhouette, not the overlay's rows), split into "
        "the near, middle and far thirds of the tube's length. <em>Sharpness</em> is the share of the ideal's "
        "fine detail (a 3 &times; 3 high-pass) that the frame reproduces: below 1 blurs. <em>Extra detail</em> "
        "is the fine detail the frame has that the ideal lacks, relative to the ideal's: shimmer and "
        "aliasing.</p>\n<figure><img class=\"frame\" src=\"" +
        IdealFileName() + "\" alt=\"the ideal frame\"><figcaption>the ideal</figcaption></figure>\n";
    for (const DeviceTextureFindings& findings : devices) {
        html += std::string("<h2>") + DeviceName(findings.device) + "</h2>\n";
        html += ErrorTable(findings);
        html += DetailBars(findings);
        html += "<table class=\"pictures\">\n";
        for (const FilterRow& row : findings.filters) {
            html += "<tr><td><img class=\"frame\" src=\"" +
                    FilterFrameFileName(findings.device, row.filter, row.mipmapping) + "\" alt=\"" + ModeName(row) +
                    "\"><br>" + ModeName(row) + "</td><td><img class=\"frame\" src=\"" +
                    FilterDifferenceFileName(findings.device, row.filter, row.mipmapping) + "\" alt=\"" +
                    ModeName(row) + " minus the ideal\"><br>128 + 4 &times; (frame - ideal)</td></tr>\n";
        }
        html += "</table>\n<h3>Level of detail by angle</h3>\n<p>Radius: the distance along the tube (centre: "
                "its wide end) where level 1, 2, ... begins; angle: about the tube's axis. Solid: the level the "
                "frame shows, read from a texture whose levels are coloured by number; dashed: the level the "
                "sampling rules ask for from the exact derivatives. An exact filter draws the dashed lines; a "
                "filter that saves work at some angles bends away from them.</p>\n";
        // There is one plot for each measured filter; without any, the heading and its explanation
        // still appear. The angle is kept in radians and turned into degrees just for the caption.
        for (const LevelFindings& level : findings.levels) {
            html += "<figure>" + LevelRingsSvg(level.rings, std::string(DeviceName(findings.device)) + ", " +
                                                                FilterName(level.filter)) +
                    "<figcaption>" + FilterName(level.filter) + ": mean deviation " +
                    Figure("%.3f", level.rings.meanDeviation) + " levels, largest " +
                    Figure("%.3f", level.rings.largestDeviation) + " at " +
                    Figure("%.0f", level.rings.angleOfLargest * 180 / std::numbers::pi) +
                    "&deg;</figcaption></figure>\n";
        }
    }
    return html;
}

}  // namespace judge
