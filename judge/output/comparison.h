// Runs set side by side: which of their devices' figures can be compared
// (measured with the same settings), which cannot and why, and which run is
// best in each row.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "judge/output/results.h"

namespace judge {

// One device of one run: a column group of the comparison.
struct ComparedColumn {
    std::string label;  // "run 2 HAL"
    std::size_t run = 0;
    const Results* results = nullptr;
    const DeviceResults* device = nullptr;
};

struct Comparison {
    std::vector<std::string> names;      // the runs' file names
    std::vector<std::string> labels;     // what names each run: given, else "run N"
    std::vector<ComparedColumn> columns;  // every device of every run, in order
    // Indices into `columns` of those compared in each part.
    std::vector<std::size_t> edges;
    std::vector<int> counts;  // every sample count any compared column tried, ascending
    std::vector<std::size_t> patterns;
    std::vector<std::size_t> filters;
    std::vector<TextureFilter> levelFilters;         // every filter a compared column read levels with
    std::vector<std::vector<std::size_t>> levels;   // per filter of levelFilters
    std::vector<std::size_t> crawl;    // the fan over consecutive frames
    std::vector<int> crawlCounts;      // every sample count a compared column's crawl tried, ascending
    std::vector<std::size_t> shimmer;  // the tube over consecutive frames
    // What was measured but cannot be set beside the rest, one sentence each.
    std::vector<std::string> notComparable;
};

// The runs must outlive the comparison. Each run is named by its label
// ("run 2" where none is given); a column by its run's label and device.
Comparison CompareRuns(const std::vector<Results>& runs, const std::vector<std::string>& names,
                       const std::vector<std::string>& labels = {});

// What names a run when no label is given: its adapter (HAL's, the one that
// differs between machines) and the date it was measured.
std::string DefaultRunLabel(const Results& results);

// The edge row, filter row or level finding of a column; null where it has none.
const EdgeRow* EdgeRowOf(const ComparedColumn& column, int samples);
const FilterRow* FilterRowOf(const ComparedColumn& column, TextureFilter filter, bool mipmapping);
const LevelFindings* LevelsOf(const ComparedColumn& column, TextureFilter filter);
const CrawlRow* CrawlRowOf(const ComparedColumn& column, int samples);
const ShimmerRow* ShimmerRowOf(const ComparedColumn& column, TextureFilter filter, bool mipmapping);

// The column each column is judged against: the first of its device type,
// else the very first.
std::size_t ReferenceColumn(const Comparison& comparison, std::size_t column);

// The columns (of `among`) with the least value of `figure`; those with no
// value take no part. Empty when fewer than two have a value.
template <typename Figure>
std::vector<std::size_t> BestColumns(const Comparison& comparison, const std::vector<std::size_t>& among,
                                     Figure figure) {
    std::vector<std::size_t> best;
    std::optional<double> least;
    int withValue = 0;
    for (std::size_t column : among) {
        const std::optional<double> value = figure(comparison.columns[column]);
        if (!value || !std::isfinite(*value)) continue;
        ++withValue;
        if (!least || *value < *least) {
            least = *value;
            best.assign(1, column);
        } else if (*value == *least) {
            best.push_back(column);
        }
    }
    if (withValue < 2) best.clear();
    return best;
}


// For each column after the first: how many of the figures it shares with
// the first column of its device type (else the first column) differ, as
// sentences.
std::vector<std::string> DifferenceSentences(const Comparison& comparison);

// The text table that compare prints, and its page.
struct Regressions;
std::string ComparisonText(const std::vector<Results>& runs, const Comparison& comparison,
                           const Regressions& regressions);
std::string ComparisonPage(const std::vector<Results>& runs, const Comparison& comparison,
                           const Regressions& regressions);

}  // namespace judge
