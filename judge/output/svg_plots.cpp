/*
 * Draws the report's figures as SVG text: error against sample count, paired horizontal bars,
 * level rings around the tube and sample patterns. The device overload of ErrorPlotSvg and
 * CrawlPlotSvg reduce rows to PlotLine objects and hand them to the overload that draws;
 * ShimmerBarsSvg and DetailBarsSvg do the same with BarRow and BarsSvg. LevelRingsSvg and
 * PatternSvg draw on their own. Figures may come from a file, so values that are not finite or lie
 * out of range are dropped or clamped before they become coordinates. Only constant colour tables
 * are shared.
 */
#include "judge/output/svg_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "judge/output/html_text.h"
#include "judge/output/number_text.h"

namespace judge {

namespace {

// ColourOf indexes this table, so the order matters. The same two values are written out again in
// SeriesColour and BarsSvg, which do not follow a change made here.
constexpr const char* kDeviceColours[] = {"#1f5fbf", "#c0392b"};  // HAL, REF
constexpr const char* kLimitColour = "#555555";

const char* ColourOf(Device device) { return kDeviceColours[device == Device::Ref ? 1 : 0]; }

}  // namespace

// Wraps round after the last colour: with nine entries, index 9 gets the first one again. The text
// returned is static, so callers need not keep or free it.
const char* SeriesColour(std::size_t index) {
    static const char* const colours[] = {"#1f5fbf", "#c0392b", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b",
                                          "#e377c2", "#17becf", "#bcbd22"};
    return colours[index % (sizeof colours / sizeof colours[0])];
}

// Makes one line per device and a dashed one for the limit, with points in the order of `counts`.
// A missing or refused count gives no point, and the line then joins its neighbours: with 2
// refused out of 1, 2 and 4 it runs from 1 straight to 4.
std::string ErrorPlotSvg(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts) {
    std::vector<PlotLine> lines;
    for (const DeviceFindings& findings : devices) {
        PlotLine line{DeviceName(findings.device), ColourOf(findings.device), false, {}};
        for (int samples : counts) {
            const EdgeRow* row = RowFor(findings, samples);
            if (row != nullptr && !row->refused) line.points.emplace_back(samples, row->figures.error.mean);
        }
        // Added even without points, so the device still appears in the legend.
        lines.push_back(std::move(line));
    }
    PlotLine limit{"limit", kLimitColour, true, {}};
    for (int samples : counts) {
        // The limit comes from whichever row LimitRow finds among the devices; a count without one
        // is skipped.
        if (const EdgeRow* row = LimitRow(devices, samples)) limit.points.emplace_back(samples, row->limit.mean);
    }
    // Being last, the limit is drawn over the device lines and closes the legend.
    lines.push_back(std::move(limit));
    return ErrorPlotSvg(lines, counts);
}

// Unlike the edge plot it is given no list of counts and gathers them from the rows. Each `rows`
// pointer is dereferenced unchecked, so it must point to a list that lives through the call.
std::string CrawlPlotSvg(const std::vector<DeviceCrawl>& devices) {
    std::vector<PlotLine> lines;
    PlotLine limit{"limit", kLimitColour, true, {}};
    std::vector<int> counts;
    for (const DeviceCrawl& device : devices) {
        PlotLine shown{DeviceName(device.device), ColourOf(device.device), false, {}};
        for (const CrawlRow& row : *device.rows) {
            // Runs before the test for refusal, so a refused count keeps its number on the axis
            // although no point stands above it.
            if (std::find(counts.begin(), counts.end(), row.samples) == counts.end()) counts.push_back(row.samples);
            if (row.refused) continue;
            shown.points.emplace_back(row.samples, row.figures.error.mean);
            // The limit depends on the count and the geometry only, which the devices share.
            const bool limitKnown = std::any_of(limit.points.begin(), limit.points.end(),
                                                [&](const auto& point) { return point.first == row.samples; });
            if (!limitKnown) limit.points.emplace_back(row.samples, row.limit.error.mean);
        }
        lines.push_back(std::move(shown));
    }
    lines.push_back(std::move(limit));
    // Counts given out of order still draw one line from left to right.
    for (PlotLine& line : lines) std::sort(line.points.begin(), line.points.end());
    // The counts may stay unsorted: the drawing overload takes their minimum and maximum and
    // places each label by value.
    return ErrorPlotSvg(lines, counts, "mean temporal error");
}

// Draws grid, axis labels, lines and legend in that order, and later elements cover earlier ones.
// Labels and `figure` are escaped here, so they are passed as plain text; a line's colour is
// inserted as it is.
std::string ErrorPlotSvg(const std::vector<PlotLine>& lines, const std::vector<int>& counts,
                         const std::string& figure) {
    constexpr double kWidth = 560, kHeight = 320, kLeft = 60, kRight = 20, kTop = 20, kBottom = 50;
    // Must come before the minimum and maximum are read, since an empty list has no element to
    // dereference.
    if (counts.empty()) return "";
    const int lowest = *std::min_element(counts.begin(), counts.end());
    const int highest = *std::max_element(counts.begin(), counts.end());
    // Starting at one grid step keeps the divisor in `py` above zero when every error is 0. The
    // largest finite figure is then rounded up to the next twentieth: 0.12 gives ceil(2.4) / 20 =
    // 0.15.
    double top = 0.05;
    for (const PlotLine& line : lines) {
        for (const auto& point : line.points) {
            if (std::isfinite(point.second)) top = std::max(top, point.second);
        }
    }
    // A figure beyond any coverage error (from a hand-made file) must not make the grid endless.
    top = std::min(std::ceil(top * 20.0) / 20.0, 1.0);
    // Linear in the sample count. With counts from 1 to 8, 4 samples fall at 60 + 3 / 7 * 480 =
    // 265.7. A single count would make the span 0, so 1 stands in and the point sits at the left
    // edge.
    const auto px = [&](double samples) {
        const double span = highest > lowest ? highest - lowest : 1;
        return kLeft + (samples - lowest) / span * (kWidth - kLeft - kRight);
    };
    // SVG's y grows downwards, so the error is flipped: 0 lies at 270 and `top` at 20.
    const auto py = [&](double error) { return kTop + (1.0 - error / top) * (kHeight - kTop - kBottom); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Formatted("%.0f", kWidth) +
                      "\" height=\"" + Formatted("%.0f", kHeight) + "\" role=\"img\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Repeated addition of 0.05 gathers rounding error; the small allowance keeps the topmost grid
    // line from being lost to it.
    for (double tick = 0.0; tick <= top + 1e-9; tick += 0.05) {
        svg += "<line x1=\"" + Formatted("%.1f", kLeft) + "\" x2=\"" + Formatted("%.1f", kWidth - kRight) + "\" y1=\"" +
               Formatted("%.1f", py(tick)) + "\" y2=\"" + Formatted("%.1f", py(tick)) + "\" stroke=\"#ddd\"/>";
        svg += "<text x=\"" + Formatted("%.1f", kLeft - 6) + "\" y=\"" + Formatted("%.1f", py(tick) + 4) +
               "\" text-anchor=\"end\">" + Formatted("%.2f", tick) + "</text>\n";
    }
    for (int samples : counts) {
        svg += "<text x=\"" + Formatted("%.1f", px(samples)) + "\" y=\"" + Formatted("%.1f", kHeight - kBottom + 16) +
               "\" text-anchor=\"middle\">" + std::to_string(samples) + "</text>";
    }
    svg += "<text x=\"" + Formatted("%.1f", (kLeft + kWidth - kRight) / 2) + "\" y=\"" + Formatted("%.1f", kHeight - 12) +
           "\" text-anchor=\"middle\">samples per pixel</text>\n";
    // After a turn by -90 degrees x runs up the page and y to the right, so x = -145 centres the
    // label on the plot's height and y = 14 sets it 14 from the left edge.
    svg += "<text transform=\"rotate(-90)\" x=\"" + Formatted("%.1f", -(kTop + kHeight - kBottom) / 2) +
           "\" y=\"14\" text-anchor=\"middle\">" + EscapeHtml(figure) + "</text>\n";

    // Draws one line with its markers and its legend entry. `label` must already be escaped, and
    // the points finite and no greater than `top`; the loop at the end sees to both.
    const auto series = [&](const std::vector<std::pair<int, double>>& points, const char* colour, bool dashed,
                            const std::string& label, int legendRow) {
        std::string path;
        for (const auto& [samples, error] : points) {
            path += (path.empty() ? "M" : " L") + Formatted("%.1f", px(samples)) + "," + Formatted("%.1f", py(error));
        }
        std::string out;
        // A single point has nothing to join and is shown by its circle alone.
        if (points.size() > 1) {
            out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
                   (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
        }
        // The title inside each circle is what a browser shows when the pointer rests on it.
        for (const auto& [samples, error] : points) {
            out += "<circle cx=\"" + Formatted("%.1f", px(samples)) + "\" cy=\"" + Formatted("%.1f", py(error)) +
                   "\" r=\"4\" fill=\"" + colour + "\"><title>" + label + ", " + std::to_string(samples) + ": " +
                   Formatted("%.4f", error) + "</title></circle>\n";
        }
        // Legend rows are 16 apart from y = 28, so the third, row 2, lies at 60.
        const double ly = kTop + 8 + 16 * legendRow;
        out += "<line x1=\"" + Formatted("%.1f", kWidth - kRight - 150) + "\" x2=\"" + Formatted("%.1f", kWidth - kRight - 125) +
               "\" y1=\"" + Formatted("%.1f", ly) + "\" y2=\"" + Formatted("%.1f", ly) + "\" stroke=\"" + colour +
               "\" stroke-width=\"2\"" + (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>";
        out += "<text x=\"" + Formatted("%.1f", kWidth - kRight - 118) + "\" y=\"" + Formatted("%.1f", ly + 4) + "\">" +
               label + "</text>\n";
        return out;
    };
    // Counts lines, not points: a line with no points takes a legend row too.
    int legendRow = 0;
    for (const PlotLine& line : lines) {
        std::vector<std::pair<int, double>> points;
        for (const auto& point : line.points) {
            // Figures that are not finite are left out, and those above `top` are drawn on the
            // upper edge. As `top` covers every finite figure up to 1, only larger ones are cut.
            if (std::isfinite(point.second)) points.emplace_back(point.first, std::min(point.second, top));
        }
        svg += series(points, line.colour.c_str(), line.dashed, EscapeHtml(line.label), legendRow++);
    }
    return svg + "</svg>\n";
}

namespace {

// A step between ticks of 1, 2 or 5 times a power of ten, so that about
// five ticks span `range`.
double TickStep(double range) {
    // Catches zero, negative and NaN ranges, for which the logarithm below gives no usable power.
    if (!(range > 0)) return 1.0;
    // A range of 12 gives a rough step of 2.4 and a power of 1; 1 and 2 are too small, so the step
    // is 5.
    const double rough = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) return factor * power;
    }
    // Reached when the rough step is more than 5 times the power: a range of 35 gives 7, and so a
    // step of 10.
    return 10 * power;
}

// Horizontal bars from a zero line, two per row, on a numeric axis from `low`
// (0 or below) to `high` with ticks, the axis named with its unit.
struct BarRow {
    std::string name;
    // Drawn as the upper, blue bar; `second` is the red one below it. The `key` text given to
    // BarsSvg has to name them in these colours.
    double first = 0.0;
    double second = 0.0;
};

// Widens the range to whole ticks, draws the rows from the top and then the axis with two lines of
// text below. The range must include 0, because every bar starts there. A `reference` of 0 means
// no reference line.
std::string BarsSvg(const std::string& title, const std::vector<BarRow>& rows, double low, double high,
                    const std::string& axis, const std::string& key, double reference) {
    constexpr double kLeft = 150.0;
    constexpr double kWidth = 280.0;
    const double step = TickStep(high - low);
    // With -0.3 to 1.0 the step is 0.5, so the axis runs from -0.5 to 1.0 and both ends fall on a
    // tick.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    // An empty range would make the scale divide by zero, so it is given one step of width.
    if (!(high > low)) high = low + step;
    const double scale = kWidth / (high - low);
    const auto at = [&](double value) { return kLeft + (value - low) * scale; };
    // Each row takes 30, and the 64 hold the top margin, the axis numbers and the two lines of
    // text, the last of which sits at 56 plus the rows.
    const int height = static_cast<int>(rows.size()) * 30 + 64;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"" + std::to_string(height) +
                      "\">\n<title>" + EscapeHtml(title) + "</title>\n";
    // A figure read from a file may be no number: no bar then.
    const auto shown = [&](double value) { return std::isfinite(value) ? std::clamp(value, low, high) : 0.0; };
    int y = 10;
    for (const BarRow& row : rows) {
        svg += "<text x=\"0\" y=\"" + std::to_string(y + 14) + "\" font-size=\"11\">" + EscapeHtml(row.name) + "</text>\n";
        int barY = y;
        // Bars are 10 high and set 11 apart, so a pair fills 21 of the row's 30 and the rest
        // separates it from the next.
        for (const auto& [value, colour] : {std::pair{row.first, "#1f5fbf"}, std::pair{row.second, "#c0392b"}}) {
            // Ordering the ends around zero keeps the width from going negative: a value of -0.5
            // runs from -0.5 to the zero line, a positive one from the zero line to the right.
            const double from = at(std::min(0.0, shown(value)));
            const double to = at(std::max(0.0, shown(value)));
            svg += "<rect x=\"" + Formatted("%.1f", from) + "\" y=\"" + std::to_string(barY) + "\" width=\"" +
                   Formatted("%.1f", to - from) + "\" height=\"10\" fill=\"" + colour + "\"/>\n";
            // The number stands right of the bar, or right of the zero line for a negative value,
            // clear of the bar. It prints the value as given, not as clamped, so a bar cut at the
            // axis end still shows its full figure.
            svg += "<text x=\"" + Formatted("%.1f", at(std::max(0.0, shown(value))) + 4) + "\" y=\"" +
                   std::to_string(barY + 9) + "\" font-size=\"9\">" + Formatted("%.2f", value) + "</text>\n";
            barY += 11;
        }
        y += 30;
    }
    // The axis with its ticks and numbers, the zero line and the reference.
    svg += "<line x1=\"" + Formatted("%.1f", at(low)) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
           Formatted("%.1f", at(high)) + "\" y2=\"" + std::to_string(y) + "\" stroke=\"#555\"/>\n";
    // Half a step of slack lets the last tick be drawn despite accumulated rounding, without
    // adding one more.
    for (double tick = low; tick <= high + step / 2; tick += step) {
        const double x = at(tick);
        svg += "<line x1=\"" + Formatted("%.1f", x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" + Formatted("%.1f", x) +
               "\" y2=\"" + std::to_string(y + 4) + "\" stroke=\"#555\"/>\n";
        // Adding steps up from a negative `low` may miss 0 by a tiny amount, which %g would print
        // as something like 2.8e-17; such a tick is written as 0.
        svg += "<text x=\"" + Formatted("%.1f", x) + "\" y=\"" + std::to_string(y + 15) +
               "\" font-size=\"9\" text-anchor=\"middle\">" + Formatted("%g", std::fabs(tick) < step / 1e6 ? 0.0 : tick) +
               "</text>\n";
    }
    svg += "<line x1=\"" + Formatted("%.1f", at(0.0)) + "\" y1=\"0\" x2=\"" + Formatted("%.1f", at(0.0)) + "\" y2=\"" +
           std::to_string(y) + "\" stroke=\"#555\"/>\n";
    // A reference at 0 would coincide with the zero line. ShimmerBarsSvg passes 0 and gets none,
    // DetailBarsSvg passes 1 for the ideal's level.
    if (reference != 0.0) {
        svg += "<line x1=\"" + Formatted("%.1f", at(reference)) + "\" y1=\"0\" x2=\"" + Formatted("%.1f", at(reference)) +
               "\" y2=\"" + std::to_string(y) + "\" stroke=\"#555\" stroke-dasharray=\"3 3\"/>\n";
    }
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 30) + "\" font-size=\"11\">" + EscapeHtml(axis) + "</text>\n";
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 46) + "\" font-size=\"11\">" + EscapeHtml(key) + "</text>\n";
    return svg + "</svg>\n";
}

// Used only in working out the axis range, where an infinite value would make the scale useless.
// The bars keep the raw value, so their labels still show it.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace

// The range starts as 0 to 1 and only grows, so zero is always on the axis and tiny figures are
// not stretched across the whole width. Negative flicker extends it to the left.
std::string ShimmerBarsSvg(Device device, const std::vector<ShimmerRow>& rows) {
    std::vector<BarRow> bars;
    double low = 0.0, high = 1.0;
    for (const ShimmerRow& row : rows) {
        bars.push_back({ModeName(row), row.figures.temporalError.all, row.figures.flicker.all});
        low = std::min({low, Finite(row.figures.temporalError.all), Finite(row.figures.flicker.all)});
        high = std::max({high, Finite(row.figures.temporalError.all), Finite(row.figures.flicker.all)});
    }
    return BarsSvg(std::string(DeviceName(device)) + ": temporal error and flicker against the ideal", bars, low, high,
                   "8-bit steps per channel; the ideal has 0 of both",
                   "blue: temporal error; red: flicker (above 0 sparkles, below 0 smoother than the ideal)", 0.0);
}

std::string DetailBarsSvg(const DeviceTextureFindings& findings) {
    std::vector<BarRow> bars;
    // At least 1, so that the dashed reference line is always within the axis.
    double high = 1.0;
    for (const FilterRow& row : findings.filters) {
        bars.push_back({ModeName(row), row.figures.sharpness, row.figures.extraDetail});
        // Each figure can stretch the axis to 2 at most, so one extreme value does not flatten the
        // others. A sharpness of 3.50 is cut at the axis end by BarsSvg, while its label still
        // reads 3.50.
        high = std::max({high, std::min(Finite(row.figures.sharpness), 2.0), std::min(Finite(row.figures.extraDetail), 2.0)});
    }
    return BarsSvg(std::string(DeviceName(findings.device)) + ": sharpness and extra detail", bars, 0.0, high,
                   "ratio to the ideal's fine detail (dashed: 1, the ideal's)",
                   "blue: sharpness (below 1 blurred); red: extra detail the ideal lacks", 1.0);
}

// A polar plot: the direction is the angle about the tube's axis and the radius is where along the
// tube a level begins, 0 at the centre and 1 on the outer circle. Each level has a dashed outline
// for the rules and a solid one for what was shown, in the same colour.
std::string LevelRingsSvg(const LevelRings& rings, const std::string& title) {
    constexpr double kCentre = 160.0;
    constexpr double kRadius = 140.0;
    static const char* const colours[] = {"#d62728", "#1f77b4", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b",
                                          "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};
    const std::size_t levels = std::min(rings.shown.size(), rings.asked.size());
    // Rounds up to whole rows of five: 7 levels need 2 rows, which makes the picture 392 high.
    const int keyRows = static_cast<int>((levels + 4) / 5);
    const int height = 360 + 16 * keyRows;
    // A margin left of the circle for the 270-degree tick's number.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"336\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"-12 0 336 " + std::to_string(height) + "\">\n";
    svg += "<title>" + EscapeHtml(title) + "</title>\n";
    // Shared by every snprintf below, including those in `path`, so each piece must be appended
    // before the next is formatted. A longer piece would be cut at the buffer's size; the title,
    // whose length is open, therefore goes through a string.
    char text[256];
    // Guide circles at radii 35, 70, 105 and 140, numbered 0.25 to 1.00.
    for (int ring = 1; ring <= 4; ++ring) {
        std::snprintf(text, sizeof text,
                      "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.1f\" fill=\"none\" stroke=\"#ddd\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" font-size=\"8\" fill=\"#777\">%.2f</text>\n",
                      kCentre, kCentre, kRadius * ring / 4, kCentre + 2, kCentre - kRadius * ring / 4 + 9, ring / 4.0);
        svg += text;
    }
    // Angle about the tube's axis: 0 degrees up, growing clockwise, as the bins are laid out.
    for (int degrees = 0; degrees < 360; degrees += 45) {
        // Sine for x and minus cosine for y put 0 at the top and turn clockwise. At 90 degrees the
        // tick runs from x = 300 to 305, and its number is centred at 313.
        const double angle = degrees * std::numbers::pi / 180;
        std::snprintf(text, sizeof text,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#999\"/>\n"
                      "<text x=\"%.1f\" y=\"%.1f\" font-size=\"9\" text-anchor=\"middle\">%d&#176;</text>\n",
                      kCentre + kRadius * std::sin(angle), kCentre - kRadius * std::cos(angle),
                      kCentre + (kRadius + 5) * std::sin(angle), kCentre - (kRadius + 5) * std::cos(angle),
                      kCentre + (kRadius + 13) * std::sin(angle), kCentre - (kRadius + 13) * std::cos(angle) + 3,
                      degrees);
        svg += text;
    }
    // Draws one outline. A polygon closes itself, joining the last bin to the first across 0
    // degrees.
    const auto path = [&](const std::vector<double>& begins, const char* colour, bool dashed) {
        std::string points;
        for (int bin = 0; bin < kAngleBins && static_cast<std::size_t>(bin) < begins.size(); ++bin) {
            const double begin = begins[static_cast<std::size_t>(bin)];
            // Written so that NaN fails it too. A skipped bin leaves no gap: the polygon joins the
            // bins on either side.
            if (!(begin >= 0 && begin <= 1)) continue;
            // The half places each point in the middle of its bin, so bin 0 lies half a bin past
            // straight up.
            const double angle = (bin + 0.5) * 2 * std::numbers::pi / kAngleBins;
            std::snprintf(text, sizeof text, "%.1f,%.1f ", kCentre + kRadius * begin * std::sin(angle),
                          kCentre - kRadius * begin * std::cos(angle));
            points += text;
        }
        // With no usable bin there is nothing to outline, and no empty polygon is written.
        if (points.empty()) return;
        svg += std::string("<polygon fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"" +
               (dashed ? "1\" stroke-dasharray=\"4 3\"" : "2\"") + " points=\"" + points + "\"/>\n";
    };
    // The reader refuses rings whose levels disagree; a plot still draws only the pairs it has.
    for (std::size_t level = 0; level < std::min(rings.shown.size(), rings.asked.size()); ++level) {
        // The 10 is the length of `colours`, and the key below uses the same index, so the two
        // must change together.
        const char* colour = colours[level % 10];
        // The dashed outline goes first, so where both agree the solid one covers it.
        path(rings.asked[level], colour, true);
        path(rings.shown[level], colour, false);
    }
    svg += "<text x=\"4\" y=\"334\" font-size=\"11\">radius: distance along the tube (0 to 1) where each level "
           "begins</text>\n<text x=\"4\" y=\"348\" font-size=\"11\">solid: shown; dashed: asked for by the rules</text>\n";
    // The key: which colour is which level.
    for (std::size_t level = 0; level < levels; ++level) {
        // Five entries to a row, 62 apart. Index 6 lands in the second column of the second row,
        // at x = 66 and y = 374, and is labelled "level 7" because the labels count from 1.
        const int x = 4 + static_cast<int>(level % 5) * 62;
        const int y = 358 + static_cast<int>(level / 5) * 16;
        std::snprintf(text, sizeof text,
                      "<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"8\" fill=\"%s\"/>"
                      "<text x=\"%d\" y=\"%d\" font-size=\"10\">level %zu</text>\n",
                      x, y, colours[level % 10], x + 15, y + 8, level + 1);
        svg += text;
    }
    svg += "</svg>\n";
    return svg;
}

// Draws one pixel, enlarged, with its sub-pixel grid and a dot for each sample position.
std::string PatternSvg(const std::vector<SamplePoint>& points, const std::string& title) {
    constexpr int kCell = 8;
    constexpr int kSide = kSubPixelGrid * kCell;
    // One larger than the square, because everything is shifted by half a unit; one-unit lines
    // then fill whole screen pixels instead of blurring over two.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kSide + 1) +
                      "\" height=\"" + std::to_string(kSide + 1) + "\" role=\"img\">\n<title>" + EscapeHtml(title) +
                      "</title>\n<rect x=\"0.5\" y=\"0.5\" width=\"" + std::to_string(kSide) + "\" height=\"" +
                      std::to_string(kSide) + "\" fill=\"white\" stroke=\"#222\"/>\n";
    // Starts at 1 and stops before the last because the rectangle already draws the outer edges.
    for (int line = 1; line < kSubPixelGrid; ++line) {
        const std::string at = std::to_string(line * kCell) + ".5";
        svg += "<line x1=\"" + at + "\" y1=\"0\" x2=\"" + at + "\" y2=\"" + std::to_string(kSide) +
               "\" stroke=\"#ddd\"/><line x1=\"0\" y1=\"" + at + "\" x2=\"" + std::to_string(kSide) + "\" y2=\"" + at +
               "\" stroke=\"#ddd\"/>\n";
    }
    // A point with sx = 5 is centred at 5 * 8 + 0.5 = 40.5. Samples that share a position come as
    // one point with a count above 1, drawn with radius 5 instead of 3 so that the overlap can be
    // seen.
    for (const SamplePoint& point : points) {
        // The sample sits at the corner of its 1/16 cell: position sx/16 from the pixel's edge.
        svg += "<circle cx=\"" + Formatted("%.1f", point.sx * kCell + 0.5) + "\" cy=\"" +
               Formatted("%.1f", point.sy * kCell + 0.5) + "\" r=\"" + std::to_string(point.count > 1 ? 5 : 3) +
               "\" fill=\"#c0392b\"/>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace judge
