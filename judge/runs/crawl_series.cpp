#include "judge/runs/crawl_series.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

#include "judge/measure/motion_frames.h"
#include "judge/runs/motion_phase.h"

namespace judge {

namespace {

// One count's state along the series.
struct CountCrawl {
    explicit CountCrawl(int count) : samples(count), tally(count) {}
    const int samples;  // read while the tally is being added to
    CrawlTally tally;
    bool refused = false;
    std::vector<CrawlPixel> previous;  // the last frame's pixels
};

// Seventeen significant digits are enough to read the same double back, so a phase quoted in a
// message can be drawn again.
std::string PhaseText(double phase) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", phase);
    return text;
}

std::string SamplesText(int samples) { return std::to_string(samples) + (samples == 1 ? " sample" : " samples"); }

}  // namespace

// Frames drawn at one count before the next count's: a change of count is a
// device reset, which at 9 samples costs more than the frame. The exact
// coverage of a block's frames is kept for the counts after the first.
constexpr int kFramesPerBlock = 32;

std::vector<CrawlRow> MeasureCrawlSeries(Renderer& renderer, const std::vector<int>& counts, int frames,
                                         double speed, const Progress& progress, std::string& reason,
                                         const FrameSeen& frameSeen) {
    if (counts.empty() || frames < kFewestMotionFrames || frames > kMostMotionFrames || !std::isfinite(speed) ||
        speed < 0.0) {
        reason = "a motion series needs a sample count, 2 to 1024 frames and a finite speed of 0 or more";
        return {};
    }
    const char* device = DeviceName(renderer.Which());
    std::vector<CountCrawl> states;
    for (int samples : counts) states.emplace_back(samples);
    EdgeGeometry geometry;
    FrameSettings settings;
    settings.tube = false;
    settings.overlay = false;
    for (int first = 0; first < frames; first += kFramesPerBlock) {
        const int end = std::min(frames, first + kFramesPerBlock);
        std::vector<std::vector<EdgePixel>> blockPixels(static_cast<std::size_t>(end - first));
        // Each frame's pixels are read and its step tallied on another thread
        // while the next frame is drawn, one frame at a time and in order.
        // Declared after the pixels it reads, so that leaving the block early
        // waits for it first.
        std::future<void> tallying;
        for (CountCrawl& state : states) {
            for (int frame = first; frame < end && !state.refused; ++frame) {
                const double phase = MotionPhase(frame, speed);
                if (progress) {
                    progress(std::string(device) + ": fan, " + SamplesText(state.samples) + ", frame " +
                             std::to_string(frame + 1) + " of " + std::to_string(frames) + " at phase " +
                             PhaseText(phase));
                }
                settings.phase = phase;
                settings.samples = state.samples;
                RenderedFrame drawn = renderer.Render(settings);
                if (drawn.status == RenderStatus::Refused && frame == 0) {
                    state.refused = true;
                    continue;
                }
                if (drawn.status != RenderStatus::Done) {
                    reason = std::string("cannot draw the fan on the ") + device + " device at " +
                             SamplesText(state.samples) + ", phase " + PhaseText(phase);
                    return {};
                }
                std::vector<EdgePixel>& pixels = blockPixels[static_cast<std::size_t>(frame - first)];
                if (pixels.empty()) pixels = geometry.PixelsFor(drawn.spokes, drawn.image.width, drawn.image.height);
                if (frameSeen) frameSeen(state.samples, frame, drawn.image);
                if (tallying.valid()) tallying.get();
                tallying = std::async(std::launch::async, [&state, &pixels, frame, image = std::move(drawn.image)] {
                    std::vector<CrawlPixel> read = ReadCrawlPixels(image, pixels);
                    if (frame > 0) state.tally.AddStep(state.previous, read);
                    state.previous = std::move(read);
                });
            }
        }
        if (tallying.valid()) tallying.get();
    }
    std::vector<CrawlRow> rows;
    for (const CountCrawl& state : states) {
        CrawlRow row;
        row.samples = state.tally.Samples();
        row.refused = state.refused;
        if (!row.refused) {
            row.figures = state.tally.Shown();
            row.limit = state.tally.Limit();
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace judge
