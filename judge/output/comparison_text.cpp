/*
 * Turns an already computed comparison of several runs into one plain text report. ComparisonText
 * is the entry point: it writes the identification of each run, the summary and the difference
 * sentences, then appends a block from each table builder in turn. The builders share nothing but
 * the const Comparison, whose lists of column indexes say which runs appear in which table. A
 * builder with nothing to show returns an empty string, so its heading disappears as well. The
 * edge and crawl tables share one template for rows by sample count, while the filter and shimmer
 * tables use a row for each filter and mipmapping setting.
 */
#include <algorithm>
#include <cstdio>
#include <numbers>

#include "judge/output/comparison.h"
#include "judge/output/number_text.h"
#include "judge/output/regressions.h"
#include "judge/output/summary.h"

namespace judge {

namespace {

// Tables put either this mark or a single space before a figure, so the mark has to stay one
// character wide or marked cells shift against unmarked ones.
constexpr const char* kBestMark = "*";

// A linear search is enough for these short lists of column indexes. The values are indexes into
// comparison.columns, not positions within a table's own list.
bool Has(const std::vector<std::size_t>& list, std::size_t i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

// Right-aligns by inserting spaces in front: "4" at width 7 becomes six spaces and the 4. The size
// test also keeps the unsigned subtraction from wrapping when the text is already wider; such text
// is returned whole, never cut.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The left-aligning counterpart. A label longer than the width is kept whole and pushes the rest
// of its line to the right.
std::string PaddedRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A row for each sample count and a group of columns for each compared run:
// "not tried", "refused" or the run's figures, the best marked, then the
// limit columns of the first run that measured the count.
template <typename Row>
std::string CountTable(const Comparison& comparison, const std::vector<std::size_t>& columns,
                       const std::vector<int>& counts, const std::string& title, const char* limitHeader,
                       const Row* (*rowOf)(const ComparedColumn&, int), std::string (*figuresOf)(const Row&),
                       std::string (*limitOf)(const Row&)) {
    // With no columns not even the title is written, which lets the caller append the result
    // unconditionally.
    if (columns.empty()) return std::string();
    constexpr std::size_t kGroup = 27;
    // The title has to arrive with its parenthesis still open and end in a separator, because the
    // mark's legend and the closing parenthesis are added here.
    std::string text = title + kBestMark + " least mean error in the row)\n";
    text += "samples ";
    for (std::size_t i : columns) text += " | " + PaddedRight(comparison.columns[i].label, kGroup);
    text += std::string(" | ") + limitHeader + "\n";
    for (int samples : counts) {
        // Seven characters and a space match the eight of "samples " in the header, so the first
        // bar lines up.
        text += Padded(std::to_string(samples), 7) + " ";
        // The best columns are worked out afresh for each sample count, before any cell is
        // written, since a cell's mark depends on the other columns in the row. The result is a
        // list, so several columns can carry the mark.
        const std::vector<std::size_t> best =
            BestColumns(comparison, columns, [&](const ComparedColumn& column) -> std::optional<double> {
                const Row* row = rowOf(column, samples);
                // An untried or refused count yields no value rather than zero, which would
                // otherwise look like a perfect error.
                if (row == nullptr || row->refused) return std::nullopt;
                return row->figures.error.mean;
            });
        const Row* limit = nullptr;
        for (std::size_t i : columns) {
            const Row* row = rowOf(comparison.columns[i], samples);
            if (row == nullptr) {
                text += " | " + PaddedRight("not tried", kGroup);
            } else if (row->refused) {
                text += " | " + PaddedRight("refused", kGroup);
            } else {
                // Only the first measured row supplies the limit, and refused rows are passed
                // over. If the first run refused 8 samples and the second measured them, the
                // second run's limit is printed.
                if (limit == nullptr) limit = row;
                text += " | " + PaddedRight((Has(best, i) ? kBestMark : " ") + figuresOf(*row), kGroup);
            }
        }
        // When no run measured this count, the row still gets its last bar but no limit figures.
        text += limit != nullptr ? " | " + limitOf(*limit) : std::string(" |");
        text += "\n";
    }
    return text + "\n";
}

std::string EdgeTable(const Comparison& comparison) {
    // Row is given explicitly so that the two lambdas can convert to the function pointers
    // CountTable expects. That conversion works only while they capture nothing.
    return CountTable<EdgeRow>(
        comparison, comparison.edges, comparison.counts,
        "coverage error of the fan's edges (mean, 95th percentile, levels; ", "limit mean  limit 95th", EdgeRowOf,
        [](const EdgeRow& row) {
            char cell[96];
            std::snprintf(cell, sizeof cell, "%.4f  %8.4f  %4d", row.figures.error.mean, row.figures.error.p95,
                          row.figures.levels);
            return std::string(cell);
        },
        [](const EdgeRow& row) {
            // The width of 10 is the length of both "limit mean" and "limit 95th", so the figures
            // sit right-aligned under their headings.
            return Padded(Formatted("%.4f", row.limit.mean), 10) + "  " + Padded(Formatted("%.4f", row.limit.p95), 10);
        });
}

std::string FilterTable(const Comparison& comparison) {
    if (comparison.filters.empty()) return std::string();
    constexpr std::size_t kGroup = 30;
    std::string text = "texture filtering against the ideal (mean abs error all and far third, 0..255; sharpness; " +
                       std::string(kBestMark) + " least mean error in the row)\n";
    text += PaddedRight("filter", 20);
    for (std::size_t i : comparison.filters) text += " | " + PaddedRight(comparison.columns[i].label, kGroup);
    text += "\n";
    for (TextureFilter filter : kTextureFilters) {
        for (bool mipmapping : {false, true}) {
            // The mark goes by the mean error over all pixels; the far third and the sharpness are
            // shown but do not affect it.
            const auto figure = [&](const ComparedColumn& column) -> std::optional<double> {
                const FilterRow* row = FilterRowOf(column, filter, mipmapping);
                if (row == nullptr) return std::nullopt;
                return row->figures.meanAbsolute.all;
            };
            const std::vector<std::size_t> best = BestColumns(comparison, comparison.filters, figure);
            std::string line = PaddedRight(std::string(FilterName(filter)) + (mipmapping ? ", mip on" : ", mip off"), 20);
            // Tracks whether at least one run measured this combination. A line made up entirely
            // of "not measured" is dropped at the end of the loop.
            bool any = false;
            for (std::size_t i : comparison.filters) {
                const FilterRow* row = FilterRowOf(comparison.columns[i], filter, mipmapping);
                if (row == nullptr) {
                    line += " | " + PaddedRight("not measured", kGroup);
                    continue;
                }
                any = true;
                char cell[96];
                std::snprintf(cell, sizeof cell, "%s%6.2f  far %6.2f  sharp %5.3f", Has(best, i) ? kBestMark : " ",
                              row->figures.meanAbsolute.all, row->figures.meanAbsolute.parts[2], row->figures.sharpness);
                line += " | " + PaddedRight(cell, kGroup);
            }
            if (any) text += line + "\n";
        }
    }
    return text + "\n";
}

// Writes a separate block for each filter, with one line per run. levelFilters and levels run in
// parallel: levels[k] holds the columns to list for levelFilters[k], so the two must have the same
// length and order.
std::string LevelTable(const Comparison& comparison) {
    std::string text;
    for (std::size_t k = 0; k < comparison.levelFilters.size(); ++k) {
        const TextureFilter filter = comparison.levelFilters[k];
        const auto figure = [&](const ComparedColumn& column) -> std::optional<double> {
            const LevelFindings* level = LevelsOf(column, filter);
            if (level == nullptr) return std::nullopt;
            return level->rings.meanDeviation;
        };
        const std::vector<std::size_t> best = BestColumns(comparison, comparison.levels[k], figure);
        text += std::string("level of detail with ") + FilterName(filter) + " filtering (mean deviation, largest " +
                "10-degree bin and its angle; " + kBestMark + " least mean deviation)\n";
        // Each column listed here must have findings for this filter, because the look-up's result
        // is used without a null test.
        for (std::size_t i : comparison.levels[k]) {
            const LevelFindings* level = LevelsOf(comparison.columns[i], filter);
            char line[160];
            // The angle is held in radians and converted for printing: pi / 4 comes out as 45
            // degrees.
            std::snprintf(line, sizeof line, "  %-14s %s%.3f levels, largest %.3f at %.0f degrees\n",
                          comparison.columns[i].label.c_str(), Has(best, i) ? kBestMark : " ",
                          level->rings.meanDeviation, level->rings.largestDeviation,
                          level->rings.angleOfLargest * 180 / std::numbers::pi);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// Lists the found sample positions grouped by sample count, so that the runs' patterns for the
// same count stand on adjacent lines. Columns named in comparison.patterns must have their device
// set, as it is dereferenced directly.
std::string PatternTable(const Comparison& comparison) {
    std::string text;
    std::vector<int> counts;
    for (std::size_t i : comparison.patterns) {
        for (const PatternResult& pattern : comparison.columns[i].device->fan.patterns) counts.push_back(pattern.samples);
    }
    // Sorting has to come first, since unique only removes neighbouring duplicates. Runs with
    // counts 2, 4 and 4, 8 give 2, 4, 4, 8 and then 2, 4, 8.
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    if (counts.empty()) return text;
    text = "sample positions (x,y in 1/16 pixel from the top left)\n";
    for (int samples : counts) {
        for (std::size_t i : comparison.patterns) {
            const PatternResult* pattern = PatternFor(comparison.columns[i].device->fan, samples);
            // The counts are the union over all runs, so a run may lack this one; it then gets no
            // line, unlike a refused count, which is reported.
            if (pattern == nullptr) continue;
            text += Padded(std::to_string(samples), 3) + "  " + PaddedRight(comparison.columns[i].label, 14) + " ";
            if (pattern->refused) {
                text += "refused\n";
                continue;
            }
            for (const SamplePoint& point : pattern->found) {
                text += " (" + std::to_string(point.sx) + "," + std::to_string(point.sy) + ")";
                // A position found more than once is written once with its multiplicity: a count
                // of 2 at 8,8 gives "(8,8)x2".
                if (point.count > 1) text += "x" + std::to_string(point.count);
            }
            text += "\n";
        }
    }
    return text + "\n";
}

std::string CrawlTable(const Comparison& comparison) {
    return CountTable<CrawlRow>(
        comparison, comparison.crawl, comparison.crawlCounts,
        "the fan's crawl over consecutive frames (temporal error mean, 95th percentile, popping share; ",
        "limit mean  limit 95th  limit pop", CrawlRowOf,
        [](const CrawlRow& row) {
            char cell[96];
            std::snprintf(cell, sizeof cell, "%.4f  %8.4f  %6.4f", row.figures.error.mean, row.figures.error.p95,
                          row.figures.popping);
            return std::string(cell);
        },
        [](const CrawlRow& row) {
            // The widths 10, 10 and 9 are the lengths of the three limit headings passed above.
            return Padded(Formatted("%.4f", row.limit.error.mean), 10) + "  " +
                   Padded(Formatted("%.4f", row.limit.error.p95), 10) + "  " +
                   Padded(Formatted("%.4f", row.limit.popping), 9);
        });
}

std::string ShimmerTable(const Comparison& comparison) {
    if (comparison.shimmer.empty()) return std::string();
    constexpr std::size_t kGroup = 27;
    std::string text = "the tube's shimmer over consecutive frames (temporal error and flicker, all pixels, 8-bit "
                       "steps; flicker above 0 sparkles, below 0 is smoother than the ideal; " +
                       std::string(kBestMark) + " least temporal error in the row)\n";
    text += PaddedRight("filter", 20);
    for (std::size_t i : comparison.shimmer) text += " | " + PaddedRight(comparison.columns[i].label, kGroup);
    text += "\n";
    for (TextureFilter filter : kTextureFilters) {
        for (bool mipmapping : {false, true}) {
            const std::vector<std::size_t> best =
                BestColumns(comparison, comparison.shimmer, [&](const ComparedColumn& column) -> std::optional<double> {
                    const ShimmerRow* row = ShimmerRowOf(column, filter, mipmapping);
                    if (row == nullptr) return std::nullopt;
                    // The mark goes by temporal error and not by flicker, which is signed: its
                    // smallest value would be the smoothest run, not the one closest to the ideal
                    // at 0.
                    return row->figures.temporalError.all;
                });
            std::string line = PaddedRight(std::string(FilterName(filter)) + (mipmapping ? ", mip on" : ", mip off"), 20);
            bool any = false;
            for (std::size_t i : comparison.shimmer) {
                const ShimmerRow* row = ShimmerRowOf(comparison.columns[i], filter, mipmapping);
                if (row == nullptr) {
                    line += " | " + PaddedRight("not measured", kGroup);
                    continue;
                }
                any = true;
                char cell[96];
                // The plus flag prints a sign on positive flicker too, so sparkling and
                // over-smoothing can be told apart at a glance.
                std::snprintf(cell, sizeof cell, "%s%6.3f  flicker %+6.3f", Has(best, i) ? kBestMark : " ",
                              row->figures.temporalError.all, row->figures.flicker.all);
                line += " | " + PaddedRight(cell, kGroup);
            }
            if (any) text += line + "\n";
        }
    }
    return text + "\n";
}

std::string RegressionText(const Comparison& comparison, const Regressions& regressions) {
    // Having no compared figures leaves the whole section out; figures without changes still give
    // the heading and the tally line.
    if (regressions.figures.empty()) return std::string();
    std::string text = "against the baseline (same within " + Formatted("%g", regressions.tolerance) +
                       " of its figure, relative; lower errors are better; the limits never count)\n";
    text += TallyLine(regressions) + "\n";
    for (const std::string& line : ChangedFigureLines(comparison, regressions)) text += "  " + line + "\n";
    return text + "\n";
}

}  // namespace

// Expects comparison to have been built from these same runs in the same order, because labels and
// names are read by run index and must have at least as many entries as runs.
std::string ComparisonText(const std::vector<Results>& runs, const Comparison& comparison,
                           const Regressions& regressions) {
    std::string text;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        text += comparison.labels[run] + ": " + comparison.names[run] + "\n" + IdentificationText(runs[run]);
    }
    text += "summary\n" + SummaryText(runs);
    for (const std::string& sentence : DifferenceSentences(comparison)) text += sentence + "\n";
    text += "\n" + RegressionText(comparison, regressions) + EdgeTable(comparison) + PatternTable(comparison) +
            FilterTable(comparison) + LevelTable(comparison) + CrawlTable(comparison) + ShimmerTable(comparison);
    // The heading is written only when there are sentences to put under it.
    if (!comparison.notComparable.empty()) {
        text += "not comparable\n";
        for (const std::string& sentence : comparison.notComparable) text += "  " + sentence + "\n";
    }
    return text;
}

}  // namespace judge
