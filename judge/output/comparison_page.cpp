#include <algorithm>
#include <numbers>

#include "judge/output/comparison.h"
#include "judge/output/html_text.h"
#include "judge/output/number_text.h"
#include "judge/output/picture_table.h"
#include "judge/output/report_page.h"
#include "judge/output/summary.h"
#include "judge/output/svg_plots.h"

namespace judge {

namespace {

bool Has(const std::vector<std::size_t>& list, std::size_t i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

std::string Label(const ComparedColumn& column) { return EscapeHtml(column.label); }

std::string Cell(const std::string& value, bool best) {
    return std::string(best ? "<td class=\"best\">" : "<td>") + value + "</td>";
}

std::string EdgeSection(const Comparison& comparison) {
    if (comparison.edges.empty()) return "<p>No run measured edges.</p>\n";
    std::string html = "<table>\n<tr><th rowspan=\"2\">samples</th>";
    for (std::size_t i : comparison.edges) html += "<th colspan=\"3\">" + Label(comparison.columns[i]) + "</th>";
    html += "<th colspan=\"2\">limit (best N-sample pattern)</th></tr>\n<tr>";
    for (std::size_t n = 0; n < comparison.edges.size(); ++n) html += "<th>mean error</th><th>95th pct</th><th>levels</th>";
    html += "<th>mean error</th><th>95th pct</th></tr>\n";
    for (int samples : comparison.counts) {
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
            if (limit == nullptr) limit = row;
            html += Cell(Formatted("%.4f", row->figures.error.mean), Has(best, i)) + "<td>" +
                    Formatted("%.4f", row->figures.error.p95) + "</td><td>" + std::to_string(row->figures.levels) +
                    "</td>";
        }
        if (limit != nullptr) {
            html += "<td>" + Formatted("%.4f", limit->limit.mean) + "</td><td>" + Formatted("%.4f", limit->limit.p95) +
                    "</td>";
        } else {
            html += "<td colspan=\"2\"></td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";

    std::vector<PlotLine> lines;
    PlotLine limit{"limit", "#555555", true, {}};
    for (std::size_t n = 0; n < comparison.edges.size(); ++n) {
        const ComparedColumn& column = comparison.columns[comparison.edges[n]];
        PlotLine line{column.label, SeriesColour(n), false, {}};
        for (int samples : comparison.counts) {
            const EdgeRow* row = EdgeRowOf(column, samples);
            if (row == nullptr || row->refused) continue;
            line.points.emplace_back(samples, row->figures.error.mean);
            const bool known = std::any_of(limit.points.begin(), limit.points.end(),
                                           [&](const auto& point) { return point.first == samples; });
            if (!known) limit.points.emplace_back(samples, row->limit.mean);
        }
        lines.push_back(std::move(line));
    }
    std::sort(limit.points.begin(), limit.points.end());
    lines.push_back(std::move(limit));
    return html + ErrorPlotSvg(lines, comparison.counts);
}

std::string PatternSection(const Comparison& comparison) {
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
    return PictureTable("samples", columns, rows, [&](std::size_t r, std::size_t c) {
        const ComparedColumn& column = comparison.columns[comparison.patterns[c]];
        const PatternResult* pattern = PatternFor(column.device->fan, counts[r]);
        if (pattern == nullptr) return Missing("not tried");
        if (pattern->refused) return Missing("refused");
        return PictureCell{PatternSvg(pattern->found, column.label + ", " + std::to_string(counts[r]) + " samples"), ""};
    });
}

std::string FilterSection(const Comparison& comparison) {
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
            const std::vector<std::size_t> best = BestColumns(
                comparison, comparison.filters, [&](const ComparedColumn& column) -> std::optional<double> {
                    const FilterRow* row = FilterRowOf(column, filter, mipmapping);
                    if (row == nullptr) return std::nullopt;
                    return row->figures.meanAbsolute.all;
                });
            std::string line = std::string("<tr><th>") + FilterName(filter) + (mipmapping ? ", mip on" : ", mip off") +
                               "</th>";
            bool any = false;
            for (std::size_t i : comparison.filters) {
                const FilterRow* row = FilterRowOf(comparison.columns[i], filter, mipmapping);
                if (row == nullptr) {
                    line += "<td colspan=\"5\" class=\"refused\">not measured</td>";
                    continue;
                }
                any = true;
                const FilterFigures& f = row->figures;
                line += Cell(Formatted("%.2f", f.meanAbsolute.all), Has(best, i)) + "<td>" +
                        Formatted("%.2f", f.meanAbsolute.parts[2]) + "</td><td>" + Formatted("%.2f", f.rms.all) +
                        "</td><td>" + Formatted("%.3f", f.sharpness) + "</td><td>" + Formatted("%.3f", f.extraDetail) +
                        "</td>";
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
        const std::vector<std::size_t> best =
            BestColumns(comparison, comparison.levels[k], [&](const ComparedColumn& column) -> std::optional<double> {
                const LevelFindings* level = LevelsOf(column, filter);
                if (level == nullptr) return std::nullopt;
                return level->rings.meanDeviation;
            });
        html += std::string("<h3>") + FilterName(filter) + " filtering</h3>\n<div>\n";
        for (std::size_t i : comparison.levels[k]) {
            const LevelFindings* level = LevelsOf(comparison.columns[i], filter);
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

std::string Contents() {
    return "<nav><h2>Contents</h2>\n<ol>\n<li><a href=\"#runs\">Runs</a></li>\n<li><a href=\"#summary\">Summary</a></li>\n"
           "<li><a href=\"#coverage-error\">Coverage error</a></li>\n<li><a href=\"#sample-patterns\">Sample "
           "patterns</a></li>\n<li><a href=\"#texture\">Texture filtering</a></li>\n<li><a href=\"#levels\">Level of "
           "detail</a></li>\n<li><a href=\"#not-comparable\">Not comparable</a></li>\n</ol></nav>\n";
}

}  // namespace

std::string ComparisonPage(const std::vector<Results>& runs, const Comparison& comparison) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Serrivue: runs compared</title>\n<style>\n" +
                       std::string(PageStyle()) + "</style>\n</head>\n<body>\n<h1>serrivue-judge: " +
                       std::to_string(runs.size()) + " runs compared</h1>\n";
    html += SummaryHtml(runs);
    const std::vector<std::string> differences = DifferenceSentences(comparison);
    if (!differences.empty()) {
        html += "<ul>\n";
        for (const std::string& sentence : differences) html += "<li>" + EscapeHtml(sentence) + "</li>\n";
        html += "</ul>\n";
    }
    html += Contents();
    html += "<h2 id=\"runs\">Runs</h2>\n";
    for (std::size_t run = 0; run < runs.size(); ++run) {
        html += "<h3>run " + std::to_string(run + 1) + ": " + EscapeHtml(comparison.names[run]) + "</h3>\n" +
                IdentificationHtml(runs[run]);
    }
    html += "<h2 id=\"coverage-error\">Coverage error</h2>\n<p>Mean and 95th percentile of |estimated - exact "
            "coverage| over the pixels one spoke partly covers; the least mean error in each row is marked.</p>\n";
    html += EdgeSection(comparison);
    html += "<h2 id=\"sample-patterns\">Sample patterns</h2>\n<p>One square is one pixel with its 1/16 grid; a dot is "
            "a sample found in rendered pixels.</p>\n";
    html += PatternSection(comparison);
    html += "<h2 id=\"texture\">Texture filtering</h2>\n<p>Error per channel on the 0..255 scale against the ideal "
            "frame over the tube's inner pixels; the least mean error in each row is marked.</p>\n";
    html += FilterSection(comparison);
    html += "<h2 id=\"levels\">Level of detail</h2>\n<p>Radius: where along the tube each level begins; solid: "
            "shown, dashed: asked for by the rules.</p>\n";
    html += LevelSection(comparison);
    html += "<h2 id=\"not-comparable\">Not comparable</h2>\n";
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
