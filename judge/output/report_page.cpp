/*
 * Builds the report as one HTML string, section by section. ReportPage writes the head, the style
 * and the introduction, appends the tables, plots and pictures of each section, and ends with the
 * caller's extra HTML and the script. The fan's section builders look figures up by device and
 * sample count, and mark or leave out a refused combination instead of linking to a picture. Links
 * use the file name functions of report_pictures.h, as the picture jobs do, so a changed name
 * changes on both sides.
 */
#include "judge/output/report_page.h"

#include <cmath>
#include <numbers>

#include "judge/output/number_text.h"
#include "judge/output/picture_table.h"
#include "judge/output/report_pictures.h"
#include "judge/output/svg_plots.h"

namespace judge {

namespace {

// The header takes two rows: the samples cell spans both, each device has three columns and the
// limit two, so two devices make 1 + 2 * 3 + 2 = 9 columns. A column added for a device must also
// go into the second header row and into the colspans of the device heading and the refused cell.
std::string EdgeTable(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    std::string html = "<table>\n<tr><th rowspan=\"2\">samples</th>";
    for (const DeviceFindings& findings : devices) {
        html += std::string("<th colspan=\"3\">") + DeviceName(findings.device) + "</th>";
    }
    html += "<th colspan=\"2\">limit (best N-sample pattern)</th></tr>\n<tr>";
    for (std::size_t i = 0; i < devices.size(); ++i) html += "<th>mean error</th><th>95th pct</th><th>levels</th>";
    html += "<th>mean error</th><th>95th pct</th></tr>\n";
    for (int samples : counts) {
        html += "<tr><td>" + std::to_string(samples) + "</td>";
        for (const DeviceFindings& findings : devices) {
            const EdgeRow* row = RowFor(findings, samples);
            // A count without a row is shown like a refused one; the cell spans the device's three
            // columns so that the limit stays under its heading.
            if (row == nullptr || row->refused) {
                html += "<td colspan=\"3\" class=\"refused\">refused</td>";
            } else {
                html += "<td>" + Formatted("%.4f", row->figures.error.mean) + "</td><td>" +
                        Formatted("%.4f", row->figures.error.p95) + "</td><td>" + std::to_string(row->figures.levels) +
                        "</td>";
            }
        }
        // The limit belongs to the sample count and not to a device, so one pair of columns serves
        // all devices; with no row to take it from, an empty cell fills both columns.
        const EdgeRow* limit = LimitRow(devices, samples);
        if (limit != nullptr) {
            html += "<td>" + Formatted("%.4f", limit->limit.mean) + "</td><td>" + Formatted("%.4f", limit->limit.p95) + "</td>";
        } else {
            html += "<td colspan=\"2\"></td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// The order must be that of `counts`, because PictureTable hands back an index that the cell
// builders use on `counts` itself.
std::vector<std::string> CountNames(const std::vector<int>& counts) {
    std::vector<std::string> names;
    for (int samples : counts) names.push_back(std::to_string(samples));
    return names;
}

std::vector<std::string> DeviceNames(const std::vector<DeviceFindings>& devices) {
    std::vector<std::string> names;
    for (const DeviceFindings& findings : devices) names.push_back(DeviceName(findings.device));
    return names;
}

std::string PatternSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    return PictureTable("", CountNames(counts), DeviceNames(devices), [&](std::size_t d, std::size_t c) {
        const DeviceFindings& findings = devices[d];
        const int samples = counts[c];
        const PatternResult* pattern = PatternFor(findings, samples);
        if (pattern == nullptr || pattern->refused) return Missing("refused");
        std::string note;
        // `reported` may be empty, and then the cell says nothing about GL_SAMPLE_POSITION.
        // Otherwise the note tells whether the positions found in the pixels equal the reported
        // ones.
        if (pattern->reported) {
            note = *pattern->reported == pattern->found ? "<br>= GL_SAMPLE_POSITION"
                                                        : "<br><b>differs from GL_SAMPLE_POSITION</b>";
        }
        return PictureCell{PictureLink(PatternFileName(findings.device, samples),
                                       std::string(DeviceName(findings.device)) + " " + std::to_string(samples) +
                                           " samples") +
                               note,
                           ""};
    });
}

std::string CropSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    std::string html;
    // `region` has to stay a reference to the element of EdgeCrops(): CropFileName works out the
    // number in the file name from its address, so a copy would not give the right name.
    for (const CropRegion& region : EdgeCrops()) {
        html += std::string("<h3>") + region.name + "</h3>\n";
        html += PictureTable("", CountNames(counts), DeviceNames(devices), [&](std::size_t d, std::size_t c) {
            const DeviceFindings& findings = devices[d];
            const int samples = counts[c];
            const EdgeRow* row = RowFor(findings, samples);
            if (row == nullptr || row->refused) return Missing("refused");
            return PictureCell{PictureLink(CropFileName(findings.device, samples, region),
                                           std::string(DeviceName(findings.device)) + " " + std::to_string(samples)),
                               ""};
        });
    }
    return html;
}

std::string DifferenceSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    const DeviceFindings* hal = nullptr;
    const DeviceFindings* ref = nullptr;
    // The devices are told apart by their field and not by position, so their order in `devices`
    // does not matter here; a missing one leaves its pointer null.
    for (const DeviceFindings& findings : devices) (findings.device == Device::Hal ? hal : ref) = &findings;
    if (hal == nullptr || ref == nullptr) return "<p>Both devices are needed for the differences.</p>\n";
    std::string html;
    for (int samples : counts) {
        const EdgeRow* a = RowFor(*hal, samples);
        const EdgeRow* b = RowFor(*ref, samples);
        // Counts that either device refused are left out, as AddFanPictures makes no difference
        // picture for them.
        if (a == nullptr || b == nullptr || a->refused || b->refused) continue;
        // The figures come from the frames themselves, before amplifying and clamping, so the mean
        // is in true 8-bit steps: one channel off by 3 adds 1 to that pixel's average over its
        // three channels.
        const DifferenceFigures figures = CompareFrames(a->frame, b->frame);
        html += "<figure>" + PictureLink(DifferenceFileName(samples), "HAL minus REF, " + std::to_string(samples) + " samples") +
                "<figcaption>" + std::to_string(samples) + " sample" +
                (samples == 1 ? "" : "s") + ": " + std::to_string(figures.differing) + " pixels differ, mean " +
                Formatted("%.3f", figures.meanAbsolute) + " steps per channel; shown " +
                std::to_string(kDifferenceGain) + " &times; amplified</figcaption></figure>\n";
    }
    return html.empty() ? "<p>No sample count that both devices accept.</p>\n" : html;
}

// Eleven columns: the filter, four for each kind of error, and two for detail. The header names
// near, middle and far by hand, so `parts` must hold three values in that order or the cells shift
// under the wrong headings.
std::string ErrorTable(const DeviceTextureFindings& findings) {
    std::string html = "<table>\n<tr><th rowspan=\"2\">filter</th><th colspan=\"4\">mean abs error</th>"
                       "<th colspan=\"4\">RMS error</th><th rowspan=\"2\">sharpness</th><th rowspan=\"2\">extra "
                       "detail</th></tr>\n<tr><th>all</th><th>near</th><th>middle</th><th>far</th><th>all</th>"
                       "<th>near</th><th>middle</th><th>far</th></tr>\n";
    for (const FilterRow& row : findings.filters) {
        const FilterFigures& f = row.figures;
        html += "<tr><th>" + ModeName(row) + "</th><td>" + Formatted("%.2f", f.meanAbsolute.all) + "</td>";
        for (double value : f.meanAbsolute.parts) html += "<td>" + Formatted("%.2f", value) + "</td>";
        html += "<td>" + Formatted("%.2f", f.rms.all) + "</td>";
        for (double value : f.rms.parts) html += "<td>" + Formatted("%.2f", value) + "</td>";
        html += "<td>" + Formatted("%.3f", f.sharpness) + "</td><td>" + Formatted("%.3f", f.extraDetail) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

// The explanations are fixed text: the 8 x 8 grid, the thirds and the 4 in the captions do not
// follow the code that computes them, so a change there, such as to the factor in
// AddTexturePictures, must be repeated here.
std::string FilterSection(const std::vector<DeviceTextureFindings>& devices) {
    std::string html =
        "<h1 id=\"texture\">Texture filtering</h1>\n<p>The ideal frame is the tube's texture (level 0, bilinear, wrapped, its "
        "colour key's transparency over the background) averaged over each pixel's square: 8 &times; 8 frames of "
        "the reference device with the projection shifted inside the pixel, averaged. Errors are per channel on "
        "the 0..255 scale over the tube's inner pixels (not its silhouette, not the overlay's rows), split into "
        "the near, middle and far thirds of the tube's length. <em>Sharpness</em> is the share of the ideal's "
        "fine detail (a 3 &times; 3 high-pass) that the frame reproduces: below 1 blurs. <em>Extra detail</em> "
        "is the fine detail the frame has that the ideal lacks, relative to the ideal's: shimmer and "
        "aliasing.</p>\n<figure>" +
        PictureLink(IdealFileName(), "the ideal frame") + "<figcaption>the ideal</figcaption></figure>\n";
    for (const DeviceTextureFindings& findings : devices) {
        html += std::string("<h2 id=\"texture-") + DeviceName(findings.device) + "\">" + DeviceName(findings.device) +
                "</h2>\n";
        html += ErrorTable(findings);
        html += DetailBarsSvg(findings);
        html += "<table class=\"pictures\">\n";
        // Each filter setting is one table row, with the frame on the left and its difference from
        // the ideal on the right. No refusal is looked for, as AddTexturePictures adds both files
        // for each row.
        for (const FilterRow& row : findings.filters) {
            html += "<tr><td>" + PictureLink(FilterFrameFileName(findings.device, row.filter, row.mipmapping), ModeName(row)) +
                    "<br>" + ModeName(row) + "</td><td>" +
                    PictureLink(FilterDifferenceFileName(findings.device, row.filter, row.mipmapping),
                                ModeName(row) + " minus the ideal") +
                    "<br>128 + 4 &times; (frame - ideal)</td></tr>\n";
        }
        html += "</table>\n<h3>Level of detail by angle</h3>\n<p>Radius: the distance along the tube (centre: "
                "its wide end) where level 1, 2, ... begins; angle: about the tube's axis. Solid: the level the "
                "frame shows, read from a texture whose levels are coloured by number; dashed: the level the "
                "sampling rules ask for from the exact derivatives. An exact filter draws the dashed lines; a "
                "filter that saves work at some angles bends away from them.</p>\n";
        for (const LevelFindings& level : findings.levels) {
            // The angle is converted from radians for the caption and rounded to whole degrees: pi
            // / 4 becomes 45.
            html += "<figure>" + LevelRingsSvg(level.rings, std::string(DeviceName(findings.device)) + ", " +
                                                                FilterName(level.filter)) +
                    "<figcaption>" + FilterName(level.filter) + ": mean deviation " +
                    Formatted("%.3f", level.rings.meanDeviation) + " levels, largest " +
                    Formatted("%.3f", level.rings.largestDeviation) + " at " +
                    Formatted("%.0f", level.rings.angleOfLargest * 180 / std::numbers::pi) +
                    "&deg;</figcaption></figure>\n";
        }
    }
    return html;
}

}  // namespace

// The order of the rules matters: the print and dark blocks repeat selectors from above with equal
// weight and win only because they come later. In the dark scheme the plots keep a white ground
// and dark text. The tables in this file write the classes `refused` and `pictures`, so renaming
// one means changing both places.
const char* PageStyle() {
    // Pictures are never scaled by the page: a frame reduced by the browser
    // shows moire it does not have. A wide table scrolls inside its own box
    // rather than the page sideways.
    return ":root { color-scheme: light dark; }\n"
           "body { font-family: sans-serif; margin: 2em; color: #222; background: #fff; }\n"
           "table { border-collapse: collapse; margin: 1em 0; display: block; width: max-content; max-width: 100%; "
           "overflow-x: auto; }\n"
           "h1, h2, h3, p, li, figcaption { overflow-wrap: anywhere; }\n"
           "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: right; vertical-align: top; }\n"
           "table.identification th, table.identification td { text-align: left; overflow-wrap: anywhere; }\n"
           "table.pictures td { text-align: center; font-size: 80%; }\n"
           "td.refused { color: #999; text-align: center; }\n"
           "td.best { font-weight: bold; background: #e3f0d8; }\n"
           "td.worse { background: #f6d6d2; }\n"
           "td.better { background: #d6e6f6; }\n"
           "span.verdict { font-size: 75%; margin-left: 0.3em; }\n"
           "img { image-rendering: pixelated; max-width: none; }\n"
           "a.picture { display: inline-block; }\n"
           "figure { display: inline-block; margin: 0 1em 1em 0; max-width: 100%; overflow-x: auto; }\n"

           "@media print { table, figure, svg { break-inside: avoid; } table { overflow: visible; } }\n"
           "@media (prefers-color-scheme: dark) {\n"
           "  body { color: #ddd; background: #181a1b; }\n"
           "  th, td { border-color: #555; }\n"
           "  a { color: #8ab4f8; }\n"
           "  td.refused { color: #888; }\n"
           "  td.best { background: #2d4420; }\n"
           "  td.worse { background: #5a2623; }\n"
           "  td.better { background: #203c5a; }\n"
           "  svg { background: #fff; color: #222; }\n"
           "}\n";
}

// Sizes are set in CSS pixels: a picture 640 wide gets 320px at a ratio of 2 and 512px at 1.25. A
// picture already complete is fitted at once, since its load event may have passed; the others
// wait for that event. The script reads document.images when it runs, so it must stand after the
// last picture.
const char* PageScript() {
    // The browser draws a picture at its natural size in CSS pixels, which a
    // display of another devicePixelRatio resamples: set each to one picture
    // pixel per device pixel. Without the script a picture is shown at its
    // natural size, which is still whole device pixels on a ratio of 1 or 2.
    return "<script>\n"
           "(function () {\n"
           "  function fit(image) {\n"
           "    var ratio = window.devicePixelRatio || 1;\n"
           "    image.style.width = image.naturalWidth / ratio + 'px';\n"
           "    image.style.height = image.naturalHeight / ratio + 'px';\n"
           "  }\n"

           "  for (var i = 0; i < document.images.length; i++) {\n"
           "    var image = document.images[i];\n"
           "    if (image.complete) fit(image); else image.addEventListener('load', function (e) { fit(e.target); });\n"
           "  }\n"

           "})();\n"
           "</script>\n";
}

// `counts` sets the rows of the fan sections and their order, and `devices` is searched for each
// count. `top` and `bottom` are inserted as they are, so they must be finished HTML.
std::string ReportPage(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts,
                       const std::vector<DeviceTextureFindings>* texture, const std::string& top,
                       const std::string& bottom) {
    // One number stands for the whole page and the last accepted row sets it, so the rows are
    // taken to have measured the same pixels. If every row was refused it stays 0.
    int pixels = 0;
    for (const DeviceFindings& findings : devices) {
        for (const EdgeRow& row : findings.edges) {
            if (!row.refused) pixels = row.figures.pixels;
        }
    }
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Serrivue: edge anti-aliasing and sample patterns</title>\n<style>\n" +
        std::string(PageStyle()) + "</style>\n</head>\n<body>\n" + top +
        "<h1 id=\"edges\">Edge anti-aliasing and sample patterns</h1>\n"
        "<p>Each device drew the spoke fan without the overlay at every sample count. A pixel's coverage is read "
        "from its colour (the spoke's Gouraud colour at the pixel centre against the background there) and "
        "compared with the exact area of the pixel square that the spoke covers, over the " +
        std::to_string(pixels) +
        " pixels that exactly one spoke partly covers. <em>levels</em> counts the distinct coverage values "
        "seen, 0 and 1 included, so levels - 1 is the effective sample count. The <em>limit</em> is the best any "
        "pattern of that many samples could do on the same pixels: each exact coverage rounded to the nearest "
        "k/N.</p>\n<h2 id=\"coverage-error\">Coverage error</h2>\n";
    html += EdgeTable(devices, counts);
    html += ErrorPlotSvg(devices, counts);
    html += "<h2 id=\"sample-patterns\">Sample patterns</h2>\n<p>Found from rendered pixels alone: one pixel of a probe frame per cell of "
            "the 1/16 sub-pixel grid. One square is one pixel; a dot is a sample.</p>\n";
    html += PatternSection(devices, counts);
    // The 8 is plain text here and has to match kCropMagnification in report_files.cpp.
    html += "<h2 id=\"fan-edges\">Fan edges, 8 times magnified</h2>\n";
    html += CropSection(devices, counts);
    // The gain is taken from kDifferenceGain, the default of DifferenceImage, so text and pictures
    // change together. At 16, a step of one shows as 144 against the grey of 128.
    html += "<h2 id=\"differences\">HAL minus REF</h2>\n<p>Per channel 128 + " +
            std::to_string(kDifferenceGain) + " &times; (HAL - REF), amplified " + std::to_string(kDifferenceGain) +
            " times so that a difference of one step shows: grey where the devices agree, lighter where HAL is "
            "brighter.</p>\n";
    html += DifferenceSection(devices, counts);
    // A null `texture` leaves the whole section out; an empty list would still write its
    // introduction and the link to the ideal.
    if (texture != nullptr) html += FilterSection(*texture);
    // The script comes after `bottom` so that pictures in the caller's sections are fitted as
    // well.
    return html + bottom + PageScript() + "</body>\n</html>\n";
}

}  // namespace judge
