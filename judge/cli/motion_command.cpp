#include <cstdio>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/image_file.h"
#include "judge/output/svg_plots.h"
#include "judge/output/text_tables.h"
#include "judge/runs/crawl_series.h"

namespace judge {

namespace {

// What measuring one object adds to the run besides its rows in the device's
// results: its table and its plot.
struct MotionOutcome {
    std::string table;
    std::string plot;  // SVG
};

void SayProgress(const std::string& what) { std::fprintf(stderr, "serrivue-judge: %s\n", what.c_str()); }

bool MeasureFanCrawl(Renderer& renderer, const MotionOptions& options, Results& results, MotionOutcome& outcome,
                     std::string& reason) {
    results.settings.sampleCounts = options.samples;
    std::vector<CrawlRow> rows =
        MeasureCrawlSeries(renderer, options.samples, options.frames, options.speed, SayProgress, reason);
    if (rows.empty()) return false;
    outcome.table = FormatCrawlTable(options.device, rows, options.frames, options.speed);
    outcome.plot = CrawlPlotSvg(options.device, rows);
    results.devices[0].motion.crawl = std::move(rows);
    return true;
}

}  // namespace

int RunMotion(const MotionOptions& options) {
    if (options.object == MotionObject::Tube) return Failed("motion: the tube is not measured yet");
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("motion", *renderer);
    results.settings.frames = options.frames;
    results.settings.speed = options.speed;
    std::string reason;
    MotionOutcome outcome;
    if (!MeasureFanCrawl(*renderer, options, results, outcome, reason)) return Failed(reason);
    if (!options.output.empty() && !WriteTextFile(options.output, outcome.plot, reason)) return Failed(reason);
    return FinishResults(results, outcome.table, options.json);
}

}  // namespace judge
