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
#include "judge/output/animated_picture.h"
#include "judge/output/image_file.h"
#include "judge/output/motion_section.h"
#include "judge/output/report_page.h"
#include "judge/output/results_json.h"
#include "judge/output/summary.h"
#include "judge/output/terminal_text.h"
#include "judge/output/report_pictures.h"
#include "judge/runs/edge_series.h"
#include "judge/runs/filter_series.h"
#include "judge/runs/crawl_series.h"
#include "judge/runs/level_series.h"
#include "judge/runs/motion_phase.h"
#include "judge/runs/shimmer_series.h"
#include "judge/runs/pattern_probe.h"
#include "judge/runs/tube_ideal.h"

namespace judge {

namespace {

constexpr int kCropMagnification = 8;
constexpr int kPatternCellSize = 8;

// Numbered progress lines on standard error, one per step.
class ProgressLines {
public:
    explicit ProgressLines(int steps) : steps_(steps) {}
    void Step(const std::string& what) {
        std::fprintf(stderr, "serrivue-judge: [%d/%d] %s\n", ++done_, steps_, what.c_str());
    }

private:
    int steps_;
    int done_ = 0;
};

bool WriteInto(const std::filesystem::path& folder, const std::string& name, const Image& image) {
    std::string reason;
    if (WritePicture((folder / name).string(), image, reason)) return true;
    std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
    return false;
}

bool WritePictures(const std::filesystem::path& folder, const std::vector<DeviceFindings>& devices,
                   const std::vector<int>& counts) {
    for (const DeviceFindings& findings : devices) {
        for (const PatternResult& pattern : findings.patterns) {
            if (!pattern.refused && !WriteInto(folder, PatternFileName(findings.device, pattern.samples),
                                               PatternPicture(pattern.found, kPatternCellSize))) {
                return false;
            }
        }
        for (const EdgeRow& row : findings.edges) {
            if (row.refused) continue;
            for (const CropRegion& region : EdgeCrops()) {
                if (!WriteInto(folder, CropFileName(findings.device, row.samples, region),
                               MagnifiedCrop(row.frame, region, kCropMagnification))) {
                    return false;
                }
            }
        }
    }
    if (devices.size() == 2) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const EdgeRow& hal = devices[0].edges[i];
            const EdgeRow& ref = devices[1].edges[i];
            if (hal.refused || ref.refused) continue;
            if (!WriteInto(folder, DifferenceFileName(counts[i]), DifferenceImage(hal.frame, ref.frame))) return false;
        }
    }
    return true;
}

bool WriteTexturePictures(const std::filesystem::path& folder, const FloatImage& ideal,
                          const std::vector<DeviceTextureFindings>& devices) {
    if (!WriteInto(folder, IdealFileName(), Rounded(ideal))) return false;
    for (const DeviceTextureFindings& findings : devices) {
        for (const FilterRow& row : findings.filters) {
            if (!WriteInto(folder, FilterFrameFileName(findings.device, row.filter, row.mipmapping), row.frame) ||
                !WriteInto(folder, FilterDifferenceFileName(findings.device, row.filter, row.mipmapping),
                           AmplifiedDifference(row.frame, ideal, 4))) {
                return false;
            }
        }
    }
    return true;
}

// The motion section's crops of every frame, as they are drawn: the frames
// themselves are let go at once (a device's tube frames alone would take
// hundreds of megabytes).
struct MotionCrops {
    // [count index][region] -> frames, for the fan
    std::vector<std::vector<std::vector<Image>>> fan;
    // [setting] -> frames, for the tube
    std::vector<std::vector<Image>> tube;
};

constexpr int kMotionFrameMilliseconds = 100;

// The crops are kept at their own size and magnified only here, one picture at a time.
bool WriteAnimation(const std::filesystem::path& folder, const std::string& name, const std::vector<Image>& crops) {
    std::vector<Image> frames;
    for (const Image& crop : crops) {
        const CropRegion whole{"the whole crop", 0, 0, crop.width, crop.height};
        frames.push_back(MagnifiedCrop(crop, whole, kCropMagnification));
    }
    const std::vector<std::uint8_t> bytes = EncodeAnimatedWebp(frames, kMotionFrameMilliseconds);
    std::string reason = "cannot encode " + name;
    if (!bytes.empty() && WriteFileWhole((folder / name).string(), bytes, reason)) return true;
    std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
    return false;
}

bool WriteMotionPictures(const std::filesystem::path& folder, Device device, const DeviceMotionFindings& motion,
                         const MotionCrops& crops) {
    for (std::size_t i = 0; i < motion.crawl.size(); ++i) {
        if (motion.crawl[i].refused) continue;
        for (std::size_t r = 0; r < EdgeCrops().size(); ++r) {
            if (!WriteAnimation(folder, MotionCropFileName(device, motion.crawl[i].samples, EdgeCrops()[r]),
                                crops.fan[i][r])) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < motion.shimmer.size(); ++i) {
        const ShimmerRow& row = motion.shimmer[i];
        if (!WriteAnimation(folder, ShimmerCropFileName(device, row.filter, row.mipmapping), crops.tube[i])) {
            return false;
        }
    }
    return true;
}

bool MeasureMotion(Renderer& renderer, const std::vector<int>& counts, const std::vector<double>& phases,
                   const IdealFrames& ideals, DeviceMotionFindings& motion, MotionCrops& crops,
                   std::string& reason) {
    crops.fan.assign(counts.size(), std::vector<std::vector<Image>>(EdgeCrops().size()));
    const auto keepCrops = [&](int samples, int, const Image& frame) {
        const std::size_t index =
            static_cast<std::size_t>(std::find(counts.begin(), counts.end(), samples) - counts.begin());
        if (index == counts.size()) return;
        for (std::size_t r = 0; r < EdgeCrops().size(); ++r) {
            crops.fan[index][r].push_back(MagnifiedCrop(frame, EdgeCrops()[r], 1));
        }
    };
    motion.crawl = MeasureCrawlSeries(renderer, counts, static_cast<int>(phases.size()), kDefaultMotionSpeed,
                                      nullptr, reason, keepCrops);
    if (motion.crawl.empty()) return false;
    const auto keepTubeCrops = [&](const FilterSetting&, std::size_t frame, const Image& image) {
        if (frame == 0) crops.tube.emplace_back();
        crops.tube.back().push_back(MagnifiedCrop(image, TubeCrop(), 1));
    };
    motion.shimmer =
        MeasureShimmerSeries(renderer, phases, ideals, AllFilterSettings(), nullptr, reason, keepTubeCrops);
    return !motion.shimmer.empty();
}

// The findings without their frames, for the results, which need only the
// figures: the results are copied on their way to the page, and the frames
// along with them took a tenth of the report's time.
DeviceFindings FiguresOf(const DeviceFindings& findings) {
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

// The filters and the level-of-detail map on one open device.
constexpr double kPhase = 0.0;
constexpr TextureFilter kLevelFilters[] = {TextureFilter::Linear, TextureFilter::Anisotropic};

bool MeasureTexture(Renderer& renderer, const FloatImage& ideal, SurfaceOfView& surfaces,
                    DeviceTextureFindings& findings, std::string& reason) {
    findings.device = renderer.Which();
    findings.filters = MeasureFilterSeries(renderer, ideal, kPhase, surfaces, reason);
    if (findings.filters.empty()) return false;
    for (const TextureFilter filter : kLevelFilters) {
        const std::optional<TubeLevels> levels = MeasureTubeLevels(renderer, kPhase, filter, surfaces, reason);
        if (!levels) return false;
        findings.levels.push_back(LevelFindings{filter, levels->rings, levels->pixels});
    }
    return true;
}

}  // namespace

int RunReport(const ReportOptions& options) {
    // The place to write is known to take files before anything is measured.
    OutputFolder output;
    std::string folderReason;
    if (!output.Begin(options.folder, folderReason)) return Failed(folderReason);
    const std::filesystem::path folder(output.Path());

    const std::vector<Device> order{Device::Hal, Device::Ref};
    const int counts = static_cast<int>(options.samples.size());
    const bool motion = options.motionFrames > 0;
    const int deviceCount = static_cast<int>(order.size());
    ProgressLines progress(deviceCount * (2 + 2 * counts) + 2 + (motion ? 1 + 2 * deviceCount : 0));
    progress.Step("REF: the tube's ideal frame");
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(0.0);
    if (ideal.image.Empty()) return Failed(ideal.reason);
    // Every ideal is made before a device to be measured opens.
    const std::vector<double> phases = motion ? AnimationPhases(options.motionFrames, kDefaultMotionSpeed)
                                              : std::vector<double>();
    IdealFrames motionIdeals;
    if (motion) {
        progress.Step("REF: the tube's ideal frame at each of " + std::to_string(phases.size()) + " phases");
        std::string reason;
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
    results.settings.levelFilters.assign(std::begin(kLevelFilters), std::end(kLevelFilters));
    if (motion) {
        results.settings.frames = options.motionFrames;
        results.settings.speed = kDefaultMotionSpeed;
    }
    EdgeGeometry geometry;
    // The tube at the report's phase, traced once if both devices place it alike.
    SurfaceOfView surfaces;
    for (Device device : order) {
        progress.Step(std::string(DeviceName(device)) + ": creating the device");
        std::string reason;
        std::unique_ptr<Renderer> renderer = Renderer::Open(device, reason);
        if (!renderer) return Failed(reason);
        results.settings.width = renderer->Width();
        results.settings.height = renderer->Height();
        results.devices.push_back(IdentifyDevice(*renderer));
        DeviceFindings findings;
        findings.device = device;
        // Each count's probe follows its fan frame, before the next count's
        // reset: it needs no reset of its own then.
        for (int samples : options.samples) {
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
        DeviceTextureFindings textureFindings;
        if (!MeasureTexture(*renderer, ideal.image, surfaces, textureFindings, reason)) return Failed(reason);
        texture.push_back(std::move(textureFindings));
        DeviceMotionFindings motionFindings;
        if (motion) {
            progress.Step(std::string(DeviceName(device)) + ": the fan over " + std::to_string(phases.size()) +
                          " frames at every count, the tube with every filter");
            MotionCrops crops;
            if (!MeasureMotion(*renderer, options.samples, phases, motionIdeals, motionFindings, crops, reason)) {
                return Failed(reason);
            }
            progress.Step(std::string(DeviceName(device)) + ": the motion pictures");
            if (!WriteMotionPictures(folder, device, motionFindings, crops)) return kExitFailed;
        }
        motions.push_back(std::move(motionFindings));
    }

    progress.Step("writing " + (std::filesystem::path(options.folder) / "index.html").string());
    if (!WritePictures(folder, fans, options.samples) || !WriteTexturePictures(folder, ideal.image, texture)) {
        return kExitFailed;
    }
    // The texture's frames are written and nothing after needs them.
    for (DeviceTextureFindings& findings : texture) {
        for (FilterRow& row : findings.filters) row.frame = Image();
    }
    for (std::size_t i = 0; i < results.devices.size(); ++i) {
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
    if (!WriteTextFile((folder / "index.html").string(), page, reason) || !output.Commit(reason)) {
        return Failed(reason);
    }
    // After the folder is in place: a copy named inside the old folder would go with it.
    if (!options.json.empty() && !WriteResultsFile(options.json, results, reason)) return Failed(reason);
    const std::string shown = (std::filesystem::path(options.folder) / "index.html").string();
    std::fputs(TerminalLines(IdentificationText(results) + shown + "\n", kLongestTerminalLine).c_str(), stdout);
    return kExitDone;
}

Command AddReportCommand(CLI::App& program) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* line = program.add_subcommand("report", "both devices, every sample count, as one HTML page");
    line->add_option("-o,--output", options->folder, "folder for index.html and its pictures");
    line->add_option("--samples", options->samples, "sample counts (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    line->add_option("--motion-frames", options->motionFrames,
                     "frames of the motion section, " + std::to_string(kFewestMotionFrames) + " to " +
                         std::to_string(kMostMotionFrames) + ", or 0 to leave it out (default " +
                         std::to_string(kDefaultMotionFrames) + ")")
        ->check(IntegerIn(0, 0) | IntegerIn(kFewestMotionFrames, kMostMotionFrames));
    line->add_option("--json", options->json,
                     "also write the results as JSON to this file (the folder always has results.json)")
        ->check(EndingIn(".json"));
    return {line, [options] {
                options->samples = CountsOrKeys(options->samples);
                return RunReport(*options);
            }};
}

}  // namespace judge
