// The judge's commands. Each registers itself and its options on the
// program's command line (Add...Command); its run, after the parse, returns
// the process's exit status: 0 done, 1 a device or a file failed (one line on
// standard error), 2 bad usage.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "judge/measure/motion_frames.h"
#include "judge/seam/render.h"

namespace judge {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A command as registered: its part of the command line, and what runs when
// it was the one given.
struct Command {
    CLI::App* line = nullptr;
    std::function<int()> run;
};
using AddCommand = Command (*)(CLI::App& program);

Command AddShotCommand(CLI::App& program);
Command AddEdgesCommand(CLI::App& program);
Command AddPatternCommand(CLI::App& program);
Command AddIdealCommand(CLI::App& program);
Command AddFiltersCommand(CLI::App& program);
Command AddLodCommand(CLI::App& program);
Command AddMotionCommand(CLI::App& program);
Command AddReportCommand(CLI::App& program);
Command AddCompareCommand(CLI::App& program);
Command AddCacheCommand(CLI::App& program);

// --no-cache on the commands that use the ideal cache.
void AddNoCacheOption(CLI::App& command);

struct ShotOptions {
    Device device = Device::Hal;
    FrameSettings settings;
    std::string output;
};
int RunShot(const ShotOptions& options);

struct EdgesOptions {
    Device device = Device::Hal;
    std::vector<int> samples;
    std::string json;    // the results as JSON, when set
};
int RunEdges(const EdgesOptions& options);

struct PatternOptions {
    Device device = Device::Hal;
    int samples = 4;
    std::string output;  // the pattern as a picture, when set
    std::string json;    // the results as JSON, when set
};
int RunPattern(const PatternOptions& options);

struct IdealOptions {
    double phase = 0.0;
    std::string output;  // the ideal rounded to bytes, when set
};
int RunIdeal(const IdealOptions& options);

struct FiltersOptions {
    Device device = Device::Hal;
    double phase = 0.0;
    std::string json;    // the results as JSON, when set
};
int RunFilters(const FiltersOptions& options);

struct LodOptions {
    Device device = Device::Hal;
    TextureFilter filter = TextureFilter::Linear;
    double phase = 0.0;
    std::string output;  // the polar plot as an SVG file, when set
    std::string json;    // the results as JSON, when set
};
int RunLod(const LodOptions& options);

// The object whose motion is measured: the fan's edges crawl, the tube's texture shimmers.
enum class MotionObject { Fan, Tube };

struct MotionOptions {
    Device device = Device::Hal;
    MotionObject object = MotionObject::Fan;
    std::vector<int> samples;                   // the fan's sample counts
    std::optional<TextureFilter> filter;        // the tube: this filter only, when set
    std::optional<bool> mipmapping;             // the tube: this mipmapping only, when set
    int frames = kDefaultMotionFrames;          // consecutive frames, kFewestMotionFrames to kMostMotionFrames
    double speed = kDefaultMotionSpeed;         // the phase's step from frame to frame, finite, 0 or more
    std::string output;  // the plot as an SVG file, when set
    std::string json;    // the results as JSON, when set
};
int RunMotion(const MotionOptions& options);

struct ReportOptions {
    std::string folder = "judge-report";
    std::vector<int> samples;
    std::string json;  // a copy of the folder's results.json elsewhere, when set
    // Frames of the motion section at the viewer's starting speed; 0 leaves it out.
    int motionFrames = kDefaultMotionFrames;
};
int RunReport(const ReportOptions& options);

struct CompareOptions {
    std::vector<std::string> runs;  // result files, two or more with the baseline
    std::string folder;
    std::string baseline;             // the run every other is judged against, when set: it comes first
    std::vector<std::string> labels;  // one per run in order (the baseline first); the rest named by adapter and date
    double tolerance = 0.02;          // relative: a figure within this share of the baseline's is the same
    bool failOnWorse = false;         // exit status 1 when any figure is worse
};
int RunCompare(const CompareOptions& options);

struct CacheOptions {
    bool list = false;   // each entry
    bool clear = false;  // remove every entry
};
int RunCache(const CacheOptions& options);

}  // namespace judge
