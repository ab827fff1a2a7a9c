/*
 * Turns measured findings into the plain text that the commands print, one formatter per kind of
 * result. Each formatter only reads its arguments and returns a new string, so there is no shared
 * state and no order of calls. The tables put a heading that explains the figures first, then the
 * column titles, then one line per row, built in a fixed buffer with snprintf and appended. Column
 * widths live in the format strings and must be changed together with the title lines. A refused
 * sample count keeps its place in the output but shows no figures.
 */
#include "judge/output/text_tables.h"

#include <cstdio>
#include <numbers>

namespace judge {

namespace {

// Each item brings its own leading space, so the list can follow a colon directly, and an empty
// list adds nothing. The longest possible item, three ints of 11 characters and the punctuation,
// takes 38 characters and fits the buffer.
std::string PositionList(const std::vector<SamplePoint>& points) {
    std::string text;
    char item[48];
    for (const SamplePoint& point : points) {
        // A position hit by several samples is listed once with its count: (4,12) with count 2
        // gives " (4,12)x2", with count 1 just " (4,12)".
        if (point.count > 1) {
            std::snprintf(item, sizeof item, " (%d,%d)x%d", point.sx, point.sy, point.count);
        } else {
            std::snprintf(item, sizeof item, " (%d,%d)", point.sx, point.sy);
        }
        text += item;
    }
    return text;
}

// Samples found, not distinct positions: two points with counts 1 and 3 give 4, while PositionList
// shows two items.
int Total(const std::vector<SamplePoint>& points) {
    int total = 0;
    for (const SamplePoint& point : points) total += point.count;
    return total;
}

}  // namespace

std::string FormatEdgeTable(Device device, const std::vector<EdgeRow>& rows) {
    std::string text;
    char line[256];
    // The heading names one pixel count for the whole table, taken from the last row that was not
    // refused. This relies on the rows sharing the same measured pixels; it stays 0 when every
    // count was refused.
    int pixels = 0;
    for (const EdgeRow& row : rows) {
        if (!row.refused) pixels = row.figures.pixels;
    }
    std::snprintf(line, sizeof line, "%s device: coverage error over %d pixels that one spoke partly covers\n",
                  DeviceName(device), pixels);
    text += line;
    text += "samples  mean error  95th pct  levels  effective  limit mean  limit 95th\n";
    for (const EdgeRow& row : rows) {
        // Only the sample count is read from a refused row, so its figures and limit need not be
        // filled in.
        if (row.refused) {
            std::snprintf(line, sizeof line, "%7d  refused\n", row.samples);
        } else {
            // The widths match the titles above: 7 for "samples", 10 for "mean error", and so on.
            // The effective sample count is the number of coverage levels less one, since n
            // equally weighted samples can show n + 1 levels from none to all: 5 levels count as 4
            // samples.
            std::snprintf(line, sizeof line, "%7d  %10.4f  %8.4f  %6d  %9d  %10.4f  %10.4f\n", row.samples,
                          row.figures.error.mean, row.figures.error.p95, row.figures.levels,
                          row.figures.levels - 1, row.limit.mean, row.limit.p95);
        }
        text += line;
    }
    return text;
}

std::string FormatCrawlTable(Device device, const std::vector<CrawlRow>& rows, int frames, double speed) {
    std::string text;
    char line[256];
    // Found like the pixel count of the edge table: the last row that was not refused supplies it,
    // and 0 remains when there is none.
    std::int64_t steps = 0;
    for (const CrawlRow& row : rows) {
        if (!row.refused) steps = row.figures.steps;
    }
    // 17 significant digits are enough to give back the exact double, so the printed speed can be
    // used to repeat the run; 0.1 therefore appears as 0.10000000000000001. The step count is cast
    // because the type behind int64_t differs between platforms, while %lld needs long long.
    std::snprintf(line, sizeof line,
                  "%s device: edge crawl over %d frames at speed %.17g, %lld pixel steps (a pixel partly covered by "
                  "the same spoke in two consecutive frames)\n",
                  DeviceName(device), frames, speed, static_cast<long long>(steps));
    text += line;
    text += "temporal error: |(shown change) - (exact change)| of the coverage from one frame to the next; popping: "
            "share of steps that jump by a sample while the exact coverage moves by less than half of one\n";
    text += "samples  mean error  95th pct  popping  limit mean  limit 95th  limit popping\n";
    for (const CrawlRow& row : rows) {
        if (row.refused) {
            std::snprintf(line, sizeof line, "%7d  refused\n", row.samples);
        } else {
            std::snprintf(line, sizeof line, "%7d  %10.4f  %8.4f  %7.4f  %10.4f  %10.4f  %13.4f\n", row.samples,
                          row.figures.error.mean, row.figures.error.p95, row.figures.popping, row.limit.error.mean,
                          row.limit.error.p95, row.limit.popping);
        }
        text += line;
    }
    return text;
}

std::string FormatShimmerTable(Device device, const std::vector<ShimmerRow>& rows, int frames, double speed) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s device: texture shimmer over %d frames at speed %.17g, against the ideal frame of every phase "
                  "(per channel, 0..255; near, middle, far thirds of the tube)\n",
                  DeviceName(device), frames, speed);
    std::string text = line;
    text += "temporal error: mean |(frame change) - (ideal change)| from one frame to the next; flicker: RMS of the "
            "frames' second difference minus the ideal's (above 0: sparkle the ideal lacks; below 0: smoother than the "
            "ideal; the ideal has 0 of both)\n";
    text += "filter       mip   temporal: all   near    mid    far   flicker: all   near    mid    far\n";
    for (const ShimmerRow& row : rows) {
        const ShimmerFigures& f = row.figures;
        // parts holds the thirds in the order near, middle, far, the same order as the titles and
        // as steps in the closing line.
        std::snprintf(line, sizeof line, "%-12s %-3s  %13.2f %6.2f %6.2f %6.2f  %12.2f %6.2f %6.2f %6.2f\n",
                      FilterName(row.filter), row.mipmapping ? "on" : "off", f.temporalError.all,
                      f.temporalError.parts[0], f.temporalError.parts[1], f.temporalError.parts[2], f.flicker.all,
                      f.flicker.parts[0], f.flicker.parts[1], f.flicker.parts[2]);
        text += line;
    }
    // The steps are read from the first row and stand for all filter modes, which assumes that
    // every mode was measured over the same pixels. Without rows there is nothing to read, so the
    // line is left out.
    if (!rows.empty()) {
        const ShimmerFigures& f = rows[0].figures;
        std::snprintf(line, sizeof line, "pixel steps measured: near %lld, middle %lld, far %lld\n",
                      static_cast<long long>(f.steps[0]), static_cast<long long>(f.steps[1]),
                      static_cast<long long>(f.steps[2]));
        text += line;
    }
    return text;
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
    if (!rows.empty()) {
        std::snprintf(line, sizeof line, "pixels measured: near %d, middle %d, far %d\n", rows[0].figures.pixels[0],
                      rows[0].figures.pixels[1], rows[0].figures.pixels[2]);
        text += line;
    }
    return text;
}

std::string FormatPattern(Device device, const PatternResult& result) {
    char line[160];
    std::string text;
    // Returns before the positions are looked at, so a refused result needs only its sample count.
    if (result.refused) {
        std::snprintf(line, sizeof line, "%s device, %d %s: refused\n", DeviceName(device), result.samples,
                      result.samples == 1 ? "sample" : "samples");
        return line;
    }
    std::snprintf(line, sizeof line, "%s device, %d %s: %d found, at (x,y) in 1/16 pixel from the top left:\n",
                  DeviceName(device), result.samples, result.samples == 1 ? "sample" : "samples", Total(result.found));
    text += line;
    text += PositionList(result.found) + "\n\n" + PatternText(result.found);
    // Only this device has an outside statement to compare with, so for other devices the text
    // ends after the grid.
    if (device == Device::Hal) {
        if (result.reported) {
            text += "\nGL_SAMPLE_POSITION:" + PositionList(*result.reported) + "\n";
            // Vector equality goes element by element, so both lists must be in the same order,
            // not just hold the same positions, to be called equal.
            text += *result.reported == result.found ? "the found positions equal the reported ones\n"
                                                     : "the found positions DIFFER from the reported ones\n";
        } else {
            text += "\nthe GL implementation reports no sample positions for this count\n";
        }
    }
    return text;
}

std::string FormatLevels(Device device, const LevelFindings& level) {
    char line[320];
    // The bin width is an integer division, exact only while kAngleBins divides 360; 72 bins would
    // give 5 degrees. The angle is held in radians and turned into degrees here, so pi/2 prints as
    // 90.
    std::snprintf(line, sizeof line,
                  "level of detail on %s, %s filtering: %zu pixels, mean deviation %.3f levels, largest %.3f levels "
                  "(mean of a %d-degree bin) at %.0f degrees about the axis\n",
                  DeviceName(device), FilterName(level.filter), level.pixels, level.rings.meanDeviation,
                  level.rings.largestDeviation, 360 / kAngleBins, level.rings.angleOfLargest * 180 / std::numbers::pi);
    return line;
}

}  // namespace judge
