/*
 * Sets the devices of several runs side by side and works out which of their figures may be
 * compared. CompareRuns flattens the runs into columns, then calls Matching for the measured
 * parts; Matching takes the first column that has a part as the yardstick and asks Mismatch why
 * another does not fit. The result holds column indices per part, plus sentences for the columns
 * left out. The row lookups and ReferenceColumn serve readers of that result, and
 * DifferenceSentences uses them to count equal and differing figures.
 */
#include "judge/output/comparison.h"

#include <algorithm>
#include <set>

#include "judge/output/number_text.h"

namespace judge {

namespace {

std::string SizeText(const RunSettings& settings) {
    return std::to_string(settings.width) + " x " + std::to_string(settings.height) + " frames";
}

std::string PhaseText(const RunSettings& settings) {
    // Seventeen significant digits are enough to tell any two different finite doubles apart, so
    // two such phases that fail the exact comparison in Mismatch do not print alike.
    return settings.phase ? "phase " + Formatted("%.17g", *settings.phase) : std::string("no phase");
}

// Why `column`'s part cannot be set beside `first`'s; empty when it can. The
// frame size shapes every figure; the phase shapes the tube's; the ideal's
// grid shapes the filter errors.
std::string Mismatch(const ComparedColumn& first, const ComparedColumn& column, bool phase, bool idealGrid,
                     bool motion) {
    const RunSettings& a = first.results->settings;
    const RunSettings& b = column.results->settings;
    // The first difference found is the one reported, so a column gets a single reason even when
    // several settings differ.
    if (a.width != b.width || a.height != b.height) return SizeText(b) + ", not " + SizeText(a);
    // The settings are optionals: two missing phases count as equal, and a missing one differs
    // from any given one.
    if (phase && a.phase != b.phase) return PhaseText(b) + ", not " + PhaseText(a);
    // Over more frames or at another speed the steps are other steps.
    if (motion && a.frames != b.frames) {
        const auto frames = [](const RunSettings& s) {
            return s.frames ? std::to_string(*s.frames) + " frames" : std::string("no frame count");
        };
        return frames(b) + ", not " + frames(a);
    }
    if (motion && a.speed != b.speed) {
        const auto speed = [](const RunSettings& s) {
            return s.speed ? "speed " + Formatted("%.17g", *s.speed) : std::string("no speed");
        };
        return speed(b) + ", not " + speed(a);
    }
    if (idealGrid && a.idealSamplesPerAxis != b.idealSamplesPerAxis) {
        const auto grid = [](const RunSettings& s) {
            return s.idealSamplesPerAxis ? std::to_string(*s.idealSamplesPerAxis) : std::string("no");
        };
        return "an ideal from " + grid(b) + " x " + grid(b) + " frames, not " + grid(a) + " x " + grid(a);
    }
    return std::string();
}

// Splits the columns that have a part into those compared with the first and the rest.
template <typename Has>
std::vector<std::size_t> Matching(Comparison& comparison, const char* part, Has has, bool phase, bool idealGrid,
                                  bool motion = false) {
    // Indices into comparison.columns, in column order. The front one is the yardstick, so the
    // outcome depends on the order of the runs: with frame widths 640, 800, 640 the second is left
    // out, but with the 800 first both 640 ones are.
    std::vector<std::size_t> compared;
    for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
        const ComparedColumn& column = comparison.columns[i];
        if (!has(column)) continue;
        if (compared.empty()) {
            compared.push_back(i);
            continue;
        }
        const ComparedColumn& first = comparison.columns[compared.front()];
        const std::string why = Mismatch(first, column, phase, idealGrid, motion);
        if (why.empty()) {
            compared.push_back(i);
        } else {
            // Left out of this part only: a column with another phase still takes part in the
            // edges, which are matched without the phase.
            comparison.notComparable.push_back(column.label + ", " + part + ": measured with " + why + " (as " +
                                               first.label + ")");
        }
    }
    return compared;
}

}  // namespace

const EdgeRow* EdgeRowOf(const ComparedColumn& column, int samples) { return RowFor(column.device->fan, samples); }

const FilterRow* FilterRowOf(const ComparedColumn& column, TextureFilter filter, bool mipmapping) {
    for (const FilterRow& row : column.device->texture.filters) {
        // The first match wins, should a mode occur twice. The pointer leads into the run's own
        // vector, as do those of the lookups below.
        if (row.filter == filter && row.mipmapping == mipmapping) return &row;
    }
    return nullptr;
}

const LevelFindings* LevelsOf(const ComparedColumn& column, TextureFilter filter) {
    for (const LevelFindings& level : column.device->texture.levels) {
        if (level.filter == filter) return &level;
    }
    return nullptr;
}

const CrawlRow* CrawlRowOf(const ComparedColumn& column, int samples) {
    for (const CrawlRow& row : column.device->motion.crawl) {
        if (row.samples == samples) return &row;
    }
    return nullptr;
}

const ShimmerRow* ShimmerRowOf(const ComparedColumn& column, TextureFilter filter, bool mipmapping) {
    for (const ShimmerRow& row : column.device->motion.shimmer) {
        if (row.filter == filter && row.mipmapping == mipmapping) return &row;
    }
    return nullptr;
}

// Looks only at columns before the given one, so the first column of a type other than column 0's
// falls back to column 0. With device types A, B, A, B columns 1 and 2 get 0 and column 3 gets 1.
std::size_t ReferenceColumn(const Comparison& comparison, std::size_t column) {
    for (std::size_t j = 0; j < column; ++j) {
        if (comparison.columns[j].device->device == comparison.columns[column].device->device) return j;
    }
    return 0;
}

std::string DefaultRunLabel(const Results& results) {
    const DeviceResults* named = nullptr;
    for (const DeviceResults& device : results.devices) {
        // Takes the first device, then gives way once to a Hal one; later Hal devices change
        // nothing. A run without devices, or a chosen device with an empty description, yields "no
        // adapter".
        if (named == nullptr || (device.device == Device::Hal && named->device != Device::Hal)) named = &device;
    }
    std::string adapter = named != nullptr && !named->adapter.description.empty() ? named->adapter.description
                                                                                   : std::string("no adapter");
    return adapter + ", " + results.machine.date;
}

Comparison CompareRuns(const std::vector<Results>& runs, const std::vector<std::string>& names,
                       const std::vector<std::string>& labels) {
    Comparison comparison;
    comparison.names = names;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const std::string label = run < labels.size() ? labels[run] : "run " + std::to_string(run + 1);
        comparison.labels.push_back(label);
        for (const DeviceResults& device : runs[run].devices) {
            // The columns keep addresses of elements in the caller's vectors, so resizing runs or
            // a devices list afterwards leaves them dangling.
            comparison.columns.push_back(ComparedColumn{label + " " + DeviceName(device.device), run, &runs[run],
                                                        &device});
        }
    }
    // Edges need only the same frame size; the two flags leave phase and ideal grid out.
    comparison.edges = Matching(
        comparison, "edges", [](const ComparedColumn& c) { return !c.device->fan.edges.empty(); }, false, false);
    // A set merges the columns' counts without duplicates and in ascending order: 2, 4 and 4, 8
    // give 2, 4, 8.
    std::set<int> counts;
    for (std::size_t i : comparison.edges) {
        for (const EdgeRow& row : comparison.columns[i].device->fan.edges) counts.insert(row.samples);
    }
    comparison.counts.assign(counts.begin(), counts.end());
    // Sample positions depend on the device alone.
    for (std::size_t i = 0; i < comparison.columns.size(); ++i) {
        if (!comparison.columns[i].device->fan.patterns.empty()) comparison.patterns.push_back(i);
    }
    comparison.filters = Matching(
        comparison, "texture filters", [](const ComparedColumn& c) { return !c.device->texture.filters.empty(); },
        true, true);
    // Matched per filter, as a column may have read levels with one filter and not another; each
    // filter can thus have its own yardstick.
    for (TextureFilter filter : kTextureFilters) {
        const std::string part = std::string("level of detail with ") + FilterName(filter) + " filtering";
        std::vector<std::size_t> columns = Matching(
            comparison, part.c_str(), [&](const ComparedColumn& c) { return LevelsOf(c, filter) != nullptr; }, true,
            false);
        // A skipped filter leaves no entry in either list, so levels[k] belongs to levelFilters[k]
        // and is never empty.
        if (columns.empty()) continue;
        comparison.levelFilters.push_back(filter);
        comparison.levels.push_back(std::move(columns));
    }
    comparison.crawl = Matching(
        comparison, "the fan's crawl", [](const ComparedColumn& c) { return !c.device->motion.crawl.empty(); },
        false, false, true);
    std::set<int> crawlCounts;
    for (std::size_t i : comparison.crawl) {
        for (const CrawlRow& row : comparison.columns[i].device->motion.crawl) crawlCounts.insert(row.samples);
    }
    comparison.crawlCounts.assign(crawlCounts.begin(), crawlCounts.end());
    comparison.shimmer = Matching(
        comparison, "the tube's shimmer", [](const ComparedColumn& c) { return !c.device->motion.shimmer.empty(); },
        true, false, true);
    return comparison;
}

std::vector<std::string> DifferenceSentences(const Comparison& comparison) {
    std::vector<std::string> sentences;
    if (comparison.columns.empty()) return sentences;
    const auto in = [](const std::vector<std::size_t>& list, std::size_t i) {
        return std::find(list.begin(), list.end(), i) != list.end();
    };
    // Column 0 is skipped because ReferenceColumn would set it against itself.
    for (std::size_t i = 1; i < comparison.columns.size(); ++i) {
        const ComparedColumn& column = comparison.columns[i];
        const std::size_t reference = ReferenceColumn(comparison, i);
        const ComparedColumn& first = comparison.columns[reference];
        int shared = 0, equal = 0;
        const auto count = [&](double a, double b) {
            ++shared;
            // Equality is exact, without a tolerance; two NaNs, which == would call different,
            // count as equal too.
            if (a == b || (std::isnan(a) && std::isnan(b))) ++equal;
        };
        // Both columns have to be in the part's list, because it holds only columns measured with
        // like settings.
        if (in(comparison.edges, reference) && in(comparison.edges, i)) {
            for (int samples : comparison.counts) {
                const EdgeRow* a = EdgeRowOf(first, samples);
                const EdgeRow* b = EdgeRowOf(column, samples);
                if (a == nullptr || b == nullptr) continue;
                count(a->refused, b->refused);
                // For a refused row only the refusal itself counts: two refusals add one shared,
                // equal figure, while a pair that both ran adds four.
                if (a->refused || b->refused) continue;
                count(a->figures.error.mean, b->figures.error.mean);
                count(a->figures.error.p95, b->figures.error.p95);
                count(a->figures.levels, b->figures.levels);
            }
        }
        if (in(comparison.filters, reference) && in(comparison.filters, i)) {
            for (const FilterRow& a : first.device->texture.filters) {
                const FilterRow* b = FilterRowOf(column, a.filter, a.mipmapping);
                if (b == nullptr) continue;
                count(a.figures.meanAbsolute.all, b->figures.meanAbsolute.all);
                // Each mode adds four figures of its own plus two for each of the kParts parts.
                for (int part = 0; part < kParts; ++part) {
                    count(a.figures.meanAbsolute.parts[part], b->figures.meanAbsolute.parts[part]);
                    count(a.figures.rms.parts[part], b->figures.rms.parts[part]);
                }
                count(a.figures.rms.all, b->figures.rms.all);
                count(a.figures.sharpness, b->figures.sharpness);
                count(a.figures.extraDetail, b->figures.extraDetail);
            }
        }
        for (std::size_t k = 0; k < comparison.levelFilters.size(); ++k) {
            if (!in(comparison.levels[k], reference) || !in(comparison.levels[k], i)) continue;
            const LevelFindings* a = LevelsOf(first, comparison.levelFilters[k]);
            const LevelFindings* b = LevelsOf(column, comparison.levelFilters[k]);
            // No null check is needed: a column is in levels[k] only if LevelsOf found its
            // findings for that filter.
            count(a->rings.meanDeviation, b->rings.meanDeviation);
            count(a->rings.largestDeviation, b->rings.largestDeviation);
            count(a->rings.angleOfLargest, b->rings.angleOfLargest);
        }
        // Columns with nothing in common get no sentence, rather than one saying that all 0
        // figures are equal.
        if (shared == 0) continue;
        if (equal == shared) {
            sentences.push_back(column.label + " against " + first.label + ": all " + std::to_string(shared) +
                                " figures they share are equal.");
        } else {
            sentences.push_back(column.label + " against " + first.label + ": " + std::to_string(shared - equal) +
                                " of the " + std::to_string(shared) + " figures they share differ.");
        }
    }
    return sentences;
}

}  // namespace judge
