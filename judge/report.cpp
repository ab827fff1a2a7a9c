/*
 * Builds the HTML report from measured findings and supplies the image operations and file names
 * that go with it. ReportPage joins the sections in reading order, and the section builders look
 * up a device's row for a sample count, treating a missing row like a refused one. No function
 * here writes a file: the page only links to its pictures, so the caller must save them under the
 * names that CropFileName, PatternFileName and DifferenceFileName return. The counts passed in set
 * the table rows, picture columns and plot points, in the order given.
 */
#include "judge/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace judge {

namespace {

// ColourOf picks the index, so the order here must stay HAL first, REF second.
constexpr const char* kDeviceColours[] = {"#1f5fbf", "#c0392b"};  // HAL, REF
constexpr const char* kLimitColour = "#555555";

// The format must consume exactly one double, and a result longer than 63 characters is cut off.
// The decimal separator follows the C locale, and the SVG coordinates built from this text need a
// point.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string LowerName(Device device) { return device == Device::Ref ? "ref" : "hal"; }

const char* ColourOf(Device device) { return kDeviceColours[device == Device::Ref ? 1 : 0]; }

// Returns the first row with this count, or null when the device has none. The pointer leads into
// the findings' own vector, so it holds only while that vector is unchanged. A row that is found
// may still be refused, which callers check separately.
const EdgeRow* RowFor(const DeviceFindings& findings, int samples) {
    for (const EdgeRow& row : findings.edges) {
        if (row.samples == samples) return &row;
    }
    return nullptr;
}

const PatternResult* PatternFor(const DeviceFindings& findings, int samples) {
    for (const PatternResult& pattern : findings.patterns) {
        if (pattern.samples == samples) return &pattern;
    }
    return nullptr;
}

// The limit depends on the count and the pixels only, which both devices share.
const EdgeRow* LimitRow(const std::vector<DeviceFindings>& devices, int samples) {
    // A refused row is passed over so that the other device can still supply the limit. Null
    // therefore means that no device accepted this count.
    for (const DeviceFindings& findings : devices) {
        const EdgeRow* row = RowFor(findings, samples);
        if (row != nullptr && !row->refused) return row;
    }
    return nullptr;
}

// The header takes two rows: the samples cell spans both, and each device name spans its three
// figure columns. With two devices a full row has 1 + 2 * 3 + 2 = 9 columns, and every branch
// below must fill its share of them.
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
            if (row == nullptr || row->refused) {
                // One cell across the device's three columns keeps the cells to its right under
                // their own headings.
                html += "<td colspan=\"3\" class=\"refused\">refused</td>";
            } else {
                html += "<td>" + Format("%.4f", row->figures.error.mean) + "</td><td>" +
                        Format("%.4f", row->figures.error.p95) + "</td><td>" + std::to_string(row->figures.levels) +
                        "</td>";
            }
        }
        const EdgeRow* limit = LimitRow(devices, samples);
        if (limit != nullptr) {
            html += "<td>" + Format("%.4f", limit->limit.mean) + "</td><td>" + Format("%.4f", limit->limit.p95) + "</td>";
        } else {
            // With the count refused everywhere there is no limit to show, but the two columns
            // still need filling.
            html += "<td colspan=\"2\"></td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

// Lays out one row per device and one column per count. Only the link to each picture is written
// here, so a picture that was not saved shows up as its alt text.
std::string PatternSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    std::string html = "<table class=\"pictures\">\n<tr><th></th>";
    for (int samples : counts) html += "<th>" + std::to_string(samples) + "</th>";
    html += "</tr>\n";
    for (const DeviceFindings& findings : devices) {
        html += std::string("<tr><th>") + DeviceName(findings.device) + "</th>";
        for (int samples : counts) {
            const PatternResult* pattern = PatternFor(findings, samples);
            if (pattern == nullptr || pattern->refused) {
                html += "<td class=\"refused\">refused</td>";
                continue;
            }
            std::string note;
            // The note has three states: equal, different, or empty when there are no reported
            // positions to compare with. The comparison depends on order, so both lists must be
            // sorted alike.
            if (pattern->reported) {
                note = *pattern->reported == pattern->found ? "<br>= GL_SAMPLE_POSITION"
                                                            : "<br><b>differs from GL_SAMPLE_POSITION</b>";
            }
            html += "<td><img src=\"" + PatternFileName(findings.device, samples) + "\" alt=\"" +
                    DeviceName(findings.device) + " " + std::to_string(samples) + " samples\" width=\"129\">" + note +
                    "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

std::string CropSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    std::string html;
    // The region must be taken by reference: CropFileName works out its index from the element's
    // address, which a copy would not have.
    for (const CropRegion& region : EdgeCrops()) {
        html += std::string("<h3>") + region.name + "</h3>\n<table class=\"pictures\">\n<tr><th></th>";
        for (int samples : counts) html += "<th>" + std::to_string(samples) + "</th>";
        html += "</tr>\n";
        for (const DeviceFindings& findings : devices) {
            html += std::string("<tr><th>") + DeviceName(findings.device) + "</th>";
            for (int samples : counts) {
                const EdgeRow* row = RowFor(findings, samples);
                if (row == nullptr || row->refused) {
                    html += "<td class=\"refused\">refused</td>";
                } else {
                    html += "<td><img class=\"pixels\" src=\"" + CropFileName(findings.device, samples, region) +
                            "\" alt=\"" + DeviceName(findings.device) + " " + std::to_string(samples) + "\"></td>";
                }
            }
            html += "</tr>\n";
        }
        html += "</table>\n";
    }
    return html;
}

std::string DifferenceSection(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    const DeviceFindings* hal = nullptr;
    const DeviceFindings* ref = nullptr;
    // The conditional yields the pointer variable itself, so the assignment sets hal or ref
    // directly. If a device appears twice, its last findings are used.
    for (const DeviceFindings& findings : devices) (findings.device == Device::Hal ? hal : ref) = &findings;
    if (hal == nullptr || ref == nullptr) return "<p>Both devices are needed for the differences.</p>\n";
    std::string html;
    for (int samples : counts) {
        const EdgeRow* a = RowFor(*hal, samples);
        const EdgeRow* b = RowFor(*ref, samples);
        // A difference needs a frame from both devices, so a count that either one lacks or
        // refuses is left out. If that removes every count, the empty string leads to the message
        // at the end.
        if (a == nullptr || b == nullptr || a->refused || b->refused) continue;
        // The figures are computed here from the frames kept in the rows, while the picture comes
        // from a separate file. That file must be made from the same two frames for caption and
        // image to agree.
        const DifferenceFigures figures = CompareFrames(a->frame, b->frame);
        html += "<figure><img class=\"frame\" src=\"" + DifferenceFileName(samples) + "\" alt=\"HAL minus REF, " +
                std::to_string(samples) + " samples\"><figcaption>" + std::to_string(samples) + " sample" +
                (samples == 1 ? "" : "s") + ": " + std::to_string(figures.differing) + " pixels differ, mean " +
                Format("%.3f", figures.meanAbsolute) + " steps per channel</figcaption></figure>\n";
    }
    return html.empty() ? "<p>No sample count that both devices accept.</p>\n" : html;
}

}  // namespace

// The list is static so that its elements keep their addresses for the whole run, which
// CropFileName depends on. Reordering the entries changes the numbers in the file names.
const std::vector<CropRegion>& EdgeCrops() {
    // Spokes at about 45 degrees from the vertical, away from the crowded tips,
    // one region on each half of the background.
    static const std::vector<CropRegion> crops{{"left half: spokes over black", 232, 120, 40, 30},
                                               {"right half: spokes over white", 528, 120, 40, 30}};
    return crops;
}

std::string CropFileName(Device device, int samples, const CropRegion& region) {
    // The index is the distance from the start of the EdgeCrops list, so region must refer to an
    // element of that list and not to a copy. The second region on HAL at 4 samples gives
    // "crop_hal_4_1.png".
    const std::size_t index = static_cast<std::size_t>(&region - EdgeCrops().data());
    return "crop_" + LowerName(device) + "_" + std::to_string(samples) + "_" + std::to_string(index) + ".png";
}

std::string PatternFileName(Device device, int samples) {
    return "pattern_" + LowerName(device) + "_" + std::to_string(samples) + ".png";
}

std::string DifferenceFileName(int samples) { return "difference_" + std::to_string(samples) + ".png"; }

Image MagnifiedCrop(const Image& frame, const CropRegion& region, int factor) {
    Image crop(region.width * factor, region.height * factor);
    for (int y = 0; y < crop.height; ++y) {
        for (int x = 0; x < crop.width; ++x) {
            // Integer division repeats each source pixel factor times: at factor 8, x from 0 to 7
            // reads column region.x and x = 8 reads the next. A region that reaches past the frame
            // repeats the border pixels. The frame needs at least one pixel, since clamp requires
            // its low bound not to exceed the high one.
            const int sx = std::clamp(region.x + x / factor, 0, frame.width - 1);
            const int sy = std::clamp(region.y + y / factor, 0, frame.height - 1);
            crop.At(x, y) = frame.At(sx, sy);
        }
    }
    return crop;
}

Image DifferenceImage(const Image& hal, const Image& ref) {
    // Frames of different sizes are compared over their common top left part. CompareFrames uses
    // the same rule, so its figures cover the same pixels as this picture.
    const int width = std::min(hal.width, ref.width), height = std::min(hal.height, ref.height);
    Image difference(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = hal.At(x, y), b = ref.At(x, y);
            // For example, HAL 200 against REF 190 gives 138, slightly lighter than grey. HAL 255
            // against REF 0 gives 383, held to 255, so differences above 127 all look alike;
            // CompareFrames works on the unclamped values.
            difference.At(x, y) = Rgb(std::clamp(128 + RedOf(a) - RedOf(b), 0, 255),
                                      std::clamp(128 + GreenOf(a) - GreenOf(b), 0, 255),
                                      std::clamp(128 + BlueOf(a) - BlueOf(b), 0, 255));
        }
    }
    return difference;
}

DifferenceFigures CompareFrames(const Image& hal, const Image& ref) {
    DifferenceFigures figures;
    const int width = std::min(hal.width, ref.width), height = std::min(hal.height, ref.height);
    double sum = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = hal.At(x, y), b = ref.At(x, y);
            if (a != b) ++figures.differing;
            sum += std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
        }
    }
    // The mean is over three channels of every pixel, including those that agree: in a 2 by 1
    // frame with a single red difference of 6 it is 6 / (3 * 2) = 1.0. An empty overlap skips the
    // division and leaves 0. Starting with 3.0 keeps the product in double, where it cannot
    // overflow an int.
    if (width > 0 && height > 0) figures.meanAbsolute = sum / (3.0 * width * height);
    return figures;
}

// Draws in a fixed 560 by 320 area whose margins leave 480 by 250 for the curves. The vertical
// scale is settled first, because the grid, the points and the lines all go through py. Without
// counts there is no horizontal range, so the result is empty.
std::string ErrorPlotSvg(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    constexpr double kWidth = 560, kHeight = 320, kLeft = 60, kRight = 20, kTop = 20, kBottom = 50;
    if (counts.empty()) return "";
    const int lowest = *std::min_element(counts.begin(), counts.end());
    const int highest = *std::max_element(counts.begin(), counts.end());
    // Starting at 0.05 keeps the scale above zero even when all errors are 0 or all rows are
    // refused, and py divides by it.
    double top = 0.05;
    for (const DeviceFindings& findings : devices) {
        for (const EdgeRow& row : findings.edges) {
            if (!row.refused) top = std::max({top, row.figures.error.mean, row.limit.mean});
        }
    }
    // Rounds up to the next multiple of 0.05 so that the top grid line lies on the upper edge:
    // 0.12 becomes 2.4, then 3, then 0.15.
    top = std::ceil(top * 20.0) / 20.0;
    const auto px = [&](double samples) {
        // With a single count the span would be 0, so 1 stands in and the point falls on the left
        // edge. For counts from 1 to 8, 2 samples lie at 60 + 1/7 * 480, about 128.6.
        const double span = highest > lowest ? highest - lowest : 1;
        return kLeft + (samples - lowest) / span * (kWidth - kLeft - kRight);
    };
    // SVG's y grows downwards, hence the 1 - error / top: an error of 0 lies at 270 and an error
    // equal to top at 20.
    const auto py = [&](double error) { return kTop + (1.0 - error / top) * (kHeight - kTop - kBottom); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Format("%.0f", kWidth) +
                      "\" height=\"" + Format("%.0f", kHeight) + "\" role=\"img\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Repeated addition of 0.05 drifts: the third step gives slightly more than 0.15. Without the
    // small tolerance the uppermost grid line could be lost.
    for (double tick = 0.0; tick <= top + 1e-9; tick += 0.05) {
        svg += "<line x1=\"" + Format("%.1f", kLeft) + "\" x2=\"" + Format("%.1f", kWidth - kRight) + "\" y1=\"" +
               Format("%.1f", py(tick)) + "\" y2=\"" + Format("%.1f", py(tick)) + "\" stroke=\"#ddd\"/>";
        svg += "<text x=\"" + Format("%.1f", kLeft - 6) + "\" y=\"" + Format("%.1f", py(tick) + 4) +
               "\" text-anchor=\"end\">" + Format("%.2f", tick) + "</text>\n";
    }
    for (int samples : counts) {
        svg += "<text x=\"" + Format("%.1f", px(samples)) + "\" y=\"" + Format("%.1f", kHeight - kBottom + 16) +
               "\" text-anchor=\"middle\">" + std::to_string(samples) + "</text>";
    }
    svg += "<text x=\"" + Format("%.1f", (kLeft + kWidth - kRight) / 2) + "\" y=\"" + Format("%.1f", kHeight - 12) +
           "\" text-anchor=\"middle\">samples per pixel</text>\n";
    svg += "<text transform=\"rotate(-90)\" x=\"" + Format("%.1f", -(kTop + kHeight - kBottom) / 2) +
           "\" y=\"14\" text-anchor=\"middle\">mean coverage error</text>\n";

    // Returns the markup for one curve together with its legend entry. The points are joined in
    // the order given, so counts must ascend for the line to run from left to right.
    const auto series = [&](const std::vector<std::pair<int, double>>& points, const char* colour, bool dashed,
                            const std::string& label, int legendRow) {
        std::string path;
        for (const auto& [samples, error] : points) {
            // The first point starts the path with M and later ones add L, as in "M60.0,145.0
            // L128.6,170.0".
            path += (path.empty() ? "M" : " L") + Format("%.1f", px(samples)) + "," + Format("%.1f", py(error));
        }
        std::string out;
        // One point makes no line, but the circles below still show it.
        if (points.size() > 1) {
            out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
                   (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
        }
        for (const auto& [samples, error] : points) {
            out += "<circle cx=\"" + Format("%.1f", px(samples)) + "\" cy=\"" + Format("%.1f", py(error)) +
                   "\" r=\"4\" fill=\"" + colour + "\"><title>" + label + ", " + std::to_string(samples) + ": " +
                   Format("%.4f", error) + "</title></circle>\n";
        }
        // Legend rows are 16 units apart, at y = 28, 44, 60 and so on, so each curve needs its own
        // row number.
        const double ly = kTop + 8 + 16 * legendRow;
        out += "<line x1=\"" + Format("%.1f", kWidth - kRight - 150) + "\" x2=\"" + Format("%.1f", kWidth - kRight - 125) +
               "\" y1=\"" + Format("%.1f", ly) + "\" y2=\"" + Format("%.1f", ly) + "\" stroke=\"" + colour +
               "\" stroke-width=\"2\"" + (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>";
        out += "<text x=\"" + Format("%.1f", kWidth - kRight - 118) + "\" y=\"" + Format("%.1f", ly + 4) + "\">" +
               label + "</text>\n";
        return out;
    };
    int legendRow = 0;
    for (const DeviceFindings& findings : devices) {
        std::vector<std::pair<int, double>> points;
        for (int samples : counts) {
            const EdgeRow* row = RowFor(findings, samples);
            // A refused count adds no point, so the line runs straight between its neighbours.
            if (row != nullptr && !row->refused) points.emplace_back(samples, row->figures.error.mean);
        }
        svg += series(points, ColourOf(findings.device), false, DeviceName(findings.device), legendRow++);
    }
    std::vector<std::pair<int, double>> limit;
    for (int samples : counts) {
        if (const EdgeRow* row = LimitRow(devices, samples)) limit.emplace_back(samples, row->limit.mean);
    }
    // legendRow has moved past the devices by now, which puts the limit on the row below them.
    svg += series(limit, kLimitColour, true, "limit", legendRow);
    return svg + "</svg>\n";
}

std::string ReportPage(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts,
                       const std::vector<DeviceTextureFindings>* texture) {
    // The text quotes one pixel number for the whole page, which relies on all accepted rows
    // covering the same pixels; the last one read is used. It stays 0 when every row is refused.
    int pixels = 0;
    for (const DeviceFindings& findings : devices) {
        for (const EdgeRow& row : findings.edges) {
            if (!row.refused) pixels = row.figures.pixels;
        }
    }
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Serrivue: edge anti-aliasing and sample patterns</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
        "table { border-collapse: collapse; margin: 1em 0; }\n"
        "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: right; vertical-align: top; }\n"
        "table.pictures td { text-align: center; font-size: 80%; }\n"
        "td.refused { color: #999; text-align: center; }\n"
        "img.pixels, img.frame { image-rendering: pixelated; }\n"
        "img.frame { width: 400px; }\n"
        "figure { display: inline-block; margin: 0 1em 1em 0; }\n"
        "</style>\n</head>\n<body>\n"
        "<h1>Edge anti-aliasing and sample patterns</h1>\n"
        "<p>Each device drew the spoke fan without the overlay at every sample count. A pixel's coverage is read "
        "from its colour (the spoke's Gouraud colour at the pixel centre against the background there) and "
        "compared with the exact area of the pixel square that the spoke covers, over the " +
        std::to_string(pixels) +
        " pixels that exactly one spoke partly covers. <em>levels</em> counts the distinct coverage values "
        "seen, 0 and 1 included, so levels - 1 is the effective sample count. The <em>limit</em> is the best any "
        "pattern of that many samples could do on the same pixels: each exact coverage rounded to the nearest "
        "k/N.</p>\n<h2>Coverage error</h2>\n";
    html += EdgeTable(devices, counts);
    html += ErrorPlotSvg(devices, counts);
    html += "<h2>Sample patterns</h2>\n<p>Found from rendered pixels alone: one pixel of a probe frame per cell of "
            "the 1/16 sub-pixel grid. One square is one pixel; a dot is a sample.</p>\n";
    html += PatternSection(devices, counts);
    // The heading states the magnification as fixed text, so the crops must be made with
    // MagnifiedCrop at factor 8 to match it.
    html += "<h2>Fan edges, 8 times magnified</h2>\n";
    html += CropSection(devices, counts);
    html += "<h2>HAL minus REF</h2>\n<p>Per channel 128 + HAL - REF: grey where the devices agree.</p>\n";
    html += DifferenceSection(devices, counts);
    if (texture != nullptr) html += FilterSection(*texture);
    return html + "</body>\n</html>\n";
}

}  // namespace judge
