#include "judge/output/results_json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

#include <nlohmann/json.hpp>

#include "judge/measure/motion_frames.h"
#include "judge/output/image_file.h"

namespace judge {

namespace {

using json = nlohmann::ordered_json;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr std::size_t kLargestReadFile = 64u << 20;

// A figure that is no finite number is written as null, which JSON can hold.
json Figure(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// Text from a file is printed on terminals: control characters become '?'
// so that none can move the cursor or change the terminal's state.
std::string TextFrom(const json& value) {
    std::string text = value.get<std::string>();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

double FigureFrom(const json& value) {
    return value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
}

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

TextureFilter FilterFrom(const json& name) {
    for (TextureFilter filter : kTextureFilters) {
        if (name.get<std::string>() == FilterName(filter)) return filter;
    }
    throw std::invalid_argument("unknown filter " + name.dump());
}

Device DeviceFrom(const json& name) {
    const std::string text = name.get<std::string>();
    if (text == "HAL") return Device::Hal;
    if (text == "REF") return Device::Ref;
    throw std::invalid_argument("unknown device " + name.dump());
}

ErrorSplit SplitFrom(const json& split) {
    ErrorSplit out;
    out.all = FigureFrom(split.at("all"));
    out.parts = {FigureFrom(split.at("near")), FigureFrom(split.at("middle")), FigureFrom(split.at("far"))};
    return out;
}

// A number a picture or a table is sized by, held to what a run can produce.
int Bounded(const json& value, int lowest, int highest, const char* what) {
    const int number = value.get<int>();
    if (number < lowest || number > highest) throw std::invalid_argument(std::string(what) + " out of range");
    return number;
}

std::vector<SamplePoint> PointsFrom(const json& list) {
    std::vector<SamplePoint> points;
    for (const json& point : list) {
        points.push_back(SamplePoint{Bounded(point.at("x"), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at("y"), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at("count"), 1, 16, "samples at a position")});
    }
    return points;
}

std::vector<std::vector<double>> RingsFrom(const json& levels) {
    std::vector<std::vector<double>> begins;
    if (levels.size() > 32) throw std::invalid_argument("more mipmap levels than any texture has");
    for (const json& row : levels) {
        if (row.size() != static_cast<std::size_t>(kAngleBins)) throw std::invalid_argument("wrong number of angle bins");
        std::vector<double> bins;
        for (const json& begin : row) bins.push_back(FigureFrom(begin));
        begins.push_back(std::move(bins));
    }
    return begins;
}

std::array<std::int64_t, kParts> PartCountsFrom(const json& counts) {
    std::array<std::int64_t, kParts> out{};
    const char* names[kParts] = {"near", "middle", "far"};
    for (int part = 0; part < kParts; ++part) {
        out[part] = counts.at(names[part]).get<std::int64_t>();
        if (out[part] < 0) throw std::invalid_argument("a negative number of pixel steps");
    }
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
    DeviceMotionFindings motion;
    if (in.contains("crawl")) {
        for (const json& item : in.at("crawl")) {
            CrawlRow row;
            row.samples = Bounded(item.at("samples"), 1, 16, "sample count");
            row.refused = item.at("refused").get<bool>();
            if (!row.refused) {
                const std::int64_t steps = item.at("steps").get<std::int64_t>();
                if (steps < 0) throw std::invalid_argument("a negative number of pixel steps");
                row.figures = CrawlFiguresFrom(item, steps, "");
                row.limit = CrawlFiguresFrom(item, steps, "limit_");
            }
            motion.crawl.push_back(std::move(row));
        }
    }
    if (in.contains("shimmer")) {
        for (const json& item : in.at("shimmer")) {
            ShimmerRow row;
            row.filter = FilterFrom(item.at("filter"));
            row.mipmapping = item.at("mipmapping").get<bool>();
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
    return value.is_null() ? std::nullopt : std::optional<unsigned>(value.get<unsigned>());
}

DeviceResults DeviceResultsFrom(const json& in) {
    DeviceResults device;
    device.device = DeviceFrom(in.at("device"));
    const json& adapter = in.at("adapter");
    device.adapter.description = TextFrom(adapter.at("description"));
    device.adapter.driver = TextFrom(adapter.at("driver"));
    device.adapter.version = TextFrom(adapter.at("version"));
    device.adapter.vendorId = IdFrom(adapter.at("vendor_id"));
    device.adapter.deviceId = IdFrom(adapter.at("device_id"));
    device.maxAnisotropy = in.at("max_anisotropy").get<int>();
    // Runs of earlier versions name no deviations.
    if (in.contains("deviations")) {
        const json& deviations = in.at("deviations");
        if (!deviations.is_array()) throw std::invalid_argument("deviations are no list");
        for (const json& item : deviations) device.deviations.push_back(TextFrom(item));
    }
    device.fan.device = device.device;
    device.texture.device = device.device;
    for (const json& item : in.at("edges")) {
        EdgeRow row;
        row.samples = Bounded(item.at("samples"), 1, 16, "sample count");
        row.refused = item.at("refused").get<bool>();
        if (!row.refused) {
            row.figures.pixels = item.at("pixels").get<int>();
            row.figures.error.mean = FigureFrom(item.at("mean_error"));
            row.figures.error.p95 = FigureFrom(item.at("p95_error"));
            row.figures.levels = item.at("levels").get<int>();
            row.limit.mean = FigureFrom(item.at("limit_mean_error"));
            row.limit.p95 = FigureFrom(item.at("limit_p95_error"));
        }
        device.fan.edges.push_back(std::move(row));
    }
    for (const json& item : in.at("patterns")) {
        PatternResult pattern;
        pattern.samples = Bounded(item.at("samples"), 1, 16, "sample count");
        pattern.refused = item.at("refused").get<bool>();
        pattern.found = PointsFrom(item.at("found"));
        if (!item.at("reported").is_null()) pattern.reported = PointsFrom(item.at("reported"));
        device.fan.patterns.push_back(std::move(pattern));
    }
    for (const json& item : in.at("filters")) {
        FilterRow row;
        row.filter = FilterFrom(item.at("filter"));
        row.mipmapping = item.at("mipmapping").get<bool>();
        row.figures.meanAbsolute = SplitFrom(item.at("mean_abs_error"));
        row.figures.rms = SplitFrom(item.at("rms_error"));
        const json& pixels = item.at("pixels");
        row.figures.pixels = {pixels.at("near").get<int>(), pixels.at("middle").get<int>(), pixels.at("far").get<int>()};
        row.figures.sharpness = FigureFrom(item.at("sharpness"));
        row.figures.extraDetail = FigureFrom(item.at("extra_detail"));
        device.texture.filters.push_back(std::move(row));
    }
    if (in.contains("motion")) device.motion = MotionFrom(in.at("motion"));
    for (const json& item : in.at("levels")) {
        LevelFindings level;
        level.filter = FilterFrom(item.at("filter"));
        level.pixels = item.at("pixels").get<std::size_t>();
        level.rings.meanDeviation = FigureFrom(item.at("mean_deviation"));
        level.rings.largestDeviation = FigureFrom(item.at("largest_bin_deviation"));
        level.rings.angleOfLargest = FigureFrom(item.at("angle_of_largest")) / kDegreesPerRadian;
        level.rings.shown = RingsFrom(item.at("shown_begins"));
        level.rings.asked = RingsFrom(item.at("asked_begins"));
        device.texture.levels.push_back(std::move(level));
    }
    return device;
}

Results ResultsFrom(const json& in) {
    Results results;
    results.command = TextFrom(in.at("command"));
    const json& id = in.at("identification");
    results.machine.program = TextFrom(id.at("program"));
    results.machine.version = TextFrom(id.at("version"));
    results.machine.build = TextFrom(id.at("build"));
    results.machine.buildKind = TextFrom(id.at("build_kind"));
    results.machine.cpuModel = TextFrom(id.at("cpu").at("model"));
    results.machine.cores = id.at("cpu").at("cores").get<int>();
    results.machine.operatingSystem = TextFrom(id.at("operating_system"));
    results.machine.kernel = TextFrom(id.at("kernel"));
    results.machine.date = TextFrom(id.at("date"));
    const json& settings = in.at("settings");
    results.settings.width = settings.at("width").get<int>();
    results.settings.height = settings.at("height").get<int>();
    if (!settings.at("phase").is_null()) results.settings.phase = settings.at("phase").get<double>();
    for (const json& count : settings.at("sample_counts")) {
        results.settings.sampleCounts.push_back(Bounded(count, 1, 16, "sample count"));
    }
    if (!settings.at("ideal_samples_per_axis").is_null()) {
        results.settings.idealSamplesPerAxis = settings.at("ideal_samples_per_axis").get<int>();
    }
    for (const json& filter : settings.at("level_filters")) results.settings.levelFilters.push_back(FilterFrom(filter));
    if (settings.contains("frames")) {
        results.settings.frames = Bounded(settings.at("frames"), kFewestMotionFrames, kMostMotionFrames, "frames");
    }
    if (settings.contains("speed")) results.settings.speed = FigureFrom(settings.at("speed"));
    for (const json& device : in.at("devices")) results.devices.push_back(DeviceResultsFrom(device));
    return results;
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = path + ": cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kLargestReadFile) {
            reason = path + ": not a serrivue-judge result file (larger than any result file)";
            return std::nullopt;
        }
    }
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("format") ||
        document["format"] != kResultsFormat) {
        reason = path + ": not a serrivue-judge result file";
        return std::nullopt;
    }
    const json& version = document.contains("schema_version") ? document["schema_version"] : json();
    if (!version.is_number_integer() || version.get<long long>() != kResultsSchemaVersion) {
        reason = path + ": schema version " + (version.is_null() ? std::string("missing") : version.dump()) +
                 ", this program reads version " + std::to_string(kResultsSchemaVersion);
        return std::nullopt;
    }
    try {
        return ResultsFrom(document);
    } catch (const std::exception& error) {
        reason = path + ": not a valid serrivue-judge result file (" + std::string(error.what()) + ")";
        return std::nullopt;
    }
}

}  // namespace judge
