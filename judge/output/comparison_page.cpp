/*
 * Builds the HTML page for a finished Comparison as one string. ComparisonPage writes the frame,
 * the summary and the run identifications and calls one function per section; each of those
 * returns a short paragraph when it has nothing to show. The edge, filter, crawl and shimmer
 * tables share a path: look up the row of each column, let BestColumns find the least error, and
 * let Judged wrap each value with the verdict that the Regressions give for that column and figure
 * name. The inputs are only read.
 */
#include <algorithm>
#include <numbers>

#include "judge/output/comparison.h"
#include "judge/output/html_text.h"
#include "judge/output/number_text.h"
#include "judge/output/picture_table.h"
#include "judge/output/regressions.h"
#include "judge/output/report_page.h"
#include "judge/output/summary.h"
#include "judge/output/svg_plots.h"

namespace judge {

namespace {

bool Has(const std::vector<std::size_t>& list, std::size_t i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

// Labels are given by the caller of CompareRuns and may hold characters such as < or &, so they
// are escaped before they enter the markup.
std::string Label(const ComparedColumn& column) { return EscapeHtml(column.label); }

// A figure with its verdict against the baseline, in words as well as colour.
std::string Judged(const std::string& value, Verdict verdict, bool best = false) {
    // Best and the verdict are independent and may both apply: a figure can be the least of its
    // row and still be worse than the baseline, which gives the class list "best worse". A verdict
    // other than Worse and Better adds neither class nor word.
    std::string classes = best ? "best" : "";
    const char* word = verdict == Verdict::Worse ? "worse" : verdict == Verdict::Better ? "better" : nullptr;
    if (word != nullptr) classes += std::string(classes.empty() ? "" : " ") + word;
    std::string html = classes.empty() ? "<td>" : "<td class=\"" + classes + "\">";
    // The value goes in as it stands, so it has to be valid HTML already; the callers pass
    // formatted numbers.
    html += value;
    if (word != nullptr) html += std::string("<span class=\"verdict\">") + word + "</span>";
    return html + "</td>";
}

std::string EdgeSection(const Comparison& comparison, const Regressions& regressions) {
    if (comparison.edges.empty()) return "<p>No run measured edges.</p>\n";
    std::string html = "<table>\n<tr><th rowspan=\"2\">samples</th>";
    // Each column takes three cells: here, in the second header row, in the spanning refused cell
    // and in the figures. A figure added in one place has to be added in the others, or the cells
    // shift.
    for (std::size_t i : comparison.edges) html += "<th colspan=\"3\">" + Label(comparison.columns[i]) + "</th>";
    html += "<th colspan=\"2\">limit (best N-sample pattern)</th></tr>\n<tr>";
    for (std::size_t n = 0; n < comparison.edges.size(); ++n) html += "<th>mean error</th><th>95th pct</th><th>levels</th>";
    html += "<th>mean error</th><th>95th pct</th></tr>\n";
    for (int samples : comparison.counts) {
        // A missing or refused row gives nullopt and so takes no part. Left with one candidate,
        // the row shows no best mark, and a tie marks each of the tied columns.
        const std::vector<std::size_t> best =
            BestColumns(comparison, comparison.edges, [&](const ComparedColumn& column) -> std::optional<double> {
                const EdgeRow* row = EdgeRowOf(column, samples);
                if (row == nullptr || row->refused) return std::nullopt;
                return row->figures.error.mean;
            });
        html += "<tr><td>" + std::to_string(samples) + "</td>";
        const EdgeRow* limit = nullptr;
        for (std::size_t i : comparison.edges) {
            const EdgeRow* row = EdgeRowOf(comparison.columns[i], samples);
            if (row == nullptr || row->refused) {
                html += std::string("<td colspan=\"3\" class=\"refused\">") + (row == nullptr ? "not tried" : "refused") +
                        "</td>";
                continue;
            }
            // The limit cells are filled once per row, from the first column that has figures at
            // this count, not from each device.
            if (limit == nullptr) limit = row;
            // i is the index into comparison.columns, not the place within edges, and the verdict
            // is looked up by it together with the figure's name.
            html += Judged(Formatted("%.4f", row->figures.error.mean),
                           regressions.Of(i, EdgeFigureName(samples, "mean error")), Has(best, i)) +
                    Judged(Formatted("%.4f", row->figures.error.p95),
                           regressions.Of(i, EdgeFigureName(samples, "95th pct"))) +
                    Judged(std::to_string(row->figures.levels), regressions.Of(i, EdgeFigureName(samples, "levels")));
        }
        if (limit != nullptr) {
            html += "<td>" + Formatted("%.4f", limit->limit.mean) + "</td><td>" + Formatted("%.4f", limit->limit.p95) +
                    "</td>";
        } else {
            // No column ran this count, so there is no limit to show; the empty cell keeps the row
            // as wide as the others.
            html += "<td colspan=\"2\"></td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";

    std::vector<PlotLine> lines;
    // Gathered from the rows while the device lines are built: each sample count is added once, by
    // the first column that has it.
    PlotLine limit{"limit", "#555555", true, {}};
    // The place n among the compared columns picks the colour, so colours follow the order of the
    // lines and not the index into comparison.columns.
    for (std::size_t n = 0; n < comparison.edges.size(); ++n) {
        const ComparedColumn& column = comparison.columns[comparison.edges[n]];
        PlotLine line{column.label, SeriesColour(n), false, {}};
        for (int samples : comparison.counts) {
            const EdgeRow* row = EdgeRowOf(column, samples);
            // A refused or untried count leaves no point, so a line can have fewer points than
            // comparison.counts has entries.
            if (row == nullptr || row->refused) continue;
            line.points.emplace_back(samples, row->figures.error.mean);
            const bool known = std::any_of(limit.points.begin(), limit.points.end(),
                                           [&](const auto& point) { return point.first == samples; });
            if (!known) limit.points.emplace_back(samples, row->limit.mean);
        }
        lines.push_back(std::move(line));
    }
    // Different columns may supply different counts: a first with 2 and 8 and a second with 4
    // would leave the points as 2, 8, 4. Sorting the pairs orders them by sample count.
    std::sort(limit.points.begin(), limit.points.end());
    lines.push_back(std::move(limit));
    return html + ErrorPlotSvg(lines, comparison.counts);
}

std::string PatternSection(const Comparison& comparison) {
    // The counts come from the patterns themselves, not from comparison.counts, which holds only
    // those of the edges. Sorting has to come first because unique drops only neighbouring
    // duplicates: 4, 2, 4 becomes 2, 4.
    std::vector<int> counts;
    for (std::size_t i : comparison.patterns) {
        for (const PatternResult& pattern : comparison.columns[i].device->fan.patterns) counts.push_back(pattern.samples);
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    if (counts.empty()) return "<p>No run found sample patterns.</p>\n";
    std::vector<std::string> columns;
    for (std::size_t i : comparison.patterns) columns.push_back(Label(comparison.columns[i]));
    std::vector<std::string> rows;
    for (int samples : counts) rows.push_back(std::to_string(samples));
    // r and c are positions in rows and columns, which were built in the order of counts and
    // comparison.patterns, so the same positions lead back to the sample count and the column.
    return PictureTable("samples", columns, rows, [&](std::size_t r, std::size_t c) {
        const ComparedColumn& column = comparison.columns[comparison.patterns[c]];
        const PatternResult* pattern = PatternFor(column.device->fan, counts[r]);
        if (pattern == nullptr) return Missing("not tried");
        if (pattern->refused) return Missing("refused");
        return PictureCell{PatternSvg(pattern->found, column.label + ", " + std::to_string(counts[r]) + " samples"), ""};
    });
}

std::string FilterSection(const Comparison& comparison, const Regressions& regressions) {
    if (comparison.filters.empty()) return "<p>No run measured texture filters.</p>\n";
    std::string html = "<table>\n<tr><th rowspan=\"2\">filter</th>";
    for (std::size_t i : comparison.filters) html += "<th colspan=\"5\">" + Label(comparison.columns[i]) + "</th>";
    html += "</tr>\n<tr>";
    for (std::size_t n = 0; n < comparison.filters.size(); ++n) {
        html += "<th>mean abs</th><th>far third</th><th>RMS</th><th>sharpness</th><th>extra</th>";
    }
    html += "</tr>\n";
    for (TextureFilter filter : kTextureFilters) {
        for (bool mipmapping : {false, true}) {
            // The mark goes by meanAbsolute.all alone; the other four figures of a column are
            // never marked best.
            const std::vector<std::size_t> best = BestColumns(
                comparison, comparison.filters, [&](const ComparedColumn& column) -> std::optional<double> {
                    const FilterRow* row = FilterRowOf(column, filter, mipmapping);
                    if (row == nullptr) return std::nullopt;
                    return row->figures.meanAbsolute.all;
                });
            std::string line = std::string("<tr><th>") + FilterName(filter) + (mipmapping ? ", mip on" : ", mip off") +
                               "</th>";
            // The line is built first and added only if some column has figures, so a mode that no
            // compared column measured leaves no row of "not measured" cells.
            bool any = false;
            for (std::size_t i : comparison.filters) {
                const FilterRow* row = FilterRowOf(comparison.columns[i], filter, mipmapping);
                if (row == nullptr) {
                    line += "<td colspan=\"5\" class=\"refused\">not measured</td>";
                    continue;
                }
                any = true;
                const FilterFigures& f = row->figures;
                const std::string mode = ModeName(*row);
                // Binds this column and mode, so that each cell only names its figure. The strings
                // are lookup keys and not the headings, which differ for the far third.
                const auto verdict = [&](const char* figure) { return regressions.Of(i, FilterFigureName(mode, figure)); };
                // Index 2 is the part shown under the "far third" heading, so this cell relies on
                // the order of the parts.
                line += Judged(Formatted("%.2f", f.meanAbsolute.all), verdict("mean abs"), Has(best, i)) +
                        Judged(Formatted("%.2f", f.meanAbsolute.parts[2]), verdict("mean abs far third")) +
                        Judged(Formatted("%.2f", f.rms.all), verdict("RMS")) +
                        Judged(Formatted("%.3f", f.sharpness), verdict("sharpness")) +
                        Judged(Formatted("%.3f", f.extraDetail), verdict("extra"));
            }
            if (any) html += line + "</tr>\n";
        }
    }
    html += "</table>\n";
    for (std::size_t i : comparison.filters) {
        html += "<figure>" + DetailBarsSvg(comparison.columns[i].device->texture) + "<figcaption>" +
                Label(comparison.columns[i]) + ": sharpness and extra detail</figcaption></figure>\n";
    }
    return html;
}

std::string LevelSection(const Comparison& comparison) {
    if (comparison.levelFilters.empty()) return "<p>No run measured the level of detail.</p>\n";
    std::string html;
    for (std::size_t k = 0; k < comparison.levelFilters.size(); ++k) {
        const TextureFilter filter = comparison.levelFilters[k];
        // levels[k] holds only columns that read levels with this filter under like settings, so
        // the mark never weighs one filter against another.
        const std::vector<std::size_t> best =
            BestColumns(comparison, comparison.levels[k], [&](const ComparedColumn& column) -> std::optional<double> {
                const LevelFindings* level = LevelsOf(column, filter);
                if (level == nullptr) return std::nullopt;
                return level->rings.meanDeviation;
            });
        html += std::string("<h3>") + FilterName(filter) + " filtering</h3>\n<div>\n";
        for (std::size_t i : comparison.levels[k]) {
            // Not checked for null: CompareRuns puts a column in levels[k] only when LevelsOf
            // finds something for this filter, so the same call succeeds here.
            const LevelFindings* level = LevelsOf(comparison.columns[i], filter);
            // The angle is kept in radians and shown in whole degrees, so 1.5708 reads 90.
            html += "<figure>" +
                    LevelRingsSvg(level->rings, comparison.columns[i].label + ", " + FilterName(filter)) +
                    "<figcaption>" + (Has(best, i) ? "<b>best</b> " : "") + Label(comparison.columns[i]) +
                    ": mean deviation " + Formatted("%.3f", level->rings.meanDeviation) + " levels, largest " +
                    Formatted("%.3f", level->rings.largestDeviation) + " at " +
                    Formatted("%.0f", level->rings.angleOfLargest * 180 / std::numbers::pi) +
                    "&deg;</figcaption></figure>\n";
        }
        html += "</div>\n";
    }
    return html;
}

std::string CrawlSection(const Comparison& comparison, const Regressions& regressions) {
    if (comparison.crawl.empty()) return "<p>No run measured the fan over consecutive frames.</p>\n";
    std::string html = "<div class=\"wide\"><table>\n<tr><th rowspan=\"2\">samples</th>";
    for (std::size_t i : comparison.crawl) html += "<th colspan=\"3\">" + Label(comparison.columns[i]) + "</th>";
    html += "<th colspan=\"3\">limit (best N-sample pattern)</th></tr>\n<tr>";
    // One turn more than there are columns, because the limit has the same three headings: two
    // columns give nine.
    for (std::size_t n = 0; n <= comparison.crawl.size(); ++n) html += "<th>mean error</th><th>95th pct</th><th>popping</th>";
    html += "</tr>\n";
    // crawlCounts can hold counts that only some columns tried, so a row may mix figures with "not
    // tried" cells; those and refused ones are left out when the best is sought.
    for (int samples : comparison.crawlCounts) {
        const std::vector<std::size_t> best =
            BestColumns(comparison, comparison.crawl, [&](const ComparedColumn& column) -> std::optional<double> {
                const CrawlRow* row = CrawlRowOf(column, samples);
                if (row == nullptr || row->refused) return std::nullopt;
                return row->figures.error.mean;
            });
        html += "<tr><td>" + std::to_string(samples) + "</td>";
        const CrawlRow* limit = nullptr;
        for (std::size_t i : comparison.crawl) {
            const CrawlRow* row = CrawlRowOf(comparison.columns[i], samples);
            if (row == nullptr || row->refused) {
                html += std::string("<td colspan=\"3\" class=\"refused\">") + (row == nullptr ? "not tried" : "refused") +
                        "</td>";
                continue;
            }
            // The limit here is a full set of crawl figures, popping included, so unlike the edge
            // limit it fills three cells.
            if (limit == nullptr) limit = row;
            const auto verdict = [&](const char* figure) { return regressions.Of(i, CrawlFigureName(samples, figure)); };
            html += Judged(Formatted("%.4f", row->figures.error.mean), verdict("mean error"), Has(best, i)) +
                    Judged(Formatted("%.4f", row->figures.error.p95), verdict("95th pct")) +
                    Judged(Formatted("%.4f", row->figures.popping), verdict("popping"));
        }
        if (limit != nullptr) {
            html += "<td>" + Formatted("%.4f", limit->limit.error.mean) + "</td><td>" +
                    Formatted("%.4f", limit->limit.error.p95) + "</td><td>" + Formatted("%.4f", limit->limit.popping) +
                    "</td>";
        } else {
            html += "<td colspan=\"3\"></td>";
        }
        html += "</tr>\n";
    }
    return html + "</table></div>\n";
}

std::string ShimmerSection(const Comparison& comparison, const Regressions& regressions) {
    if (comparison.shimmer.empty()) return "<p>No run measured the tube over consecutive frames.</p>\n";
    std::string html = "<div class=\"wide\"><table>\n<tr><th rowspan=\"2\">filter</th>";
    for (std::size_t i : comparison.shimmer) html += "<th colspan=\"2\">" + Label(comparison.columns[i]) + "</th>";
    html += "</tr>\n<tr>";
    for (std::size_t n = 0; n < comparison.shimmer.size(); ++n) html += "<th>temporal error</th><th>flicker</th>";
    html += "</tr>\n";
    for (TextureFilter filter : kTextureFilters) {
        for (bool mipmapping : {false, true}) {
            // The mark goes to the least temporal error. Flicker is signed and better nearer 0, so
            // its least value would be the wrong choice and it gets no mark.
            const std::vector<std::size_t> best = BestColumns(
                comparison, comparison.shimmer, [&](const ComparedColumn& column) -> std::optional<double> {
                    const ShimmerRow* row = ShimmerRowOf(column, filter, mipmapping);
                    if (row == nullptr) return std::nullopt;
                    return row->figures.temporalError.all;
                });
            std::string line = std::string("<tr><th>") + FilterName(filter) + (mipmapping ? ", mip on" : ", mip off") +
                               "</th>";
            bool any = false;
            for (std::size_t i : comparison.shimmer) {
                const ShimmerRow* row = ShimmerRowOf(comparison.columns[i], filter, mipmapping);
                if (row == nullptr) {
                    line += "<td colspan=\"2\" class=\"refused\">not measured</td>";
                    continue;
                }
                any = true;
                const std::string mode = ModeName(*row);
                const auto verdict = [&](const char* figure) { return regressions.Of(i, ShimmerFigureName(mode, figure)); };
                // The + in the flicker format prints the sign of positive values too: 0.25 shows
                // as +0.250, which sets more flicker than the ideal apart from less.
                line += Judged(Formatted("%.3f", row->figures.temporalError.all), verdict("temporal"), Has(best, i)) +
                        Judged(Formatted("%+.3f", row->figures.flicker.all), verdict("flicker"));
            }
            if (any) html += line + "</tr>\n";
        }
    }
    return html + "</table></div>\n";
}

std::string RegressionSection(const Comparison& comparison, const Regressions& regressions) {
    if (regressions.figures.empty()) return "<p>No figure of a later run could be set against the first run's.</p>\n";
    std::string html = "<p>Each figure against the same figure of the first run's device of its type: the same when it "
                       "moved by at most " +
                       Formatted("%g", regressions.tolerance) +
                       " of the first run's value (relative); otherwise lower errors are better, sharpness is better "
                       "nearer 1 and flicker nearer 0. The limits are no device's figures and never count.</p>\n"
                       "<p class=\"tally\"><b>" +
                       TallyLine(regressions) + "</b></p>\n";
    // Figures may have been compared without any having changed; then the tally stands alone and
    // no empty list is written.
    const std::vector<std::string> lines = ChangedFigureLines(comparison, regressions);
    if (!lines.empty()) {
        html += "<ul>\n";
        for (const std::string& line : lines) html += "<li>" + EscapeHtml(line) + "</li>\n";
        html += "</ul>\n";
    }
    return html;
}

// The anchors have to equal the heading ids in the page; renaming an id breaks its link without
// any error. The list can be fixed because ComparisonPage writes its headings even when a section
// has nothing to show.
std::string Contents() {
    return "<nav><h2>Contents</h2>\n<ol>\n<li><a href=\"#runs\">Runs</a></li>\n<li><a href=\"#summary\">Summary</a></li>\n"
           "<li><a href=\"#against-the-baseline\">Against the baseline</a></li>\n"
           "<li><a href=\"#coverage-error\">Coverage error</a></li>\n<li><a href=\"#sample-patterns\">Sample "
           "patterns</a></li>\n<li><a href=\"#texture\">Texture filtering</a></li>\n<li><a href=\"#levels\">Level of "
           "detail</a></li>\n<li><a href=\"#motion\">Motion</a></li>\n<li><a href=\"#not-comparable\">Not comparable</a></li>\n</ol></nav>\n";
}

}  // namespace

std::string ComparisonPage(const std::vector<Results>& runs, const Comparison& comparison,
                           const Regressions& regressions) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Serrivue: runs compared</title>\n<style>\n" +
                       std::string(PageStyle()) + "</style>\n</head>\n<body>\n<h1>serrivue-judge: " +
                       std::to_string(runs.size()) + " runs compared</h1>\n";
    html += SummaryHtml(runs);
    // These are exact differences with no tolerance, so a figure can count as differing here and
    // still be the same in the baseline section.
    const std::vector<std::string> differences = DifferenceSentences(comparison);
    if (!differences.empty()) {
        html += "<ul>\n";
        // The sentences hold the raw column labels, so this is the place where they are escaped.
        for (const std::string& sentence : differences) html += "<li>" + EscapeHtml(sentence) + "</li>\n";
        html += "</ul>\n";
    }
    html += Contents();
    html += "<h2 id=\"against-the-baseline\">Against the baseline</h2>\n" + RegressionSection(comparison, regressions);
    html += "<h2 id=\"runs\">Runs</h2>\n";
    for (std::size_t run = 0; run < runs.size(); ++run) {
        // labels and names are read with the index of runs, so both need an entry for each run.
        // CompareRuns fills labels to that length but takes names as given.
        html += "<h3>" + EscapeHtml(comparison.labels[run]) + ": " + EscapeHtml(comparison.names[run]) + "</h3>\n" +
                IdentificationHtml(runs[run]);
    }
    html += "<h2 id=\"coverage-error\">Coverage error</h2>\n<p>Mean and 95th percentile of |estimated - exact "
            "coverage| over the pixels one spoke partly covers; the least mean error in each row is marked.</p>\n";
    html += EdgeSection(comparison, regressions);
    html += "<h2 id=\"sample-patterns\">Sample patterns</h2>\n<p>One square is one pixel with its 1/16 grid; a dot is "
            "a sample found in rendered pixels.</p>\n";
    html += PatternSection(comparison);
    html += "<h2 id=\"texture\">Texture filtering</h2>\n<p>Error per channel on the 0..255 scale against the ideal "
            "frame over the tube's inner pixels; the least mean error in each row is marked.</p>\n";
    html += FilterSection(comparison, regressions);
    html += "<h2 id=\"levels\">Level of detail</h2>\n<p>Radius: where along the tube each level begins; solid: "
            "shown, dashed: asked for by the rules.</p>\n";
    html += LevelSection(comparison);
    html += "<h2 id=\"motion\">Motion</h2>\n<h3>The fan's crawl</h3>\n<p>Temporal error: how far each pixel's change of "
            "coverage from one frame to the next misses the exact change (fractions of a pixel's area); popping: the "
            "share of the steps that jump by a sample's worth while the exact coverage hardly moves.</p>\n";
    html += CrawlSection(comparison, regressions);
    html += "<h3>The tube's shimmer</h3>\n<p>Temporal error against the ideal's change and flicker, the second "
            "difference's RMS less the ideal's, in 8-bit steps per channel over all inner pixels. Flicker above 0: the "
            "frames sparkle where the ideal moves smoothly; below 0: they change more smoothly than the ideal (blur "
            "hides the ideal's own detail moving past).</p>\n";
    html += ShimmerSection(comparison, regressions);
    html += "<h2 id=\"not-comparable\">Not comparable</h2>\n";
    // Filled by Matching during CompareRuns. Each sentence covers one column in one part, so a
    // column can appear several times.
    if (comparison.notComparable.empty()) {
        html += "<p>Every part measured by more than one run was measured with the same settings.</p>\n";
    } else {
        html += "<ul>\n";
        for (const std::string& sentence : comparison.notComparable) html += "<li>" + EscapeHtml(sentence) + "</li>\n";
        html += "</ul>\n";
    }
    return html + "</body>\n</html>\n";
}

}  // namespace judge
