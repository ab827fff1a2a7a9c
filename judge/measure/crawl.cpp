/*
 * Measures how unevenly edge pixels change between successive frames. ReadCrawlPixels turns a
 * frame into estimated coverages, and CrawlTally::AddStep pairs two such lists and feeds two
 * tallies: one for what was shown, one for exact coverage rounded to the sample count. A tally
 * keeps a histogram instead of every error, so its memory stays fixed however many steps are
 * added.
 */
#include "judge/measure/crawl.h"

#include <algorithm>
#include <cmath>

#include "judge/measure/coverage_limit.h"

namespace judge {

namespace {

// Two coverages between 0 and 1 can move in opposite directions by 1 each, so 2 is the largest
// error. The extra bin holds exactly that value.
constexpr double kLargestError = 2.0;
constexpr double kBinsPerUnit = 65536.0;
constexpr std::size_t kBins = static_cast<std::size_t>(kLargestError * kBinsPerUnit) + 1;

// Row order: top row first, then left to right.
bool Before(const CrawlPixel& a, const CrawlPixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace

std::vector<CrawlPixel> ReadCrawlPixels(const Image& frame, const std::vector<EdgePixel>& pixels) {
    std::vector<CrawlPixel> read;
    read.reserve(pixels.size());
    for (const EdgePixel& pixel : pixels) {
        read.push_back(CrawlPixel{pixel.x, pixel.y, pixel.triangle, pixel.exact,
                                  EstimatedCoverage(frame.At(pixel.x, pixel.y), pixel)});
    }
    return read;
}

double TemporalError(double shownBefore, double shownAfter, double exactBefore, double exactAfter) {
    // A shown move from 0.25 to 0.5 while the exact coverage goes from 0.37 to 0.38 is an error of
    // 0.24.
    return std::abs((shownAfter - shownBefore) - (exactAfter - exactBefore));
}

bool Pops(double shownJump, double exactMove, int samples) {
    const double sample = 1.0 / samples;
    // With 4 samples, a pop is a shown jump of about 0.25 or more while the exact coverage moved
    // by less than 0.125.
    return std::abs(shownJump) >= sample - kJumpReadTolerance && std::abs(exactMove) < sample / 2.0;
}

TemporalErrorTally::TemporalErrorTally() : counts_(kBins, 0), largest_(kBins, 0.0) {}

void TemporalErrorTally::Add(double error, bool popped) {
    // NaN passes through a clamp and cannot be converted to a bin number, so it is counted as the
    // worst error.
    const double held = std::isnan(error) ? kLargestError : std::clamp(error, 0.0, kLargestError);
    const auto bin = std::min(kBins - 1, static_cast<std::size_t>(held * kBinsPerUnit));
    ++counts_[bin];
    // Keeping each bin's largest value lets the percentile return an error that really occurred,
    // less than one bin width above the exact one.
    largest_[bin] = std::max(largest_[bin], held);
    ++steps_;
    if (popped) ++pops_;
    sum_ += held;
}

CrawlFigures TemporalErrorTally::Figures() const {
    CrawlFigures figures;
    figures.steps = steps_;
    // Without steps the figures keep their defaults, which avoids dividing by zero.
    if (steps_ == 0) return figures;
    const auto steps = static_cast<double>(steps_);
    figures.error.mean = sum_ / steps;
    figures.popping = static_cast<double>(pops_) / steps;
    // The rank SummariseErrors takes: the value with ceil(0.95 n) values at or below it.
    const auto rank = static_cast<std::uint64_t>(std::ceil(0.95 * steps));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < kBins; ++bin) {
        seen += counts_[bin];
        // With 10 steps the rank is ceil(9.5) = 10, so the largest error is returned.
        if (seen >= rank) {
            figures.error.p95 = largest_[bin];
            break;
        }
    }
    return figures;
}

CrawlTally::CrawlTally(int samples) : samples_(samples) {}

// Walks both lists together in one pass, so each must already be in row order with no pixel
// repeated. Pixels found in only one frame are skipped.
void CrawlTally::AddStep(const std::vector<CrawlPixel>& before, const std::vector<CrawlPixel>& after) {
    auto a = before.begin();
    auto b = after.begin();
    while (a != before.end() && b != after.end()) {
        if (Before(*a, *b)) {
            ++a;
        } else if (Before(*b, *a)) {
            ++b;
        } else {
            // A pixel now crossed by another triangle's edge has no continuous coverage to follow,
            // so it is left out of both tallies.
            if (a->triangle == b->triangle) {
                const double exactMove = b->exact - a->exact;
                shown_.Add(TemporalError(a->estimate, b->estimate, a->exact, b->exact),
                           Pops(b->estimate - a->estimate, exactMove, samples_));
                const double roundedBefore = NearestLevel(a->exact, samples_);
                const double roundedAfter = NearestLevel(b->exact, samples_);
                limit_.Add(TemporalError(roundedBefore, roundedAfter, a->exact, b->exact),
                           Pops(roundedAfter - roundedBefore, exactMove, samples_));
            }
            ++a;
            ++b;
        }
    }
}

}  // namespace judge
