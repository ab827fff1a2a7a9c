/*
 * Registers the motion command and runs it on one device, measuring either the fan's crawling
 * edges or the tube's shimmering texture over consecutive frames. AddMotionCommand binds the
 * options and returns a closure that settles them after parsing and calls RunMotion. That makes
 * the tube's ideals if needed, opens the device, and hands over to one of two measuring functions
 * with the same contract: false with a reason on failure, otherwise rows in the results and a
 * table and plot in MotionOutcome. The plot is written first, and FinishResults ends the run.
 */
#include <cstdio>
#include <memory>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/output/image_file.h"
#include "judge/output/svg_plots.h"
#include "judge/output/text_tables.h"
#include "judge/runs/crawl_series.h"
#include "judge/runs/motion_phase.h"
#include "judge/runs/shimmer_series.h"

namespace judge {

namespace {

// AddChoice keeps a reference to this map and looks names up during parsing, so it must outlive
// the CLI setup. Keys are lower case because the lookup lowers what was typed.
const std::map<std::string, MotionObject> kMotionObjectNames{{"fan", MotionObject::Fan}, {"tube", MotionObject::Tube}};

// What measuring one object adds to the run besides its rows in the device's
// results: its table and its plot.
struct MotionOutcome {
    // Handed to FinishResults at the end of the run, whereas the plot is written only when an
    // output file was named.
    std::string table;
    std::string plot;  // SVG
};

void SayProgress(const std::string& what) { std::fprintf(stderr, "serrivue-judge: %s\n", what.c_str()); }

// An empty row list is the series' sign of failure; the caller then prints `reason`. The sample
// counts are recorded in the settings here because only the fan uses them.
bool MeasureFanCrawl(Renderer& renderer, const MotionOptions& options, Results& results, MotionOutcome& outcome,
                     std::string& reason) {
    results.settings.sampleCounts = options.samples;
    std::vector<CrawlRow> rows =
        MeasureCrawlSeries(renderer, options.samples, options.frames, options.speed, SayProgress, reason);
    if (rows.empty()) return false;
    outcome.table = FormatCrawlTable(options.device, rows, options.frames, options.speed);
    outcome.plot = CrawlPlotSvg({{options.device, &rows}});
    // Moved last: the table reads the rows and the plot takes a pointer to them. devices[0] relies
    // on StartResults having entered the one device.
    results.devices[0].motion.crawl = std::move(rows);
    return true;
}

// The settings asked for: every filter and mipmapping, or those the options name.
std::vector<FilterSetting> ShimmerSettings(const MotionOptions& options) {
    std::vector<FilterSetting> settings;
    for (const FilterSetting& setting : AllFilterSettings()) {
        // An unset option lets everything through, and the two tests combine. With only `--filter
        // linear`, each listed linear pair stays, whatever its mipmapping; with neither option the
        // whole list does.
        if (options.filter && setting.first != *options.filter) continue;
        if (options.mipmapping && setting.second != *options.mipmapping) continue;
        settings.push_back(setting);
    }
    return settings;
}

// `ideals` must have been made from these same `phases`, since the series receives both to compare
// the frames with.
bool MeasureTubeShimmer(Renderer& renderer, const MotionOptions& options, const std::vector<double>& phases,
                        const IdealFrames& ideals, Results& results, MotionOutcome& outcome,
                        std::string& reason) {
    results.settings.idealSamplesPerAxis = kIdealSamplesPerAxis;
    // The frames are not shown: each goes once measured.
    std::vector<ShimmerRow> rows =
        MeasureShimmerSeries(renderer, phases, ideals, ShimmerSettings(options), SayProgress, reason,
                             [](const FilterSetting&, std::size_t, const Image&) {});
    if (rows.empty()) return false;
    outcome.table = FormatShimmerTable(options.device, rows, options.frames, options.speed);
    outcome.plot = ShimmerBarsSvg(options.device, rows);
    results.devices[0].motion.shimmer = std::move(rows);
    return true;
}

}  // namespace

// Returns the process's exit code. Each failure ends the run at once, before FinishResults.
int RunMotion(const MotionOptions& options) {
    const bool tube = options.object == MotionObject::Tube;
    // The ideals come first: the reference device that draws them is never
    // open beside the device to be measured.
    const std::vector<double> phases = AnimationPhases(options.frames, options.speed);
    IdealFrames ideals;
    std::string reason;
    // The fan is measured against exact coverage, so its run leaves `ideals` empty; for the tube,
    // empty means that they could not be made.
    if (tube) {
        ideals = TubeIdealFramesAt(phases, SayProgress, reason);
        if (ideals.empty()) return Failed(reason);
    }
    std::unique_ptr<Renderer> renderer = OpenRendererOrSay(options.device);
    if (!renderer) return kExitFailed;
    Results results = StartResults("motion", *renderer);
    results.settings.frames = options.frames;
    results.settings.speed = options.speed;
    MotionOutcome outcome;
    const bool measured = tube ? MeasureTubeShimmer(*renderer, options, phases, ideals, results, outcome, reason)
                               : MeasureFanCrawl(*renderer, options, results, outcome, reason);
    if (!measured) return Failed(reason);
    // Written before FinishResults, so a plot that cannot be written fails the run before that
    // step.
    if (!options.output.empty() && !WriteTextFile(options.output, outcome.plot, reason)) return Failed(reason);
    return FinishResults(results, outcome.table, options.json);
}

// CLI11 stores references to the option fields, which are filled in only when main parses, after
// this function has returned. The closure's shared pointers keep them alive until then.
Command AddMotionCommand(CLI::App& program) {
    auto options = std::make_shared<MotionOptions>();
    CLI::App* line = program.add_subcommand(
        "motion", "consecutive frames of the animation: the fan's edges crawling against their exact coverage, or the "
                  "tube's texture shimmering against its ideal");
    AddDeviceOption(*line, options->device);
    AddChoice(*line, "--object", options->object, kMotionObjectNames, "the test object (default fan)");
    // The text is split at commas before the check, so `1,2,4` is tested as three numbers and one
    // bad entry refuses the option.
    line->add_option("--samples", options->samples, "the fan's sample counts, e.g. 1,2,4 (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    // Set only when given: without them the tube is measured with every filter and mipmapping.
    auto filter = std::make_shared<TextureFilter>(TextureFilter::Point);
    auto mipmapping = std::make_shared<bool>(true);
    CLI::Option* filterOption = AddChoice(*line, "--filter", *filter, kFilterNames, "the tube: this texture filter only");
    CLI::Option* mipOption = AddChoice(*line, "--mip", *mipmapping, kSwitchNames, "the tube: this mipmapping only");
    line->add_option("--frames", options->frames,
                     "consecutive frames, " + std::to_string(kFewestMotionFrames) + " to " +
                         std::to_string(kMostMotionFrames) + " (default " + std::to_string(kDefaultMotionFrames) +
                         ")")
        ->check(IntegerIn(kFewestMotionFrames, kMostMotionFrames));
    // A transform, not a check: the validator rewrites the text in its canonical spelling before
    // CLI11 converts it.
    line->add_option("--speed", options->speed,
                     "the phase's step from frame to frame, 0 or more (default 100, the viewer's)")
        ->transform(FiniteNumber("speed", true));
    line->add_option("-o,--output", options->output, "the temporal error plot as an .svg file")
        ->check(EndingIn(".svg"));
    AddJsonOption(*line, options->json);
    AddNoCacheOption(*line);
    return {line, [options, filter, mipmapping, filterOption, mipOption, line] {
                // count() tells an option that was given from one left at its initial value, which
                // `*filter` and `*mipmapping` alone could not show.
                const bool tubeSettings = filterOption->count() > 0 || mipOption->count() > 0;
                // Tested here because it depends on two options together; it ends the run with a
                // usage error before a device is opened.
                if (options->object == MotionObject::Fan && tubeSettings) {
                    std::fprintf(stderr, "serrivue-judge: --filter and --mip apply to the tube only\n\n%s",
                                 line->help().c_str());
                    return kExitUsage;
                }
                if (filterOption->count() > 0) options->filter = *filter;
                if (mipOption->count() > 0) options->mipmapping = *mipmapping;
                // Fills in 1 to 9 when no counts were given and drops repeats, so `2,1,2` becomes
                // 2, 1. The tube's run does not read them.
                options->samples = CountsOrKeys(options->samples);
                return RunMotion(*options);
            }};
}

}  // namespace judge
