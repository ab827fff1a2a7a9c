/*
 * Compares the columns of a Comparison with their reference columns, figure by figure, and words
 * the outcome. JudgeRegressions picks the pairs and passes each pair of numbers to a Judging,
 * which gets a verdict from Judge and records it in the Regressions three ways: in the tallies, in
 * the ordered list and in the map by name. TallyLine and ChangedFigureLines then print from the
 * tallies and the list, while Of answers from the map. The name functions must serve both the
 * recording and the lookup, because the map finds a figure only by its exact text.
 */
#include "judge/output/regressions.h"

#include <algorithm>
#include <cmath>

#include "judge/output/number_text.h"

namespace judge {

namespace {

// Which way a figure is better.
enum class Goal { Lower, Higher, NearOne, NearZero };

// Indexed like the parts arrays of the figures. The words become part of the figure names, so
// changing one also changes the key under which its verdict is found.
constexpr const char* kThirdNames[kParts] = {"near third", "middle third", "far third"};

// How far a figure is from what it should be, for telling better from worse.
double Shortfall(double value, Goal goal) {
    // Smaller is better whatever the goal, which leaves Judge a single comparison. With NearOne,
    // 0.9 gives 0.1 and 1.2 gives 0.2, so 0.9 is the better; Higher flips the sign, so 5 levels
    // give -5 and beat 4.
    switch (goal) {
        case Goal::Lower: return value;
        case Goal::Higher: return -value;
        case Goal::NearOne: return std::fabs(value - 1.0);
        case Goal::NearZero: return std::fabs(value);
    }
    return value;
}

// With a tolerance of 0.02, an error going from 0.072 to 0.080 moves by 0.008, more than the
// 0.00144 allowed, and is Worse under Lower.
Verdict Judge(double baseline, double value, Goal goal, double tolerance) {
    const bool hadOne = std::isfinite(baseline);
    const bool hasOne = std::isfinite(value);
    // A NaN or infinite figure counts as absent. Gaining a figure is better, losing one is worse,
    // and absent on both sides is the same. This has to come before the arithmetic, as comparisons
    // with NaN are false and would end in a wrong verdict.
    if (!hadOne || !hasOne) {
        if (hadOne == hasOne) return Verdict::Same;
        return hasOne ? Verdict::Better : Verdict::Worse;
    }
    // The tolerance is relative to the figure itself, not to its shortfall:
    // a sharpness of 1.001 against 1.000 is the same, however small 0.000 is.
    if (std::fabs(value - baseline) <= tolerance * std::fabs(baseline)) return Verdict::Same;
    // A baseline of 0 allows no movement at all, so a flicker that goes from 0 to 0.001 gets here
    // and is judged Worse.
    const double before = Shortfall(baseline, goal);
    const double after = Shortfall(value, goal);
    // Different values can be equally far from the goal: a flicker of -0.5 that becomes 0.5 is the
    // same under NearZero.
    if (after == before) return Verdict::Same;
    return after < before ? Verdict::Better : Verdict::Worse;
}

bool Has(const std::vector<std::size_t>& list, std::size_t i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

// Records the verdicts for one column against one reference. It holds a reference to the
// Regressions it fills, so it must not outlive them.
class Judging {
public:
    Judging(Regressions& regressions, std::size_t column, std::size_t against)
        : regressions_(regressions), column_(column), against_(against) {}

    void Figure(const std::string& what, double baseline, double value, Goal goal) {
        JudgedFigure judged{column_, against_, what, baseline, value,
                            Judge(baseline, value, goal, regressions_.tolerance)};
        switch (judged.verdict) {
            case Verdict::Same: ++regressions_.same; break;
            case Verdict::Better: ++regressions_.better; break;
            case Verdict::Worse: ++regressions_.worse; break;
        }
        // A name recorded twice for one column would keep only its last verdict here, while the
        // list and the tallies would count both; names therefore have to be unique within a
        // column.
        regressions_.byFigure[{column_, what}] = judged.verdict;
        regressions_.figures.push_back(std::move(judged));
    }

    // A count the baseline offered and this one refuses is worse; the
    // other way round, better. Refused on both: nothing to judge.
    bool Offered(const std::string& what, bool baselineRefused, bool refused) {
        // True only when both sides offered the count, and only then does the caller go on to
        // compare the row's figures.
        if (baselineRefused && refused) return false;
        if (baselineRefused != refused) {
            // Offered stands as 1 and refused as 0. Going from 1 to 0 is Worse for any tolerance
            // below 1; going from 0 to 1 is always Better, as a baseline of 0 allows no movement.
            Figure(what, baselineRefused ? 0.0 : 1.0, refused ? 0.0 : 1.0, Goal::Higher);
            return false;
        }
        return true;
    }

private:
    Regressions& regressions_;
    std::size_t column_;
    std::size_t against_;
};

}  // namespace

// For 4 samples and "mean error" this gives "edges, 4 samples, mean error".
std::string EdgeFigureName(int samples, const char* figure) {
    return "edges, " + std::to_string(samples) + " samples, " + figure;
}
std::string FilterFigureName(const std::string& mode, const char* figure) { return "filtering " + mode + ", " + figure; }
std::string LevelFigureName(TextureFilter filter, const char* figure) {
    return std::string("level of detail with ") + FilterName(filter) + " filtering, " + figure;
}
std::string CrawlFigureName(int samples, const char* figure) {
    return "crawl, " + std::to_string(samples) + " samples, " + figure;
}
std::string ShimmerFigureName(const std::string& mode, const char* figure) { return "shimmer " + mode + ", " + figure; }

Verdict Regressions::Of(std::size_t column, const std::string& what) const {
    const auto found = byFigure.find({column, what});
    // An unknown name also comes back as Same, so a lookup whose text differs from the recorded
    // name looks just like an unchanged figure.
    return found == byFigure.end() ? Verdict::Same : found->second;
}

Regressions JudgeRegressions(const Comparison& comparison, double tolerance) {
    Regressions regressions;
    regressions.tolerance = tolerance;
    // Column 0 is never judged, though it can be the reference of later ones.
    for (std::size_t i = 1; i < comparison.columns.size(); ++i) {
        const std::size_t reference = ReferenceColumn(comparison, i);
        // A column that is its own reference has nothing to be set against.
        if (reference == i) continue;
        const ComparedColumn& first = comparison.columns[reference];
        const ComparedColumn& column = comparison.columns[i];
        Judging judging(regressions, i, reference);
        // The part lists hold column indices. A part is judged only when the column and its
        // reference both appear in its list.
        const auto both = [&](const std::vector<std::size_t>& part) { return Has(part, reference) && Has(part, i); };

        if (both(comparison.edges)) {
            for (int samples : comparison.counts) {
                const EdgeRow* a = EdgeRowOf(first, samples);
                const EdgeRow* b = EdgeRowOf(column, samples);
                if (a == nullptr || b == nullptr) continue;
                if (!judging.Offered(EdgeFigureName(samples, "offered"), a->refused, b->refused)) continue;
                judging.Figure(EdgeFigureName(samples, "mean error"), a->figures.error.mean, b->figures.error.mean,
                               Goal::Lower);
                judging.Figure(EdgeFigureName(samples, "95th pct"), a->figures.error.p95, b->figures.error.p95,
                               Goal::Lower);
                // More levels are better here: 5 falling to 4 moves by 1, beyond the 0.1 that 2%
                // allows, and is Worse.
                judging.Figure(EdgeFigureName(samples, "levels"), a->figures.levels, b->figures.levels, Goal::Higher);
            }
        }
        if (both(comparison.filters)) {
            // The reference's rows lead, so a mode that only the judged column has leaves no
            // verdict.
            for (const FilterRow& a : first.device->texture.filters) {
                const FilterRow* b = FilterRowOf(column, a.filter, a.mipmapping);
                if (b == nullptr) continue;
                const std::string mode = ModeName(a);
                judging.Figure(FilterFigureName(mode, "mean abs"), a.figures.meanAbsolute.all,
                               b->figures.meanAbsolute.all, Goal::Lower);
                judging.Figure(FilterFigureName(mode, "RMS"), a.figures.rms.all, b->figures.rms.all, Goal::Lower);
                for (int part = 0; part < kParts; ++part) {
                    const std::string third = kThirdNames[part];
                    // The joined string is a temporary that lives until the end of the full
                    // statement, long enough for the name function to copy its characters.
                    judging.Figure(FilterFigureName(mode, ("mean abs " + third).c_str()),
                                   a.figures.meanAbsolute.parts[part], b->figures.meanAbsolute.parts[part], Goal::Lower);
                    judging.Figure(FilterFigureName(mode, ("RMS " + third).c_str()), a.figures.rms.parts[part],
                                   b->figures.rms.parts[part], Goal::Lower);
                }
                judging.Figure(FilterFigureName(mode, "sharpness"), a.figures.sharpness, b->figures.sharpness,
                               Goal::NearOne);
                judging.Figure(FilterFigureName(mode, "extra"), a.figures.extraDetail, b->figures.extraDetail,
                               Goal::Lower);
            }
        }
        for (std::size_t k = 0; k < comparison.levelFilters.size(); ++k) {
            // levels[k] lists the columns for levelFilters[k], so the two vectors run in step. A
            // column listed there must have findings for that filter, because the pointers below
            // are used without a null test.
            if (!both(comparison.levels[k])) continue;
            const TextureFilter filter = comparison.levelFilters[k];
            const LevelFindings* a = LevelsOf(first, filter);
            const LevelFindings* b = LevelsOf(column, filter);
            judging.Figure(LevelFigureName(filter, "mean deviation"), a->rings.meanDeviation, b->rings.meanDeviation,
                           Goal::Lower);
            judging.Figure(LevelFigureName(filter, "largest bin"), a->rings.largestDeviation,
                           b->rings.largestDeviation, Goal::Lower);
        }
        if (both(comparison.crawl)) {
            // Crawl has its own list of counts, apart from the one used for edges.
            for (int samples : comparison.crawlCounts) {
                const CrawlRow* a = CrawlRowOf(first, samples);
                const CrawlRow* b = CrawlRowOf(column, samples);
                if (a == nullptr || b == nullptr) continue;
                if (!judging.Offered(CrawlFigureName(samples, "offered"), a->refused, b->refused)) continue;
                judging.Figure(CrawlFigureName(samples, "mean error"), a->figures.error.mean, b->figures.error.mean,
                               Goal::Lower);
                judging.Figure(CrawlFigureName(samples, "95th pct"), a->figures.error.p95, b->figures.error.p95,
                               Goal::Lower);
                judging.Figure(CrawlFigureName(samples, "popping"), a->figures.popping, b->figures.popping,
                               Goal::Lower);
            }
        }
        if (both(comparison.shimmer)) {
            for (const ShimmerRow& a : first.device->motion.shimmer) {
                const ShimmerRow* b = ShimmerRowOf(column, a.filter, a.mipmapping);
                if (b == nullptr) continue;
                const std::string mode = ModeName(a);
                judging.Figure(ShimmerFigureName(mode, "temporal"), a.figures.temporalError.all,
                               b->figures.temporalError.all, Goal::Lower);
                // Flicker is signed, so it is judged by its distance from 0: -0.3 becoming 0.1 is
                // Better, although the number rose.
                judging.Figure(ShimmerFigureName(mode, "flicker"), a.figures.flicker.all, b->figures.flicker.all,
                               Goal::NearZero);
                for (int part = 0; part < kParts; ++part) {
                    const std::string third = kThirdNames[part];
                    judging.Figure(ShimmerFigureName(mode, ("temporal " + third).c_str()),
                                   a.figures.temporalError.parts[part], b->figures.temporalError.parts[part],
                                   Goal::Lower);
                    judging.Figure(ShimmerFigureName(mode, ("flicker " + third).c_str()),
                                   a.figures.flicker.parts[part], b->figures.flicker.parts[part], Goal::NearZero);
                }
            }
        }
    }
    return regressions;
}

std::string TallyLine(const Regressions& regressions) {
    return std::to_string(regressions.worse) + " worse, " + std::to_string(regressions.better) + " better, " +
           std::to_string(regressions.same) + " the same";
}

std::vector<std::string> ChangedFigureLines(const Comparison& comparison, const Regressions& regressions) {
    std::vector<std::string> lines;
    // Two passes over the list put the worse figures before the better ones, each group in the
    // order of judging. A line reads "worse: B, edges, 4 samples, mean error 0.08, was 0.072 (A)",
    // where B and A are column labels; %.6g drops trailing zeros.
    for (Verdict kind : {Verdict::Worse, Verdict::Better}) {
        for (const JudgedFigure& figure : regressions.figures) {
            if (figure.verdict != kind) continue;
            lines.push_back(std::string(kind == Verdict::Worse ? "worse: " : "better: ") +
                            comparison.columns[figure.column].label + ", " + figure.what + " " +
                            Formatted("%.6g", figure.value) + ", was " + Formatted("%.6g", figure.baseline) + " (" +
                            comparison.columns[figure.against].label + ")");
        }
    }
    return lines;
}

}  // namespace judge
