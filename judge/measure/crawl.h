// Edge crawl: how the coverage shown in two consecutive frames of a moving
// scene changes, against how the exact coverage changes, pixel by pixel.
// Steps are tallied frame pair by frame pair, so a long series needs no more
// memory than a short one.
#pragma once

#include <cstdint>
#include <vector>

#include "judge/measure/edges.h"
#include "judge/measure/image.h"

namespace judge {

// One measured pixel of one frame.
struct CrawlPixel {
    int x = 0;
    int y = 0;
    int triangle = -1;      // the one triangle that partly covers it
    double exact = 0.0;     // the area it covers, 0 to 1
    double estimate = 0.0;  // the coverage read from the frame's colour, 0 to 1
};

// Each pixel's coverage read from the frame as the edge figures read it
// (EstimatedCoverage), in the order of `pixels`.
std::vector<CrawlPixel> ReadCrawlPixels(const Image& frame, const std::vector<EdgePixel>& pixels);

// |(shown after - shown before) - (exact after - exact before)|: how far the
// change a frame step shows misses the change of the truth.
double TemporalError(double shownBefore, double shownAfter, double exactBefore, double exactAfter);

// What reading two 8-bit colours can take off a jump: each read is off by at
// most half a step per channel, under 1/64 of the coverage at the least
// contrast measured (64 steps), so under 1/32 for the pair.
constexpr double kJumpReadTolerance = 1.0 / 32.0;

// A pop: the shown coverage jumps by a sample's worth or more (1/N, less what
// reading the colour can take off) while the exact coverage moves by less
// than half a sample's worth (1/(2N)).
bool Pops(double shownJump, double exactMove, int samples);

struct CrawlFigures {
    std::int64_t steps = 0;  // pixel steps: a pixel partly covered by the same triangle in two consecutive frames
    ErrorFigures error;      // the temporal error's mean and 95th percentile
    double popping = 0.0;    // the share of the steps that pop
};

// Temporal errors of many steps without keeping each one: the mean and the
// popping share exactly; the 95th percentile from a histogram 1/65536 fine,
// as the largest error in the bin that holds it (exact where the bin holds
// one value, never more than 1/65536 above the exact percentile).
class TemporalErrorTally {
public:
    TemporalErrorTally();
    // `error` is 0 to 2 (two changes of at most 1 each); held there.
    void Add(double error, bool popped);
    CrawlFigures Figures() const;

private:
    std::vector<std::uint64_t> counts_;
    std::vector<double> largest_;
    std::int64_t steps_ = 0;
    std::int64_t pops_ = 0;
    double sum_ = 0.0;
};

// One sample count's steps: the coverage shown and, for the limit, each exact
// coverage rounded to the nearest k / N, the best any N-sample pattern could show.
class CrawlTally {
public:
    explicit CrawlTally(int samples);
    // Every pixel that the same triangle partly covers in both frames; each
    // list in row order (top row first, left to right), as SelectEdgePixels gives them.
    void AddStep(const std::vector<CrawlPixel>& before, const std::vector<CrawlPixel>& after);
    int Samples() const { return samples_; }
    CrawlFigures Shown() const { return shown_.Figures(); }
    CrawlFigures Limit() const { return limit_.Figures(); }

private:
    int samples_;
    TemporalErrorTally shown_;
    TemporalErrorTally limit_;
};

// One sample count's crawl over the frames: refused where the device does
// not take the count.
struct CrawlRow {
    int samples = 1;
    bool refused = false;
    CrawlFigures figures;
    CrawlFigures limit;  // the best any pattern of that many samples could do
};

}  // namespace judge
