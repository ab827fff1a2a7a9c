/*
 * Turns the results of a run into an indented JSON document and reads such a document back into
 * the same structures. Writing goes from the whole document down to single figures through small
 * functions that return JSON values. Each section and row kind has a matching reader, and both
 * sides take their spellings from one set of key constants, so a change to one side needs the same
 * change to the other. Reading goes through fixed gates: a regular file of limited size, limited
 * nesting, parsing, the format name, the schema version, and then the contents. Past those gates
 * the readers report a bad value by throwing, and the outermost reader turns the exception into a
 * reason text and an empty optional, so callers never get half a result.
 */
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

// About 57.2958. Angles are kept in radians in memory and in degrees in the file, so LevelJson
// multiplies by this and LevelFrom divides by it.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// 64 MiB, or 67108864 bytes. ReadRegularFile compares it with the size the file system reports and
// again with the bytes it has actually read.
constexpr std::size_t kLargestReadFile = 64u << 20;
// Bounds no run comes near; past them a file is no result file.
constexpr int kDeepestNesting = 16;         // a run nests 6 deep
// The length TextFrom hands to TerminalText for each text taken from a file.
constexpr std::size_t kLongestFileText = 256;
// The most items RowsFrom accepts in one list, checked before the first row is built.
constexpr std::size_t kMostRows = 4096;
constexpr int kLargestSide = 16384;
// 16384 * 16384 / 2 is 134217728. Both the product and the result fit in an int, so a pixel count
// that passes this bound can be narrowed to int without loss.
constexpr int kMostPixels = kLargestSide * kLargestSide / 2;
// 2^53: up to here a double holds each integer exactly, so a count keeps its value even where it
// is turned into a floating-point number.
constexpr std::int64_t kMostCount = std::int64_t{1} << 53;

// Each key of the layout, spelt once for the writer and the reader.
namespace key {
// ResultsFromText looks at this key and the next before the others, so a file of another kind or
// another layout gets a message of its own instead of a complaint about some missing key.
constexpr char kFormat[] = "format";
constexpr char kSchemaVersion[] = "schema_version";
constexpr char kCommand[] = "command";
// Written for people who open the file; ResultsFrom does not look at it.
constexpr char kUnits[] = "units";
constexpr char kIdentification[] = "identification";
constexpr char kSettings[] = "settings";
constexpr char kDevices[] = "devices";
// identification
constexpr char kProgram[] = "program";
constexpr char kVersion[] = "version";  // also the adapter's
constexpr char kBuild[] = "build";
constexpr char kBuildKind[] = "build_kind";
constexpr char kCpu[] = "cpu";
constexpr char kModel[] = "model";
constexpr char kCores[] = "cores";
constexpr char kOperatingSystem[] = "operating_system";
constexpr char kKernel[] = "kernel";
constexpr char kDate[] = "date";
// settings
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kPhase[] = "phase";
constexpr char kSampleCounts[] = "sample_counts";
constexpr char kIdealSamplesPerAxis[] = "ideal_samples_per_axis";
constexpr char kLevelFilters[] = "level_filters";
constexpr char kFrames[] = "frames";
constexpr char kSpeed[] = "speed";
// a device
constexpr char kDevice[] = "device";
constexpr char kAdapter[] = "adapter";
constexpr char kDescription[] = "description";
constexpr char kDriver[] = "driver";
constexpr char kVendorId[] = "vendor_id";
constexpr char kDeviceId[] = "device_id";
constexpr char kMaxAnisotropy[] = "max_anisotropy";
constexpr char kDeviations[] = "deviations";
constexpr char kEdges[] = "edges";
constexpr char kPatterns[] = "patterns";
constexpr char kFilters[] = "filters";
constexpr char kLevels[] = "levels";  // a device's level rows, and an edge row's count of levels
constexpr char kMotion[] = "motion";
// rows
constexpr char kSamples[] = "samples";
constexpr char kRefused[] = "refused";
constexpr char kPixels[] = "pixels";
constexpr char kMeanError[] = "mean_error";
constexpr char kP95Error[] = "p95_error";
constexpr char kEffectiveSamples[] = "effective_samples";
constexpr char kLimitPrefix[] = "limit_";  // before a figure of the limit any pattern can reach
constexpr char kFound[] = "found";
constexpr char kReported[] = "reported";
constexpr char kX[] = "x";
constexpr char kY[] = "y";
constexpr char kCount[] = "count";
constexpr char kFilter[] = "filter";
constexpr char kMipmapping[] = "mipmapping";
constexpr char kMeanAbsError[] = "mean_abs_error";
constexpr char kRmsError[] = "rms_error";
constexpr char kSharpness[] = "sharpness";
constexpr char kExtraDetail[] = "extra_detail";
constexpr char kMeanDeviation[] = "mean_deviation";
constexpr char kLargestBinDeviation[] = "largest_bin_deviation";
constexpr char kAngleOfLargest[] = "angle_of_largest";
constexpr char kAngleBins[] = "angle_bins";
constexpr char kShownBegins[] = "shown_begins";
constexpr char kAskedBegins[] = "asked_begins";
constexpr char kCrawl[] = "crawl";
constexpr char kShimmer[] = "shimmer";
constexpr char kSteps[] = "steps";
constexpr char kPopping[] = "popping";
constexpr char kTemporalError[] = "temporal_error";
constexpr char kFlicker[] = "flicker";
constexpr char kFrameSecondDifference[] = "frame_second_difference";
constexpr char kIdealSecondDifference[] = "ideal_second_difference";
constexpr char kTriples[] = "triples";
// the parts of the tube
constexpr char kAll[] = "all";
// Indexed by part number, so the order must match the order of the parts in the arrays that
// SplitJson and PartCountsJson walk. Raising kParts without adding a name would leave a null
// pointer at the end.
constexpr const char* kPartNames[kParts] = {"near", "middle", "far"};
}  // namespace key

// Limit("mean_error") gives "limit_mean_error". The prefix lets the limit's figures lie in the
// same flat object as the measured ones without overwriting them.
std::string Limit(const char* figure) { return std::string(key::kLimitPrefix) + figure; }

// ---- the values: writing each kind, and reading it back ----
// Every value read is checked for its kind and range before it is used: a
// file from elsewhere may hold anything, and a number that does not fit would
// be undefined behaviour or a wrong figure, never an error.

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument(what); }

// A figure that is no finite number is written as null, which JSON can hold.
json Figure(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

// A figure: a number, or null for one that was not finite.
double FigureFrom(const json& value) {
    // The counterpart of Figure. Infinity and NaN are both written as null, so both come back as
    // NaN, and an infinite figure does not survive the round trip as infinity.
    if (value.is_null()) return std::numeric_limits<double>::quiet_NaN();
    // Integers pass as well: a figure written as 1 is read as 1.0.
    if (!value.is_number()) Refuse("a figure that is no number");
    return value.get<double>();
}

// Text from a file is shown on terminals and pages: no control or bidi
// character, and no longer than any name a run writes.
std::string TextFrom(const json& value) {
    if (!value.is_string()) Refuse("a text that is no string");
    return TerminalText(value.get_ref<const std::string&>(), kLongestFileText);
}

// An integer that is one (not 1.5, not true) and lies in [lowest, highest].
std::int64_t IntegerFrom(const json& value, std::int64_t lowest, std::int64_t highest, const char* what) {
    // The library keeps the literal's kind, so 2.0 counts as a floating-point number and is
    // refused although its value is whole.
    if (!value.is_number_integer()) Refuse(std::string(what) + " is no integer");
    if (value.is_number_unsigned()) {
        // Compared while still unsigned, before the cast: 18446744073709551615 would become -1 as
        // a signed number and slip under the upper bound. This relies on highest not being
        // negative, which holds for the calls here.
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) Refuse(std::string(what) + " out of range");
        return static_cast<std::int64_t>(number);
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < lowest || number > highest) Refuse(std::string(what) + " out of range");
    return number;
}

// Both bounds are ints, so whatever IntegerFrom lets through fits an int and the cast keeps its
// value.
int Bounded(const json& value, int lowest, int highest, const char* what) {
    return static_cast<int>(IntegerFrom(value, lowest, highest, what));
}

// Numbers and strings are not converted: 1 and "true" are refused, and only JSON's own true and
// false pass.
bool FlagFrom(const json& value, const char* what) {
    if (!value.is_boolean()) Refuse(std::string(what) + " is no true or false");
    return value.get<bool>();
}

// Returns its own argument, so that a caller can check and loop in one expression. The reference
// points into the parsed document and is good only as long as that document lives. The size is
// tested before any element is touched.
const json& ArrayFrom(const json& value, std::size_t most, const char* what) {
    if (!value.is_array()) Refuse(std::string(what) + " is no list");
    if (value.size() > most) Refuse(std::string("more ") + what + " than any run writes");
    return value;
}

// The check does more than improve the message. The library's contains() answers false on a value
// that is no object, so without it MotionFrom would take a list or a number for a motion section
// with no rows.
const json& ObjectFrom(const json& value, const char* what) {
    if (!value.is_object()) Refuse(std::string(what) + " is no object");
    return value;
}

// Filters and devices are written by their names (FilterName, DeviceName).
TextureFilter FilterFrom(const json& name) {
    // get_ref throws a type error on a value of another kind. With this test first, a number or
    // null ends in the same "unknown filter" refusal as a misspelt name.
    if (name.is_string()) {
        for (TextureFilter filter : kTextureFilters) {
            if (name.get_ref<const std::string&>() == FilterName(filter)) return filter;
        }
    }
    Refuse("an unknown filter");
}

Device DeviceFrom(const json& name) {
    for (const Device device : {Device::Hal, Device::Ref}) {
        if (name.is_string() && name.get_ref<const std::string&>() == DeviceName(device)) return device;
    }
    Refuse("an unknown device");
}

// Null means that the adapter gave no id, which is kept apart from an id of 0. The upper bound is
// the largest 32-bit value: 4294967295 passes and 4294967296 is refused.
std::optional<unsigned> IdFrom(const json& value) {
    if (value.is_null()) return std::nullopt;
    return static_cast<unsigned>(IntegerFrom(value, 0, 0xffffffffll, "an adapter id"));
}

json Units() {
    // The library makes an object of a list whose items are all pairs starting with a string. An
    // entry with a third string would turn the whole value into an array of arrays.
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

// ---- the parts of the tube ----

json SplitJson(const ErrorSplit& split) {
    // ordered_json keeps the order of insertion, so the file shows the figure for the whole tube
    // first and then near, middle and far.
    json out = {{key::kAll, Figure(split.all)}};
    for (int part = 0; part < kParts; ++part) out[key::kPartNames[part]] = Figure(split.parts[part]);
    return out;
}

// All four keys must be present, since at() throws on a missing one. A null under a key is
// accepted and becomes NaN, as FigureFrom describes.
ErrorSplit SplitFrom(const json& split) {
    ObjectFrom(split, "a split figure");
    ErrorSplit out;
    out.all = FigureFrom(split.at(key::kAll));
    for (int part = 0; part < kParts; ++part) out.parts[part] = FigureFrom(split.at(key::kPartNames[part]));
    return out;
}

// A template because the counts come in different widths: steps and triples are 64-bit, while the
// pixel counts of a filter row are read back through a cast to int. Counts of 10, 4 and 0 give
// {"near": 10, "middle": 4, "far": 0}.
template <typename Count>
json PartCountsJson(const std::array<Count, kParts>& counts) {
    json out = json::object();
    for (int part = 0; part < kParts; ++part) out[key::kPartNames[part]] = counts[part];
    return out;
}

// `what`: the object, `each`: one of its counts.
std::array<std::int64_t, kParts> PartCountsFrom(const json& counts, std::int64_t most, const char* what,
                                                const char* each) {
    ObjectFrom(counts, what);
    std::array<std::int64_t, kParts> out{};
    for (int part = 0; part < kParts; ++part) out[part] = IntegerFrom(counts.at(key::kPartNames[part]), 0, most, each);
    return out;
}

// ---- the fan ----

json PointsJson(const std::vector<SamplePoint>& points) {
    // Starts as an explicit array so that no points are written as [] and not as null. PatternJson
    // needs the difference, because null there means that nothing was reported.
    json list = json::array();
    for (const SamplePoint& point : points) {
        list.push_back({{key::kX, point.sx}, {key::kY, point.sy}, {key::kCount, point.count}});
    }
    return list;
}

std::vector<SamplePoint> PointsFrom(const json& list) {
    std::vector<SamplePoint> points;
    // A list holds at most one entry for each cell of the sub-pixel grid. Entries are kept in file
    // order and are not merged, so the same position given twice stays two entries.
    for (const json& point : ArrayFrom(list, kSubPixelGrid * kSubPixelGrid, "sample positions")) {
        ObjectFrom(point, "a sample position");
        points.push_back(SamplePoint{Bounded(point.at(key::kX), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at(key::kY), 0, kSubPixelGrid - 1, "sample position"),
                                     Bounded(point.at(key::kCount), 1, 16, "samples at a position")});
    }
    return points;
}

json EdgeRowJson(const EdgeRow& row) {
    json item = {{key::kSamples, row.samples}, {key::kRefused, row.refused}};
    // A refused sample count has no figures, so the row ends after its first two keys. EdgeRowFrom
    // tests the same flag before it asks for the others; asking for them in a refused row would
    // throw.
    if (!row.refused) {
        item[key::kPixels] = row.figures.pixels;
        item[key::kMeanError] = Figure(row.figures.error.mean);
        item[key::kP95Error] = Figure(row.figures.error.p95);
        item[key::kLevels] = row.figures.levels;
        // Nine levels give 8 here. EdgeRowFrom takes kLevels alone, so editing this value in a
        // file changes nothing that is read back.
        item[key::kEffectiveSamples] = row.figures.levels - 1;  // written for readers only
        item[Limit(key::kMeanError)] = Figure(row.limit.mean);
        item[Limit(key::kP95Error)] = Figure(row.limit.p95);
    }
    return item;
}

EdgeRow EdgeRowFrom(const json& item) {
    ObjectFrom(item, "an edge row");
    EdgeRow row;
    row.samples = Bounded(item.at(key::kSamples), 1, 16, "sample count");
    row.refused = FlagFrom(item.at(key::kRefused), "refused");
    // For a refused row the figures and the limit stay as EdgeRow's own construction leaves them,
    // so users of the row must look at refused first.
    if (!row.refused) {
        row.figures.pixels = Bounded(item.at(key::kPixels), 0, kMostPixels, "pixels");
        row.figures.error.mean = FigureFrom(item.at(key::kMeanError));
        row.figures.error.p95 = FigureFrom(item.at(key::kP95Error));
        row.figures.levels = Bounded(item.at(key::kLevels), 0, kMostPixels, "levels");
        row.limit.mean = FigureFrom(item.at(Limit(key::kMeanError)));
        row.limit.p95 = FigureFrom(item.at(Limit(key::kP95Error)));
    }
    return row;
}

json PatternJson(const PatternResult& pattern) {
    // Unlike an edge row, a refused pattern still writes all its keys. A null under "reported"
    // says the optional is unset, while [] says it is set and holds no points.
    return {{key::kSamples, pattern.samples},
            {key::kRefused, pattern.refused},
            {key::kFound, PointsJson(pattern.found)},
            {key::kReported, pattern.reported ? PointsJson(*pattern.reported) : json(nullptr)}};
}

PatternResult PatternFrom(const json& item) {
    ObjectFrom(item, "a pattern row");
    PatternResult pattern;
    pattern.samples = Bounded(item.at(key::kSamples), 1, 16, "sample count");
    pattern.refused = FlagFrom(item.at(key::kRefused), "refused");
    pattern.found = PointsFrom(item.at(key::kFound));
    // The key itself is required, since at() throws without it; only its value may be null, and
    // then reported stays unset.
    if (!item.at(key::kReported).is_null()) pattern.reported = PointsFrom(item.at(key::kReported));
    return pattern;
}

// ---- the tube ----

json FilterRowJson(const FilterRow& row) {
    const FilterFigures& f = row.figures;
    return {{key::kFilter, FilterName(row.filter)},
            {key::kMipmapping, row.mipmapping},
            {key::kMeanAbsError, SplitJson(f.meanAbsolute)},
            {key::kRmsError, SplitJson(f.rms)},
            {key::kPixels, PartCountsJson(f.pixels)},
            {key::kSharpness, Figure(f.sharpness)},
            {key::kExtraDetail, Figure(f.extraDetail)}};
}

FilterRow FilterRowFrom(const json& item) {
    ObjectFrom(item, "a filter row");
    FilterRow row;
    row.filter = FilterFrom(item.at(key::kFilter));
    row.mipmapping = FlagFrom(item.at(key::kMipmapping), "mipmapping");
    row.figures.meanAbsolute = SplitFrom(item.at(key::kMeanAbsError));
    row.figures.rms = SplitFrom(item.at(key::kRmsError));
    // The bound given here is what makes the narrowing in the next statement lossless: no count
    // above 134217728 gets through. The first "pixels" names the object in messages, the second
    // one of its counts.
    const std::array<std::int64_t, kParts> pixels = PartCountsFrom(item.at(key::kPixels), kMostPixels, "pixels", "pixels");
    for (int part = 0; part < kParts; ++part) row.figures.pixels[part] = static_cast<int>(pixels[part]);
    row.figures.sharpness = FigureFrom(item.at(key::kSharpness));
    row.figures.extraDetail = FigureFrom(item.at(key::kExtraDetail));
    return row;
}

json RingsJson(const std::vector<std::vector<double>>& begins) {
    // The outer index is the mipmap level and the inner one the angle bin. Neither is written out,
    // so the order of both lists carries the meaning.
    json levels = json::array();
    for (const std::vector<double>& bins : begins) {
        json row = json::array();
        // A negative begin is an ordinary number meaning that the level was not reached (see
        // Units), and it is written as it is. Only a value that is not finite becomes null.
        for (double begin : bins) row.push_back(Figure(begin));
        levels.push_back(std::move(row));
    }
    return levels;
}

std::vector<std::vector<double>> RingsFrom(const json& levels) {
    std::vector<std::vector<double>> begins;
    for (const json& row : ArrayFrom(levels, 32, "mipmap levels")) {
        // The length must match exactly, so that code which indexes a ring by its angle bin can
        // count on kAngleBins entries. The kind is tested first because size() also answers for
        // values that are no list.
        if (!row.is_array() || row.size() != static_cast<std::size_t>(kAngleBins)) Refuse("wrong number of angle bins");
        std::vector<double> bins;
        for (const json& begin : row) bins.push_back(FigureFrom(begin));
        begins.push_back(std::move(bins));
    }
    return begins;
}

// The angle is the one figure converted on the way out: pi / 2 in memory is written as 90. The bin
// count is written beside the rings so that a reader of the file need not count them.
json LevelJson(const LevelFindings& level) {
    return {{key::kFilter, FilterName(level.filter)},
            {key::kPixels, level.pixels},
            {key::kMeanDeviation, Figure(level.rings.meanDeviation)},
            {key::kLargestBinDeviation, Figure(level.rings.largestDeviation)},
            {key::kAngleOfLargest, Figure(level.rings.angleOfLargest * kDegreesPerRadian)},
            {key::kAngleBins, kAngleBins},
            {key::kShownBegins, RingsJson(level.rings.shown)},
            {key::kAskedBegins, RingsJson(level.rings.asked)}};
}

LevelFindings LevelFrom(const json& item) {
    ObjectFrom(item, "a level row");
    LevelFindings level;
    level.filter = FilterFrom(item.at(key::kFilter));
    level.pixels = static_cast<std::size_t>(IntegerFrom(item.at(key::kPixels), 0, kMostPixels, "pixels"));
    level.rings.meanDeviation = FigureFrom(item.at(key::kMeanDeviation));
    level.rings.largestDeviation = FigureFrom(item.at(key::kLargestBinDeviation));
    // Back to radians: 90 / 57.2958 is about 1.5708. The round trip may differ in the last digits,
    // and a null angle stays NaN through the division.
    level.rings.angleOfLargest = FigureFrom(item.at(key::kAngleOfLargest)) / kDegreesPerRadian;
    // RingsFrom would also refuse rings of another length. Testing the stated number first gives a
    // message that names the number expected, and it catches a wrong number even where there are
    // no rings at all.
    if (IntegerFrom(item.at(key::kAngleBins), 0, kMostPixels, "angle_bins") != kAngleBins) {
        Refuse("angle_bins is not " + std::to_string(kAngleBins));
    }
    level.rings.shown = RingsFrom(item.at(key::kShownBegins));
    level.rings.asked = RingsFrom(item.at(key::kAskedBegins));
    // The plots draw each level's shown and asked rings together.
    if (level.rings.shown.size() != level.rings.asked.size()) {
        Refuse("shown_begins and asked_begins differ in their number of levels");
    }
    return level;
}

// ---- motion ----

// The crawl's figures; `limit` those of the limit any pattern can reach.
void AddCrawlFigures(json& item, const CrawlFigures& figures, bool limit) {
    // With limit set, "popping" becomes "limit_popping". CrawlRowJson calls this function twice on
    // the same object, and without the prefix the second call would overwrite the figures of the
    // first.
    const auto name = [limit](const char* figure) { return limit ? Limit(figure) : std::string(figure); };
    item[name(key::kMeanError)] = Figure(figures.error.mean);
    item[name(key::kP95Error)] = Figure(figures.error.p95);
    item[name(key::kPopping)] = Figure(figures.popping);
}

// The step count comes in as an argument because the file holds it once per row. CrawlRowFrom
// gives the same number to the measured figures and to the limit.
CrawlFigures CrawlFiguresFrom(const json& item, std::int64_t steps, bool limit) {
    // Must build the same names as the lambda in AddCrawlFigures, or at() finds no key and the
    // whole file is refused.
    const auto name = [limit](const char* figure) { return limit ? Limit(figure) : std::string(figure); };
    CrawlFigures figures;
    figures.steps = steps;
    figures.error.mean = FigureFrom(item.at(name(key::kMeanError)));
    figures.error.p95 = FigureFrom(item.at(name(key::kP95Error)));
    figures.popping = FigureFrom(item.at(name(key::kPopping)));
    return figures;
}

json CrawlRowJson(const CrawlRow& row) {
    json item = {{key::kSamples, row.samples}, {key::kRefused, row.refused}};
    if (!row.refused) {
        // Only the measured figures' count is written; AddCrawlFigures leaves steps out for both
        // sets.
        item[key::kSteps] = row.figures.steps;
        AddCrawlFigures(item, row.figures, false);
        AddCrawlFigures(item, row.limit, true);
    }
    return item;
}

CrawlRow CrawlRowFrom(const json& item) {
    ObjectFrom(item, "a crawl row");
    CrawlRow row;
    row.samples = Bounded(item.at(key::kSamples), 1, 16, "sample count");
    row.refused = FlagFrom(item.at(key::kRefused), "refused");
    if (!row.refused) {
        // Read before the two sets of figures, since both take it. It stays a 64-bit number all
        // the way, so the bound can be 2^53 and not the smaller one for pixels.
        const std::int64_t steps = IntegerFrom(item.at(key::kSteps), 0, kMostCount, "steps");
        row.figures = CrawlFiguresFrom(item, steps, false);
        row.limit = CrawlFiguresFrom(item, steps, true);
    }
    return row;
}

json ShimmerRowJson(const ShimmerRow& row) {
    const ShimmerFigures& f = row.figures;
    return {{key::kFilter, FilterName(row.filter)},
            {key::kMipmapping, row.mipmapping},
            {key::kTemporalError, SplitJson(f.temporalError)},
            {key::kFlicker, SplitJson(f.flicker)},
            {key::kFrameSecondDifference, SplitJson(f.frameSecondDifference)},
            {key::kIdealSecondDifference, SplitJson(f.idealSecondDifference)},
            {key::kSteps, PartCountsJson(f.steps)},
            {key::kTriples, PartCountsJson(f.triples)}};
}

ShimmerRow ShimmerRowFrom(const json& item) {
    ObjectFrom(item, "a shimmer row");
    ShimmerRow row;
    row.filter = FilterFrom(item.at(key::kFilter));
    row.mipmapping = FlagFrom(item.at(key::kMipmapping), "mipmapping");
    row.figures.temporalError = SplitFrom(item.at(key::kTemporalError));
    row.figures.flicker = SplitFrom(item.at(key::kFlicker));
    row.figures.frameSecondDifference = SplitFrom(item.at(key::kFrameSecondDifference));
    row.figures.idealSecondDifference = SplitFrom(item.at(key::kIdealSecondDifference));
    // Assigned whole, without the cast that FilterRowFrom needs, because these counts are kept as
    // 64-bit integers.
    row.figures.steps = PartCountsFrom(item.at(key::kSteps), kMostCount, "a count of pixel steps", "steps");
    row.figures.triples = PartCountsFrom(item.at(key::kTriples), kMostCount, "a count of pixel steps", "steps");
    return row;
}

// A list of rows under its key: written with `write`, read back with `read`.
template <typename Row, typename Write>
json RowsJson(const std::vector<Row>& rows, Write write) {
    // An explicit array, so that an empty vector is written as []. A default json value is null,
    // which ArrayFrom would refuse when the file is read back.
    json list = json::array();
    for (const Row& row : rows) list.push_back(write(row));
    return list;
}

// Row cannot be deduced from the arguments, so each call names it. The reader may return any type
// that converts to Row, which lets TextFrom and FilterFrom serve for plain lists of strings and
// filters. A throw from one item drops the whole list and ends the reading of the file.
template <typename Row, typename Read>
std::vector<Row> RowsFrom(const json& list, const char* what, Read read) {
    std::vector<Row> rows;
    for (const json& item : ArrayFrom(list, kMostRows, what)) rows.push_back(read(item));
    return rows;
}

// Each kind of rows under its own key; a kind not measured is left out.
json MotionJson(const DeviceMotionFindings& motion) {
    json out = json::object();
    if (!motion.crawl.empty()) out[key::kCrawl] = RowsJson(motion.crawl, CrawlRowJson);
    if (!motion.shimmer.empty()) out[key::kShimmer] = RowsJson(motion.shimmer, ShimmerRowJson);
    return out;
}

DeviceMotionFindings MotionFrom(const json& in) {
    ObjectFrom(in, "motion");
    DeviceMotionFindings motion;
    // An absent key leaves the vector empty, which is just the case in which MotionJson leaves the
    // key out, so the two agree.
    if (in.contains(key::kCrawl)) motion.crawl = RowsFrom<CrawlRow>(in.at(key::kCrawl), "crawl rows", CrawlRowFrom);
    if (in.contains(key::kShimmer)) {
        motion.shimmer = RowsFrom<ShimmerRow>(in.at(key::kShimmer), "shimmer rows", ShimmerRowFrom);
    }
    return motion;
}

// ---- a device ----

json AdapterJson(const AdapterIdentity& adapter) {
    // The texts go out as they are and are passed through TerminalText only on reading, so an
    // identity that has been through a file can differ from the one measured, for instance where a
    // text is longer than kLongestFileText.
    return {{key::kDescription, adapter.description},
            {key::kDriver, adapter.driver},
            {key::kVersion, adapter.version},
            {key::kVendorId, adapter.vendorId ? json(*adapter.vendorId) : json(nullptr)},
            {key::kDeviceId, adapter.deviceId ? json(*adapter.deviceId) : json(nullptr)}};
}

AdapterIdentity AdapterFrom(const json& in) {
    const json& adapter = ObjectFrom(in, "the adapter");
    AdapterIdentity out;
    out.description = TextFrom(adapter.at(key::kDescription));
    out.driver = TextFrom(adapter.at(key::kDriver));
    out.version = TextFrom(adapter.at(key::kVersion));
    out.vendorId = IdFrom(adapter.at(key::kVendorId));
    out.deviceId = IdFrom(adapter.at(key::kDeviceId));
    return out;
}

json DeviceJson(const DeviceResults& device) {
    json out = {{key::kDevice, DeviceName(device.device)},
                {key::kAdapter, AdapterJson(device.adapter)},
                {key::kMaxAnisotropy, device.maxAnisotropy},
                {key::kDeviations, device.deviations},
                {key::kEdges, RowsJson(device.fan.edges, EdgeRowJson)},
                {key::kPatterns, RowsJson(device.fan.patterns, PatternJson)},
                {key::kFilters, RowsJson(device.texture.filters, FilterRowJson)},
                {key::kLevels, RowsJson(device.texture.levels, LevelJson)}};
    // Without motion the key is absent, not null. DeviceResultsFrom asks contains() and would
    // refuse a null, because MotionFrom wants an object.
    if (!device.motion.Empty()) out[key::kMotion] = MotionJson(device.motion);
    return out;
}

DeviceResults DeviceResultsFrom(const json& in) {
    ObjectFrom(in, "a device");
    DeviceResults device;
    device.device = DeviceFrom(in.at(key::kDevice));
    device.adapter = AdapterFrom(in.at(key::kAdapter));
    device.maxAnisotropy = Bounded(in.at(key::kMaxAnisotropy), 0, 1024, "max_anisotropy");
    // Runs of earlier versions name no deviations.
    if (in.contains(key::kDeviations)) {
        device.deviations = RowsFrom<std::string>(in.at(key::kDeviations), "deviations", TextFrom);
    }
    // The file names the device once, but the fan and the texture findings each carry a copy. Both
    // are filled in here, or they would disagree with the device they belong to.
    device.fan.device = device.device;
    device.texture.device = device.device;
    device.fan.edges = RowsFrom<EdgeRow>(in.at(key::kEdges), "edge rows", EdgeRowFrom);
    device.fan.patterns = RowsFrom<PatternResult>(in.at(key::kPatterns), "pattern rows", PatternFrom);
    device.texture.filters = RowsFrom<FilterRow>(in.at(key::kFilters), "filter rows", FilterRowFrom);
    if (in.contains(key::kMotion)) device.motion = MotionFrom(in.at(key::kMotion));
    device.texture.levels = RowsFrom<LevelFindings>(in.at(key::kLevels), "level rows", LevelFrom);
    return device;
}

// ---- the run ----

json SettingsJson(const RunSettings& settings) {
    json out = {{key::kWidth, settings.width}, {key::kHeight, settings.height}};
    // An unset phase and one that is not finite are both written as null, and SettingsFrom reads
    // both back as unset.
    out[key::kPhase] = settings.phase ? Figure(*settings.phase) : json(nullptr);
    out[key::kSampleCounts] = settings.sampleCounts;
    out[key::kIdealSamplesPerAxis] =
        settings.idealSamplesPerAxis ? json(*settings.idealSamplesPerAxis) : json(nullptr);
    json filters = json::array();
    for (TextureFilter filter : settings.levelFilters) filters.push_back(FilterName(filter));
    out[key::kLevelFilters] = std::move(filters);
    // Frames and speed are left out when unset, unlike the phase, which is written as null.
    // SettingsFrom therefore tests these two with contains() and the phase with is_null().
    if (settings.frames) out[key::kFrames] = *settings.frames;
    if (settings.speed) out[key::kSpeed] = Figure(*settings.speed);
    return out;
}

RunSettings SettingsFrom(const json& in) {
    const json& settings = ObjectFrom(in, "settings");
    RunSettings out;
    out.width = Bounded(settings.at(key::kWidth), 0, kLargestSide, "width");
    out.height = Bounded(settings.at(key::kHeight), 0, kLargestSide, "height");
    if (!settings.at(key::kPhase).is_null()) out.phase = FigureFrom(settings.at(key::kPhase));
    for (const json& count : ArrayFrom(settings.at(key::kSampleCounts), kMostRows, "sample counts")) {
        out.sampleCounts.push_back(Bounded(count, 1, 16, "sample count"));
    }
    if (!settings.at(key::kIdealSamplesPerAxis).is_null()) {
        out.idealSamplesPerAxis = Bounded(settings.at(key::kIdealSamplesPerAxis), 1, 1024, "ideal_samples_per_axis");
    }
    out.levelFilters = RowsFrom<TextureFilter>(settings.at(key::kLevelFilters), "level filters", FilterFrom);
    if (settings.contains(key::kFrames)) {
        out.frames = Bounded(settings.at(key::kFrames), kFewestMotionFrames, kMostMotionFrames, "frames");
    }
    // A speed that was set but not finite is present as null, so it comes back as a set optional
    // holding NaN and not as an unset one.
    if (settings.contains(key::kSpeed)) out.speed = FigureFrom(settings.at(key::kSpeed));
    return out;
}

json IdentificationJson(const MachineIdentity& machine) {
    return {{key::kProgram, machine.program},
            {key::kVersion, machine.version},
            {key::kBuild, machine.build},
            {key::kBuildKind, machine.refPath},
            {key::kCpu, {{key::kModel, machine.cpuModel}, {key::kCores, machine.cores}}},
            {key::kOperatingSystem, machine.operatingSystem},
            {key::kKernel, machine.kernel},
            {key::kDate, machine.date}};
}

MachineIdentity IdentificationFrom(const json& in) {
    const json& id = ObjectFrom(in, "identification");
    MachineIdentity machine;
    machine.program = TextFrom(id.at(key::kProgram));
    machine.version = TextFrom(id.at(key::kVersion));
    machine.build = TextFrom(id.at(key::kBuild));
    // The field refPath travels under the key "build_kind"; IdentificationJson makes the same
    // pairing.
    machine.refPath = TextFrom(id.at(key::kBuildKind));
    const json& cpu = ObjectFrom(id.at(key::kCpu), "cpu");
    machine.cpuModel = TextFrom(cpu.at(key::kModel));
    // The upper bound is 1048576.
    machine.cores = Bounded(cpu.at(key::kCores), 0, 1 << 20, "cores");
    machine.operatingSystem = TextFrom(id.at(key::kOperatingSystem));
    machine.kernel = TextFrom(id.at(key::kKernel));
    machine.date = TextFrom(id.at(key::kDate));
    return machine;
}

json DocumentJson(const Results& results) {
    // Insertion order is file order, so the format name and the version stand at the top, where a
    // person opening the file sees them first.
    return {{key::kFormat, kResultsFormat},
            {key::kSchemaVersion, kResultsSchemaVersion},
            {key::kCommand, results.command},
            {key::kUnits, Units()},
            {key::kIdentification, IdentificationJson(results.machine)},
            {key::kSettings, SettingsJson(results.settings)},
            {key::kDevices, RowsJson(results.devices, DeviceJson)}};
}

// The document past its format and version, which ResultsFromText checks first.
Results ResultsFrom(const json& in) {
    Results results;
    // Here and in the readers below it, a missing key makes at() throw. ResultsFromText catches
    // that together with the refusals, so this function must be called inside its try block.
    results.command = TextFrom(in.at(key::kCommand));
    results.machine = IdentificationFrom(in.at(key::kIdentification));
    results.settings = SettingsFrom(in.at(key::kSettings));
    results.devices = RowsFrom<DeviceResults>(in.at(key::kDevices), "devices", DeviceResultsFrom);
    // RowsFrom accepts an empty list, so this needs its own test. Whoever gets Results from
    // ResultsFromText can count on at least one device.
    if (results.devices.empty()) Refuse("no device");
    return results;
}

// The deepest nesting of lists and objects in `text`, counted before parsing
// so that no parser or printer recurses as deep as a hostile file asks;
// stops counting past `most`.
int NestingDepth(const std::string& text, int most) {
    // For {"a":[1]} the depth goes 1, 2, 1, 0 and the answer is 2. Brackets are counted without
    // matching their kinds, which is enough for a bound; the parser judges the syntax later.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and the brackets
            // after it are not counted. A backslash as the very last byte moves i past the end,
            // and the loop condition then stops the scan.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // The answer is then most + 1, here 17, which is all the caller needs in order to
            // refuse; the rest of the text is not scanned.
            if (deepest > most) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero and make later nesting look
            // shallower. That does no harm, because the parser stops with an error at that same
            // bracket.
            --depth;
        }
    }
    return deepest;
}

// The file's bytes, when it is a regular file no larger than any result file:
// a FIFO or a device would block or never end.
std::optional<std::string> ReadRegularFile(const std::string& path, std::string& reason) {
    // O_NONBLOCK makes opening a FIFO without a writer return at once, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat status {};
    // Asks about the open descriptor and not the path, so the file tested is the file read even if
    // the path is replaced in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = path + ": not a serrivue-judge result file (not a regular file)";
    } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestReadFile) {
        reason = path + ": not a serrivue-judge result file (larger than any result file)";
    } else {
        // From here on the optional holds a string, so an empty file returns empty text and not a
        // read error. ResultsFromText then turns it away, as empty text is no JSON.
        text.emplace();
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any byte arrived; nothing is lost by asking
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = path + ": cannot be read (" + std::strerror(errno) + ")";
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(buffer, static_cast<std::size_t>(n));
            // The file may grow after fstat, so the limit is applied again to what was really
            // read. The text passes the limit by at most one buffer, 65536 bytes, before the loop
            // gives up.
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
    // Text that is no valid UTF-8 (a driver's odd name) is replaced, never a reason to fail.
    return DocumentJson(results).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The whole text is built in memory before WriteTextFile is called, so a failure while building it
// does not touch the file.
bool WriteResultsFile(const std::string& path, const Results& results, std::string& reason) {
    return WriteTextFile(path, ResultsJson(results), reason);
}

// The path is also the name that begins each message. When the result is empty, reason has been
// set by whichever of the two steps failed.
std::optional<Results> ReadResultsFile(const std::string& path, std::string& reason) {
    const std::optional<std::string> text = ReadRegularFile(path, reason);
    if (!text) return std::nullopt;
    return ResultsFromText(*text, path, reason);
}

std::optional<Results> ResultsFromText(const std::string& text, const std::string& name, std::string& reason) {
    // Must come before the parse, which would otherwise build the nested values first. The count
    // stops at 17, one past the limit.
    if (NestingDepth(text, kDeepestNesting) > kDeepestNesting) {
        reason = name + ": not a serrivue-judge result file (nested deeper than any result file)";
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad syntax gives a discarded value, which the next
    // test catches.
    const json document = json::parse(text, nullptr, false);
    // The order of the tests matters. On a const document, operator[] must not be used with a
    // missing key, so is_object() and contains() have to come before it.
    if (document.is_discarded() || !document.is_object() || !document.contains(key::kFormat) ||
        document[key::kFormat] != kResultsFormat) {
        reason = name + ": not a serrivue-judge result file";
        return std::nullopt;
    }
    // A missing key gives a null value, which fails the integer test below. The conditional yields
    // a temporary, and binding it to this reference keeps it alive until the function ends.
    const json& version = document.contains(key::kSchemaVersion) ? document[key::kSchemaVersion] : json();
    if (!version.is_number_integer() || version.get<long long>() != kResultsSchemaVersion) {
        // The value is shown as JSON, so a version given as a string appears with its quotes and
        // the reader can see why it did not match. It comes from the file, hence TerminalText and
        // the short limit of 40. A version written as null is also shown as missing.
        const std::string shown = version.is_null() ? std::string("missing") : TerminalText(version.dump(), 40);
        reason = name + ": schema version " + shown + ", this program reads version " +
                 std::to_string(kResultsSchemaVersion);
        return std::nullopt;
    }
    // Refuse throws std::invalid_argument, and the library's own errors for missing keys and wrong
    // types also derive from std::exception, so one handler covers both. The partly filled Results
    // is destroyed as the exception passes.
    try {
        return ResultsFrom(document);
    } catch (const std::exception& error) {
        reason = name + ": not a valid serrivue-judge result file (" + TerminalText(error.what(), 200) + ")";
        return std::nullopt;
    }
}

}  // namespace judge
