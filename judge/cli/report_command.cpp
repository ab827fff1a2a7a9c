/*
 * Measures both devices in turn and gathers the figures, pictures and page into one report folder.
 * RunReport reserves the folder, makes the tube's ideals, then for each device runs the fan,
 * pattern, texture and, if asked, motion series. The findings lists and results.devices grow in
 * the same device order and are joined by index afterwards. Pictures, results.json and index.html
 * go into the folder under construction, and Commit puts it in place only once all are written.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/cli/option_values.h"
#include "judge/cli/output_folder.h"
#include "judge/cli/run_identity.h"
#include "judge/measure/row_bands.h"
#include "judge/output/image_file.h"
#include "judge/output/motion_section.h"
#include "judge/output/picture_jobs.h"
#include "judge/output/report_files.h"
#include "judge/output/report_page.h"
#include "judge/output/results_json.h"
#include "judge/output/summary.h"
#include "judge/output/terminal_text.h"
#include "judge/output/report_pictures.h"
#include "judge/runs/edge_series.h"
#include "judge/runs/motion_phase.h"
#include "judge/runs/pattern_probe.h"
#include "judge/runs/report_series.h"
#include "judge/runs/shimmer_series.h"
#include "judge/runs/tube_ideal.h"

namespace judge {

namespace {

// Numbered progress lines on standard error, one per step.
class ProgressLines {
public:
    // `steps` is the total printed in every line, so it must equal the number of Step calls that
    // follow.
    explicit ProgressLines(int steps) : steps_(steps) {}
    void Step(const std::string& what) {
        std::fprintf(stderr, "serrivue-judge: [%d/%d] %s\n", ++done_, steps_, what.c_str());
    }

private:
    int steps_;
    // Raised before printing, so the first line shows 1.
    int done_ = 0;
};

// The findings without their frames, for the results, which need only the
// figures: the results are copied on their way to the page, and the frames
// along with them took a tenth of the report's time.
DeviceFindings FiguresOf(const DeviceFindings& findings) {
    // Copied field by field so that the frames are never duplicated. A figure added to EdgeRow
    // reaches the results only if it is copied here too.
    DeviceFindings figures;
    figures.device = findings.device;
    figures.patterns = findings.patterns;
    for (const EdgeRow& row : findings.edges) {
        EdgeRow copy;
        copy.samples = row.samples;
        copy.refused = row.refused;
        copy.figures = row.figures;
        copy.limit = row.limit;
        figures.edges.push_back(std::move(copy));
    }
    return figures;
}

// The texture's series are measured at this phase, the level map with these filters.
constexpr double kPhase = 0.0;
// Used for both the measurement and the settings recorded in the results, so the two agree.
constexpr TextureFilter kLevelFilters[] = {TextureFilter::Linear, TextureFilter::Anisotropic};

}  // namespace

// Returns the exit code. `output` is declared first, and its destructor clears up the unfinished
// folder and the lock on every early return before Commit.
int RunReport(const ReportOptions& options) {
    // The place to write is known to take files before anything is measured.
    OutputFolder output;
    std::string folderReason;
    if (!output.Begin(options.folder, folderReason)) return Failed(folderReason);
    // The temporary folder's path, copied: it is where files go until Commit, and no longer the
    // report's place after it.
    const std::filesystem::path folder(output.Path());

    const std::vector<Device> order{Device::Hal, Device::Ref};
    const int counts = static_cast<int>(options.samples.size());
    const bool motion = options.motionFrames > 0;
    const int deviceCount = static_cast<int>(order.size());
    // Each device takes one step to open, one for textures and two per sample count; the ideal and
    // the writing add 2, and motion adds 1 plus one per device. Nine counts with motion make 2 *
    // (2 + 18) + 2 + 3 = 45. A step added or dropped below must be counted here.
    ProgressLines progress(deviceCount * (2 + 2 * counts) + 2 + (motion ? 1 + deviceCount : 0));
    progress.Step("REF: the tube's ideal frame");
    // The phase must equal kPhase, at which the devices' texture frames are measured against this
    // image.
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(0.0);
    if (ideal.image.Empty()) return Failed(ideal.reason);
    // Every ideal is made before a device to be measured opens.
    const std::vector<double> phases = motion ? AnimationPhases(options.motionFrames, kDefaultMotionSpeed)
                                              : std::vector<double>();
    IdealFrames motionIdeals;
    if (motion) {
        progress.Step("REF: the tube's ideal frame at each of " + std::to_string(phases.size()) + " phases");
        std::string reason;
        // No progress callback is passed: the numbered step above stands for all phases, and
        // further steps would upset the total.
        motionIdeals = TubeIdealFramesAt(phases, nullptr, reason);
        if (motionIdeals.empty()) return Failed(reason);
    }
    std::vector<DeviceFindings> fans;
    std::vector<DeviceTextureFindings> texture;
    std::vector<DeviceMotionFindings> motions;
    Results results;
    results.command = "report";
    results.machine = IdentifyMachine();
    results.settings.phase = kPhase;
    results.settings.sampleCounts = options.samples;
    results.settings.idealSamplesPerAxis = kIdealSamplesPerAxis;
    const std::vector<TextureFilter> levelFilters(std::begin(kLevelFilters), std::end(kLevelFilters));
    results.settings.levelFilters = levelFilters;
    if (motion) {
        results.settings.frames = options.motionFrames;
        results.settings.speed = kDefaultMotionSpeed;
    }
    // The pictures are encoded while the next part is measured, and written at the end.
    PictureJobs pictures(MeasuringThreads());
    // Declared outside the device loop, like the tube's parts, so that the same objects are handed
    // to the series of both devices.
    EdgeGeometry geometry;
    TubePhaseParts tubeParts;
    // The tube at the report's phase, traced once if both devices place it alike.
    SurfaceOfView surfaces;
    for (Device device : order) {
        progress.Step(std::string(DeviceName(device)) + ": creating the device");
        std::string reason;
        // Owned by this pass of the loop, so the device is closed before the next one is opened.
        std::unique_ptr<Renderer> renderer = Renderer::Open(device, reason);
        if (!renderer) return Failed(reason);
        // Both devices write the same two settings, so the last one's size is what stays.
        results.settings.width = renderer->Width();
        results.settings.height = renderer->Height();
        results.devices.push_back(IdentifyDevice(*renderer));
        DeviceFindings findings;
        findings.device = device;
        // Each count's probe follows its fan frame, before the next count's
        // reset: it needs no reset of its own then.
        for (int samples : options.samples) {
            // Asked for a single count at a time, the series yields its row at the front of the
            // list; an empty list means failure.
            std::vector<EdgeRow> edges = MeasureEdgeSeries(
                *renderer, {samples}, geometry, [&](const std::string& what) { progress.Step(what); }, reason);
            if (edges.empty()) return Failed(reason);
            findings.edges.push_back(std::move(edges.front()));
            progress.Step(std::string(DeviceName(device)) + ", " + std::to_string(samples) +
                          (samples == 1 ? " sample" : " samples") + ": sample pattern");
            std::optional<PatternResult> pattern = MeasurePattern(*renderer, samples);
            if (!pattern) {
                std::fprintf(stderr, "serrivue-judge: cannot draw the probe frame on the %s device\n",
                             DeviceName(device));
                return kExitFailed;
            }
            findings.patterns.push_back(std::move(*pattern));
        }
        fans.push_back(std::move(findings));
        progress.Step(std::string(DeviceName(device)) + ": texture filters and level of detail");
        TextureSeries textureSeries;
        if (!MeasureTextureSeries(*renderer, ideal.image, kPhase, levelFilters, surfaces, textureSeries, reason)) {
            return Failed(reason);
        }
        // The filter rows are moved with their frames, which the pictures still need; of the level
        // map, only the rings and pixels are kept.
        DeviceTextureFindings textureFindings{device, std::move(textureSeries.filters), {}};
        for (FilterLevels& levels : textureSeries.levels) {
            textureFindings.levels.push_back(LevelFindings{levels.filter, levels.levels.rings, levels.levels.pixels});
        }
        texture.push_back(std::move(textureFindings));
        DeviceMotionFindings motionFindings;
        if (motion) {
            progress.Step(std::string(DeviceName(device)) + ": the fan over " + std::to_string(phases.size()) +
                          " frames at every count, the tube with every filter");
            MotionSeries motionSeries;
            if (!MeasureMotionSeries(*renderer, options.samples, phases, motionIdeals, EdgeCrops(), TubeCrop(),
                                     tubeParts, motionSeries, reason)) {
                return Failed(reason);
            }
            motionFindings.crawl = std::move(motionSeries.crawl);
            motionFindings.shimmer = std::move(motionSeries.shimmer);
            AddMotionPictures(pictures, device, motionFindings, std::move(motionSeries.crops));
        }
        // Pushed even when motion is left out, so that motions[i] exists for each device when the
        // findings are joined.
        motions.push_back(std::move(motionFindings));
    }

    // Names the final place, not the temporary folder that the files are going into.
    progress.Step("writing " + (std::filesystem::path(options.folder) / "index.html").string());
    AddFanPictures(pictures, fans, options.samples);
    AddTexturePictures(pictures, ideal.image, texture);
    if (!pictures.WriteAll(folder)) return kExitFailed;
    // The texture's frames are written and nothing after needs them.
    for (DeviceTextureFindings& findings : texture) {
        // The frames are emptied before the findings are copied into the results below, so the
        // copies do not carry them.
        for (FilterRow& row : findings.filters) row.frame = Image();
    }
    for (std::size_t i = 0; i < results.devices.size(); ++i) {
        // `fans` and `texture` are copied from because ReportPage still reads them; the motion
        // findings can be moved, as MotionSection takes them from the results.
        results.devices[i].fan = FiguresOf(fans[i]);
        results.devices[i].texture = texture[i];
        results.devices[i].motion = std::move(motions[i]);
    }
    std::string reason;
    if (!WriteResultsFile((folder / "results.json").string(), results, reason)) return Failed(reason);
    const std::string page =
        ReportPage(fans, options.samples, &texture,
                   "<h1>serrivue-judge report</h1>\n" + IdentificationHtml(results) + SummaryHtml({results}) +
                       ReportContentsHtml(results),
                   MotionSection(results, options.samples));
    // Commit runs only if the page was written. The page must be there, because index.html is what
    // lets a later run recognise the folder as a report and replace it.
    if (!WriteTextFile((folder / "index.html").string(), page, reason) || !output.Commit(reason)) {
        return Failed(reason);
    }
    // After the folder is in place: a copy named inside the old folder would go with it.
    if (!options.json.empty() && !WriteResultsFile(options.json, results, reason)) return Failed(reason);
    // Built from the folder the user named, since the temporary one has been renamed by now.
    const std::string shown = (std::filesystem::path(options.folder) / "index.html").string();
    std::fputs(TerminalLines(IdentificationText(results) + shown + "\n", kLongestTerminalLine).c_str(), stdout);
    return kExitDone;
}

// The closure shares ownership of the options, which CLI11 fills in during parsing, after this
// function has returned.
Command AddReportCommand(CLI::App& program) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* line = program.add_subcommand("report", "both devices, every sample count, as one HTML page");
    line->add_option("-o,--output", options->folder, "folder for index.html and its pictures");
    line->add_option("--samples", options->samples, "sample counts (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    // The two ranges are joined by or: 0 passes the first and switches the motion section off,
    // while a number between 0 and kFewestMotionFrames passes neither.
    line->add_option("--motion-frames", options->motionFrames,
                     "frames of the motion section, " + std::to_string(kFewestMotionFrames) + " to " +
                         std::to_string(kMostMotionFrames) + ", or 0 to leave it out (default " +
                         std::to_string(kDefaultMotionFrames) + ")")
        ->check(IntegerIn(0, 0) | IntegerIn(kFewestMotionFrames, kMostMotionFrames));
    line->add_option("--json", options->json,
                     "also write the results as JSON to this file (the folder always has results.json)")
        ->check(EndingIn(".json"));
    AddNoCacheOption(*line);
    return {line, [options] {
                // Done before RunReport, which takes its step total and its loops from this list:
                // repeats are gone and it is never empty.
                options->samples = CountsOrKeys(options->samples);
                return RunReport(*options);
            }};
}

}  // namespace judge
