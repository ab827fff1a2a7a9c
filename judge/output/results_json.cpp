#include "judge/output/results_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <nlohmann/json.hpp>

#include "judge/measure/motion_frames.h"
#include "judge/output/image_file.h"
#include "judge/output/terminal_text.h"

namespace judge {

namespace {

using json = nlohmann::ordered_json;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr std::size_t kLargestReadFile = 64u << 20;
// Bounds no run comes near; past them a file is no result file.
constexpr int kDeepestNesting = 16;         // a run nests 6 deep
constexpr std::size_t kLongestFileText = 256;
constexpr std::size_t kMostRows = 4096;
constexpr int kLargestSide = 16384;
constexpr int kMostPixels = kLargestSide * kLargestSide / 2;
constexpr std::int64_t kMostCount = std::int64_t{1} << 53;

// A figure that is no finite number is written as null, which JSON can hold.
json Figure(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

json Units() {
    return {{"coverage_error", "fraction of a pixel's area (0 to 1)"},
            {"filter_error", "8-bit steps per colour channel (0 to 255)"},
            {"sharpness", "ratio to the ideal frame's fine detail (1: all of it)"},
            {"extra_detail", "ratio to the ideal frame's fine detail"},
            {"level", "mipmap levels"},
            {"angle", "degrees about the tube's axis"},
            {"position", "1/16 pixel from the pixel's top-left corner"},
            {"along", "fraction of the tube's length from its wide end; negative: not reached"},
            {"size", "pixels"},
            {"crawl_error", "fraction of a pixel's area per frame step (0 to 2)"},
            {"popping", "share of the pixel steps (0 to 1)"},
            {"shimmer_error", "8-bit steps per colour channel per frame step"},
            {"flicker", "8-bit steps per colour channel, RMS of the second difference over frames"}};
}

json Split(const ErrorSplit& split) {
    return {{"all", Figure(split.all)},
            {"near", Figure(split.parts[0])},
            {"middle", Figure(split.parts[1])},
            {"far", Figure(split.parts[2])}};
}

json Points(const std::vector<SamplePoint>& points) {
    json list = json::array();
    for (const SamplePoint& point : points) list.push_back({{"x", point.sx}, {"y", point.sy}, {"count", point.count}});
    return list;
}

json Rings(const std::vector<std::vector<double>>& begins) {
    json levels = json::array();
    for (const std::vector<double>& bins : begins) {
        json row = json::array();
        for (double begin : bins) row.push_back(Figure(begin));
        levels.push_back(std::move(row));
    }
    return levels;
}

json PartCounts(const std::array<std::int64_t, kParts>& counts) {
    return {{"near", counts[0]}, {"middle", counts[1]}, {"far", counts[2]}};
}

json CrawlFiguresJson(const CrawlFigures& figures, const char* prefix) {
    const std::string name(prefix);
    return {{name + "mean_error", Figure(figures.error.mean)},
            {name + "p95_error", Figure(figures.error.p95)},
            {name + "popping", Figure(figures.popping)}};
}

// Each kind of rows under its own key; a kind not measured is left out.
json MotionJson(const DeviceMotionFindings& motion) {
    json out = json::object();
    if (!motion.crawl.empty()) {
        json crawl = json::array();
        for (const CrawlRow& row : motion.crawl) {
            json item = {{"samples", row.samples}, {"refused", row.refused}};
            if (!row.refused) {
                item["steps"] = row.figures.steps;
                item.update(CrawlFiguresJson(row.figures, ""));
                item.update(CrawlFiguresJson(row.limit, "limit_"));
            }
            crawl.push_back(std::move(item));
        }
        out["crawl"] = std::move(crawl);
    }
    if (!motion.shimmer.empty()) {
        json shimmer = json::array();
        for (const ShimmerRow& row : motion.shimmer) {
            const ShimmerFigures& f = row.figures;
            shimmer.push_back({{"filter", FilterName(row.filter)},
                               {"mipmapping", row.mipmapping},
                               {"temporal_error", Split(f.temporalError)},
                               {"flicker", Split(f.flicker)},
                               {"frame_second_difference", Split(f.frameSecondDifference)},
                               {"ideal_second_difference", Split(f.idealSecondDifference)},
                               {"steps", PartCounts(f.steps)},
                               {"triples", PartCounts(f.triples)}});
        }
        out["shimmer"] = std::move(shimmer);
    }
    return out;
}

json DeviceJson(const DeviceResults& device) {
    json adapter = {{"description", device.adapter.description},
                    {"driver", device.adapter.driver},
                    {"version", device.adapter.version},
                    {"vendor_id", device.adapter.vendorId ? json(*device.adapter.vendorId) : json(nullptr)},
                    {"device_id", device.adapter.deviceId ? json(*device.adapter.deviceId) : json(nullptr)}};
    json edges = json::array();
    for (const EdgeRow& row : device.fan.edges) {
        json item = {{"samples", row.samples}, {"refused", row.refused}};
        if (!row.refused) {
            item["pixels"] = row.figures.pixels;
            item["mean_error"] = Figure(row.figures.error.mean);
            item["p95_error"] = Figure(row.figures.error.p95);
            item["levels"] = row.figures.levels;
            item["effective_samples"] = row.figures.levels - 1;
            item["limit_mean_error"] = Figure(row.limit.mean);
            item["limit_p95_error"] = Figure(row.limit.p95);
        }
        edges.push_back(std::move(item));
    }
    json patterns = json::array();
    for (const PatternResult& pattern : device.fan.patterns) {
        json item = {{"samples", pattern.samples}, {"refused", pattern.refused}, {"found", Points(pattern.found)}};
        item["reported"] = pattern.reported ? Points(*pattern.reported) : json(nullptr);
        patterns.push_back(std::move(item));
    }
    json filters = json::array();
    for (const FilterRow& row : device.texture.filters) {
        const FilterFigures& f = row.figures;
        filters.push_back({{"filter", FilterName(row.filter)},
                           {"mipmapping", row.mipmapping},
                           {"mean_abs_error", Split(f.meanAbsolute)},
                           {"rms_error", Split(f.rms)},
                           {"pixels", {{"near", f.pixels[0]}, {"middle", f.pixels[1]}, {"far", f.pixels[2]}}},
                           {"sharpness", Figure(f.sharpness)},
                           {"extra_detail", Figure(f.extraDetail)}});
    }
    json levels = json::array();
    for (const LevelFindings& level : device.texture.levels) {
        levels.push_back({{"filter", FilterName(level.filter)},
                          {"pixels", level.pixels},
                          {"mean_deviation", Figure(level.rings.meanDeviation)},
                          {"largest_bin_deviation", Figure(level.rings.largestDeviation)},
                          {"angle_of_largest", Figure(level.rings.angleOfLargest * kDegreesPerRadian)},
                          {"angle_bins", kAngleBins},
                          {"shown_begins", Rings(level.rings.shown)},
                          {"asked_begins", Rings(level.rings.asked)}});
    }
    json out = {{"device", DeviceName(device.device)}, {"adapter", std::move(adapter)},
                {"max_anisotropy", device.maxAnisotropy}, {"deviations", device.deviations},
                {"edges", std::move(edges)},
                {"patterns", std::move(patterns)},       {"filters", std::move(filters)},
                {"levels", std::move(levels)}};
    if (!device.motion.Empty()) out["motion"] = MotionJson(device.motion);
    return out;
}

json SettingsJson(const RunSettings& settings) {
    json out = {{"width", settings.width}, {"height", settings.height}};
    out["phase"] = settings.phase ? Figure(*settings.phase) : json(nullptr);
    out["sample_counts"] = settings.sampleCounts;
    out["ideal_samples_per_axis"] = settings.idealSamplesPerAxis ? json(*settings.idealSamplesPerAxis) : json(nullptr);
    json filters = json::array();
    for (TextureFilter filter : settings.levelFilters) filters.push_back(FilterName(filter));
    out["level_filters"] = std::move(filters);
    if (settings.frames) out["frames"] = *settings.frames;
    if (settings.speed) out["speed"] = Figure(*settings.speed);
    return out;
}

// ---- reading ----
// Every value is checked for its kind and range before it is used: a file
// from elsewhere may hold anything, and a number that does not fit would be
// undefined behaviour or a wrong figure, never an error.

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument(what); }

// Text from a file is shown on terminals and pages: no control or bidi
// character, and no longer than any name a run writes.
std::string TextFrom(const json& value) {
    if (!value.is_string()) Refuse("a text that is no string");
    return TerminalText(value.get_ref<const std::string&>(), kLongestFileText);
}

// An integer that is one (not 1.5, not true) and lies in [lowest, highest].
std::int64_t IntegerFrom(const json& value, std::int64_t lowest, std::int64_t highest, const char* what) {
    if (!value.is_number_integer()) Refuse(std::string(what) + " is no integer");
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) Refuse(std::string(what) + " out of range");
        return static_cast<std::int64_t>(number);
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < lowest || number > highest) Refuse(std::string(what) + " out of range");
    return number;
}

int Bounded(const json& value, int lowest, int highest, const char* what) {
    return static_cast<int>(IntegerFrom(value, lowest, highest, what));
}

bool FlagFrom(const json& value, const char* what) {
    if (!value.is_boolean()) Refuse(std::string(what) + " is no true or false");
    return value.get<bool>();
}

// A figure: a number, or null for one that was not finite.
double FigureFrom(const json& value) {
    if (value.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (!value.is_number()) Refuse("a figure that is no number");
    return value.get<double>();
}

const json& ArrayFrom(const json& value, std::size_t most, const char* what) {
    if (!value.is_array()) Refuse(std::string(what) + " is no list");
    if (value.size() > most) Refuse(std::string("more ") + what + " than any run writes");
    return value;
}

const json& ObjectFrom(const json& value, const char* what) {
    if (!value.is_object()) Refuse(std::string(what) + " is no object");
    return value;
}

TextureFilter FilterFrom(const json& name) {
    if (name.is_string()) {
        for (TextureFilter filter : kTextureFilters) {
            if (name.get_ref<const std::string&>() == FilterName(filter)) return filter;
        }
    }
    Refuse("an unknown filter");
}

Device DeviceFrom(const json& name) {
    if (name.is_string() && name.get_ref<const std::string&>() == "HAL") return Device::Hal;
    if (name.is_string() && name.get_ref<const std::string&>() == "REF") return Device::Ref;
    Refuse("an unknown device");
}

ErrorSplit SplitFrom(const json& split) {
    ObjectFrom(split, "a split figure");
    ErrorSplit out;
    out.all = FigureFrom(split.at("all"));
    out.parts = {FigureFrom(split.at("near")), FigureFrom(split.at("middle")), FigureFrom(split.at("far"))};
    return out;
}

std::vector<SamplePoint> PointsFrom(const json& list) {
    std::vector<SamplePoint> points;
    for (const json& point : ArrayFrom(list, kSubPixelGrid * kSubPixelGrid, "sample positions")) {
        ObjectFrom(point, "a sample position");
        points.push_back(SamplePoint{Bounded(point.at("x"), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at("y"), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at("count"), 1, 16, "samples at a position")});
    }
    return points;
}

std::vector<std::vector<double>> RingsFrom(const json& levels) {
    std::vector<std::vector<double>> begins;
    for (const json& row : ArrayFrom(levels, 32, "mipmap levels")) {
        if (!row.is_array() || row.size() != static_cast<std::size_t>(kAngleBins)) Refuse("wrong number of angle bins");
        std::vector<double> bins;
        for (const json& begin : row) bins.push_back(FigureFrom(begin));
        begins.push_back(std::move(bins));
    }
    return begins;
}

std::array<std::int64_t, kParts> PartCountsFrom(const json& counts) {
    ObjectFrom(counts, "a count of pixel steps");
    std::array<std::int64_t, kParts> out{};
    const char* names[kParts] = {"near", "middle", "far"};
    for (int part = 0; part < kParts; ++part) out[part] = IntegerFrom(counts.at(names[part]), 0, kMostCount, "steps");
    return out;
}

CrawlFigures CrawlFiguresFrom(const json& item, std::int64_t steps, const std::string& prefix) {
    CrawlFigures figures;
    figures.steps = steps;
    figures.error.mean = FigureFrom(item.at(prefix + "mean_error"));
    figures.error.p95 = FigureFrom(item.at(prefix + "p95_error"));
    figures.popping = FigureFrom(item.at(prefix + "popping"));
    return figures;
}

DeviceMotionFindings MotionFrom(const json& in) {
    ObjectFrom(in, "motion");
    DeviceMotionFindings motion;
    if (in.contains("crawl")) {
        for (const json& item : ArrayFrom(in.at("crawl"), kMostRows, "crawl rows")) {
            ObjectFrom(item, "a crawl row");
            CrawlRow row;
            row.samples = Bounded(item.at("samples"), 1, 16, "sample count");
            row.refused = FlagFrom(item.at("refused"), "refused");
            if (!row.refused) {
                const std::int64_t steps = IntegerFrom(item.at("steps"), 0, kMostCount, "steps");
                row.figures = CrawlFiguresFrom(item, steps, "");
                row.limit = CrawlFiguresFrom(item, steps, "limit_");
            }
            motion.crawl.push_back(std::move(row));
        }
    }
    if (in.contains("shimmer")) {
        for (const json& item : ArrayFrom(in.at("shimmer"), kMostRows, "shimmer rows")) {
            ObjectFrom(item, "a shimmer row");
            ShimmerRow row;
            row.filter = FilterFrom(item.at("filter"));
            row.mipmapping = FlagFrom(item.at("mipmapping"), "mipmapping");
            row.figures.temporalError = SplitFrom(item.at("temporal_error"));
            row.figures.flicker = SplitFrom(item.at("flicker"));
            row.figures.frameSecondDifference = SplitFrom(item.at("frame_second_difference"));
            row.figures.idealSecondDifference = SplitFrom(item.at("ideal_second_difference"));
            row.figures.steps = PartCountsFrom(item.at("steps"));
            row.figures.triples = PartCountsFrom(item.at("triples"));
            motion.shimmer.push_back(std::move(row));
        }
    }
    return motion;
}

std::optional<unsigned> IdFrom(const json& value) {
    if (value.is_null()) return std::nullopt;
    return static_cast<unsigned>(IntegerFrom(value, 0, 0xffffffffll, "an adapter id"));
}

DeviceResults DeviceResultsFrom(const json& in) {
    ObjectFrom(in, "a device");
    DeviceResults device;
    device.device = DeviceFrom(in.at("device"));
    const json& adapter = ObjectFrom(in.at("adapter"), "the adapter");
    device.adapter.description = TextFrom(adapter.at("description"));
    device.adapter.driver = TextFrom(adapter.at("driver"));
    device.adapter.version = TextFrom(adapter.at("version"));
    device.adapter.vendorId = IdFrom(adapter.at("vendor_id"));
    device.adapter.deviceId = IdFrom(adapter.at("device_id"));
    device.maxAnisotropy = Bounded(in.at("max_anisotropy"), 0, 1024, "max_anisotropy");
    // Runs of earlier versions name no deviations.
    if (in.contains("deviations")) {
        for (const json& item : ArrayFrom(in.at("deviations"), kMostRows, "deviations")) {
            device.deviations.push_back(TextFrom(item));
        }
    }
    device.fan.device = device.device;
    device.texture.device = device.device;
    for (const json& item : ArrayFrom(in.at("edges"), kMostRows, "edge rows")) {
        ObjectFrom(item, "an edge row");
        EdgeRow row;
        row.samples = Bounded(item.at("samples"), 1, 16, "sample count");
        row.refused = FlagFrom(item.at("refused"), "refused");
        if (!row.refused) {
            row.figures.pixels = Bounded(item.at("pixels"), 0, kMostPixels, "pixels");
            row.figures.error.mean = FigureFrom(item.at("mean_error"));
            row.figures.error.p95 = FigureFrom(item.at("p95_error"));
            row.figures.levels = Bounded(item.at("levels"), 0, kMostPixels, "levels");
            row.limit.mean = FigureFrom(item.at("limit_mean_error"));
            row.limit.p95 = FigureFrom(item.at("limit_p95_error"));
        }
        device.fan.edges.push_back(std::move(row));
    }
    for (const json& item : ArrayFrom(in.at("patterns"), kMostRows, "pattern rows")) {
        ObjectFrom(item, "a pattern row");
        PatternResult pattern;
        pattern.samples = Bounded(item.at("samples"), 1, 16, "sample count");
        pattern.refused = FlagFrom(item.at("refused"), "refused");
        pattern.found = PointsFrom(item.at("found"));
        if (!item.at("reported").is_null()) pattern.reported = PointsFrom(item.at("reported"));
        device.fan.patterns.push_back(std::move(pattern));
    }
    for (const json& item : ArrayFrom(in.at("filters"), kMostRows, "filter rows")) {
        ObjectFrom(item, "a filter row");
        FilterRow row;
        row.filter = FilterFrom(item.at("filter"));
        row.mipmapping = FlagFrom(item.at("mipmapping"), "mipmapping");
        row.figures.meanAbsolute = SplitFrom(item.at("mean_abs_error"));
        row.figures.rms = SplitFrom(item.at("rms_error"));
        const json& pixels = ObjectFrom(item.at("pixels"), "pixels");
        row.figures.pixels = {Bounded(pixels.at("near"), 0, kMostPixels, "pixels"),
                              Bounded(pixels.at("middle"), 0, kMostPixels, "pixels"),
                              Bounded(pixels.at("far"), 0, kMostPixels, "pixels")};
        row.figures.sharpness = FigureFrom(item.at("sharpness"));
        row.figures.extraDetail = FigureFrom(item.at("extra_detail"));
        device.texture.filters.push_back(std::move(row));
    }
    if (in.contains("motion")) device.motion = MotionFrom(in.at("motion"));
    for (const json& item : ArrayFrom(in.at("levels"), kMostRows, "level rows")) {
        ObjectFrom(item, "a level row");
        LevelFindings level;
        level.filter = FilterFrom(item.at("filter"));
        level.pixels = static_cast<std::size_t>(IntegerFrom(item.at("pixels"), 0, kMostPixels, "pixels"));
        level.rings.meanDeviation = FigureFrom(item.at("mean_deviation"));
        level.rings.largestDeviation = FigureFrom(item.at("largest_bin_deviation"));
        level.rings.angleOfLargest = FigureFrom(item.at("angle_of_largest")) / kDegreesPerRadian;
        if (IntegerFrom(item.at("angle_bins"), 0, kMostPixels, "angle_bins") != kAngleBins) {
            Refuse("angle_bins is not " + std::to_string(kAngleBins));
        }
        level.rings.shown = RingsFrom(item.at("shown_begins"));
        level.rings.asked = RingsFrom(item.at("asked_begins"));
        // The plots draw each level's shown and asked rings together.
        if (level.rings.shown.size() != level.rings.asked.size()) {
            Refuse("shown_begins and asked_begins differ in their number of levels");
        }
        device.texture.levels.push_back(std::move(level));
    }
    return device;
}

Results ResultsFrom(const json& in) {
    Results results;
    results.command = TextFrom(in.at("command"));
    const json& id = ObjectFrom(in.at("identification"), "identification");
    results.machine.program = TextFrom(id.at("program"));
    results.machine.version = TextFrom(id.at("version"));
    results.machine.build = TextFrom(id.at("build"));
    results.machine.buildKind = TextFrom(id.at("build_kind"));
    const json& cpu = ObjectFrom(id.at("cpu"), "cpu");
    results.machine.cpuModel = TextFrom(cpu.at("model"));
    results.machine.cores = Bounded(cpu.at("cores"), 0, 1 << 20, "cores");
    results.machine.operatingSystem = TextFrom(id.at("operating_system"));
    results.machine.kernel = TextFrom(id.at("kernel"));
    results.machine.date = TextFrom(id.at("date"));
    const json& settings = ObjectFrom(in.at("settings"), "settings");
    results.settings.width = Bounded(settings.at("width"), 0, kLargestSide, "width");
    results.settings.height = Bounded(settings.at("height"), 0, kLargestSide, "height");
    if (!settings.at("phase").is_null()) results.settings.phase = FigureFrom(settings.at("phase"));
    for (const json& count : ArrayFrom(settings.at("sample_counts"), kMostRows, "sample counts")) {
        results.settings.sampleCounts.push_back(Bounded(count, 1, 16, "sample count"));
    }
    if (!settings.at("ideal_samples_per_axis").is_null()) {
        results.settings.idealSamplesPerAxis =
            Bounded(settings.at("ideal_samples_per_axis"), 1, 1024, "ideal_samples_per_axis");
    }
    for (const json& filter : ArrayFrom(settings.at("level_filters"), kMostRows, "level filters")) {
        results.settings.levelFilters.push_back(FilterFrom(filter));
    }
    if (settings.contains("frames")) {
        results.settings.frames = Bounded(settings.at("frames"), kFewestMotionFrames, kMostMotionFrames, "frames");
    }
    if (settings.contains("speed")) results.settings.speed = FigureFrom(settings.at("speed"));
    const json& devices = ArrayFrom(in.at("devices"), kMostRows, "devices");
    if (devices.empty()) Refuse("no device");
    for (const json& device : devices) results.devices.push_back(DeviceResultsFrom(device));
    return results;
}

// The deepest nesting of lists and objects in `text`, counted before parsing
// so that no parser or printer recurses as deep as a hostile file asks;
// stops counting past `most`.
int NestingDepth(const std::string& text, int most) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > most) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The file's bytes, when it is a regular file no larger than any result file:
// a FIFO or a device would block or never end.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = path + ": not a serrivue-judge result file (not a regular file)";
    } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestReadFile) {
        reason = path + ": not a serrivue-judge result file (larger than any result file)";
    } else {
        text.emplace();
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = path + ": cannot be read (" + std::strerror(errno) + ")";
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(buffer, static_cast<std::size_t>(n));
            if (text->size() > kLargestReadFile) {
                reason = path + ": not a serrivue-judge result file (larger than any result file)";
                text.reset();
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

std::string ResultsJson(const Results& results) {
    const MachineIdentity& machine = results.machine;
    json identification = {{"program", machine.program},
                           {"version", machine.version},
                           {"build", machine.build},
                           {"build_kind", machine.buildKind},
                           {"cpu", {{"model", machine.cpuModel}, {"cores", machine.cores}}},
                           {"operating_system", machine.operatingSystem},
                           {"kernel", machine.kernel},
                           {"date", machine.date}};
    json devices = json::array();
    for (const DeviceResults& device : results.devices) devices.push_back(DeviceJson(device));
    const json document = {{"format", kResultsFormat},
                           {"schema_version", kResultsSchemaVersion},
                           {"command", results.command},
                           {"units", Units()},
                           {"identification", std::move(identification)},
                           {"settings", SettingsJson(results.settings)},
                           {"devices", std::move(devices)}};
    // Text that is no valid UTF-8 (a driver's odd name) is replaced, never a reason to fail.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteResultsFile(const std::string& path, const Results& results, std::string& reason) {
    return WriteTextFile(path, ResultsJson(results), reason);
}

std::optional<Results> ReadResultsFile(const std::string& path, std::string& reason) {
    const std::optional<std::string> text = ReadRegularFile(path, reason);
    if (!text) return std::nullopt;
    return ResultsFromText(*text, path, reason);
}

std::optional<Results> ResultsFromText(const std::string& text, const std::string& name, std::string& reason) {
    if (NestingDepth(text, kDeepestNesting) > kDeepestNesting) {
        reason = name + ": not a serrivue-judge result file (nested deeper than any result file)";
        return std::nullopt;
    }
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("format") ||
        document["format"] != kResultsFormat) {
        reason = name + ": not a serrivue-judge result file";
        return std::nullopt;
    }
    const json& version = document.contains("schema_version") ? document["schema_version"] : json();
    if (!version.is_number_integer() || version.get<long long>() != kResultsSchemaVersion) {
        const std::string shown = version.is_null() ? std::string("missing") : TerminalText(version.dump(), 40);
        reason = name + ": schema version " + shown + ", this program reads version " +
                 std::to_string(kResultsSchemaVersion);
        return std::nullopt;
    }
    try {
        return ResultsFrom(document);
    } catch (const std::exception& error) {
        reason = name + ": not a valid serrivue-judge result file (" + TerminalText(error.what(), 200) + ")";
        return std::nullopt;
    }
}

}  // namespace judge
