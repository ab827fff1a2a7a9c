// serrivue-judge: renders the viewer's scenes headlessly through the viewer's
// own code and measures them.
#include <CLI/CLI.hpp>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>

#include "judge/cli/commands.h"
#include "judge/cli/interrupt.h"
#include "judge/cli/option_values.h"
#include "judge/output/image_file.h"
#include "judge/output/terminal_text.h"
#include "serrivue_version.h"

namespace {

using judge::Device;

const std::map<std::string, Device> kDevices{{"hal", Device::Hal}, {"ref", Device::Ref}};
const std::map<std::string, judge::TextureFilter> kFilters{{"point", judge::TextureFilter::Point},
                                                           {"linear", judge::TextureFilter::Linear},
                                                           {"anisotropic", judge::TextureFilter::Anisotropic}};
const std::map<std::string, bool> kSwitches{{"on", true}, {"off", false}};
const std::map<std::string, bool> kObjects{{"tube", true}, {"fan", false}};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An option that takes one of the names of `choices` (any case) and stores its value.
template <typename Value>
CLI::Option* AddChoice(CLI::App& command, const std::string& name, Value& target,
                       const std::map<std::string, Value>& choices, const std::string& description) {
    std::vector<std::string> names;
    std::string text;
    for (const auto& choice : choices) {
        names.push_back(choice.first);
        text += (text.empty() ? "" : "|") + choice.first;
    }
    return command
        .add_option_function<std::string>(
            name, [&target, &choices](const std::string& value) { target = choices.at(Lower(value)); }, description)
        ->check(CLI::IsMember(names, CLI::ignore_case))
        ->option_text(text);
}

// A file's name whose ending says what it holds: when it has one, it must be this one.
CLI::Validator EndingIn(const std::string& extension) {
    return CLI::Validator(
        [extension](std::string& path) {
            const std::string given = judge::ExtensionOf(path);
            if (given.empty() || given == extension) return std::string();
            return "the name must end in " + extension + " (this file holds " + extension.substr(1) + ")";
        },
        "");
}

void AddJsonOption(CLI::App& command, std::string& path) {
    command.add_option("--json", path, "also write the identification and every figure as JSON to this file")
        ->check(EndingIn(".json"));
}

void AddDeviceOption(CLI::App& command, Device& device) {
    AddChoice(command, "--device", device, kDevices, "hal (the adapter, OpenGL) or ref (the reference rasterizer)");
}

// An integer option's text: plain decimal in [lowest, highest] (CLI11 alone
// would take "0x10" and " 8").
CLI::Validator IntegerIn(long long lowest, long long highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) {
            if (judge::StrictInteger(text, lowest, highest)) return std::string();
            const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
            if (judge::StrictInteger(text, LLONG_MIN, LLONG_MAX)) return "Value " + text + " not in range " + range;
            return "'" + judge::TerminalText(text, 40) + "' is no whole number from " + range;
        },
        "");
}

// A number option's text, written back in one spelling: finite, -0 as 0.
// `leastZero`: the speed steps the phase from frame to frame, and below 0
// would turn the objects backwards.
CLI::Validator FiniteNumber(const char* what, bool leastZero) {
    return CLI::Validator(
        [what, leastZero](std::string& text) {
            const std::optional<double> value = judge::StrictNumber(text);
            if (!value) return std::string("the ") + what + " must be a finite number";
            if (leastZero && *value < 0.0) return std::string("the ") + what + " must be 0 or more";
            char canonical[32];
            std::snprintf(canonical, sizeof canonical, "%.17g", *value);
            text = canonical;
            return std::string();
        },
        "");
}

CLI::Option* AddPhaseOption(CLI::App& command, double& phase) {
    return command.add_option("--phase", phase, "animation phase (default 0)")->transform(FiniteNumber("phase", false));
}

// The first word names no command (CLI11 would only say that one is required).
const char* UnknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return nullptr;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->check_name(argv[1])) return nullptr;
    }
    return argv[1];
}

std::string PictureName(const std::string& path) {
    return judge::IsPictureName(path) ? std::string() : std::string("the name must end in .bmp or .png");
}

// The error and the usage of the command it concerns.
int Usage(const CLI::App& app, const CLI::Error& error) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands()) command = sub;
    std::fprintf(stderr, "serrivue-judge: %s\n\n%s", judge::TerminalText(error.what(), judge::kLongestTerminalLine).c_str(),
                 command->help().c_str());
    return judge::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"serrivue-judge: renders Serrivue's scenes without a window and measures them"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "serrivue-judge " SERRIVUE_VERSION, "print the version and exit");
    app.footer(
        "The HAL device is the adapter behind OpenGL. With Mesa, GALLIUM_DRIVER picks the driver\n"
        "(GALLIUM_DRIVER=llvmpipe or softpipe; add LIBGL_ALWAYS_SOFTWARE=1 where a GPU driver would\n"
        "be chosen first). The first line of every measurement names the device that drew it.");

    judge::ShotOptions shot;
    std::string mip = "on";
    CLI::App* shotCommand = app.add_subcommand("shot", "one frame with any settings the keys can make");
    AddDeviceOption(*shotCommand, shot.device);
    shotCommand->add_option("--samples", shot.settings.samples, "1 (no FSAA) or 2 to 16")
        ->check(IntegerIn(1, 16));
    AddChoice(*shotCommand, "--filter", shot.settings.filter, kFilters, "texture filter");
    AddChoice(*shotCommand, "--mip", shot.settings.mipmapping, kSwitches, "mipmapping");
    shotCommand->add_flag("--coloured-mips", shot.settings.colouredMips, "the texture with coloured mip levels");
    shotCommand->add_flag("--fog", shot.settings.fog, "exponential fog");
    AddChoice(*shotCommand, "--object", shot.settings.tube, kObjects, "the test object");
    shotCommand->add_option("--stage", shot.settings.textureStage, "texture stage 0 or 1")->check(IntegerIn(0, 1));
    shotCommand->add_option("--phase", shot.settings.phase, "animation phase (turns the objects as the animation would)")
        ->transform(FiniteNumber("phase", false));
    bool noOverlay = false;
    shotCommand->add_flag("--no-overlay", noOverlay, "leave out the text overlay");
    shotCommand->add_option("-o,--output", shot.output, "picture file, .bmp or .png")
        ->required()
        ->check(PictureName);

    judge::EdgesOptions edges;
    CLI::App* edgesCommand = app.add_subcommand("edges", "edge anti-aliasing against the exact coverage of the fan");
    AddDeviceOption(*edgesCommand, edges.device);
    edgesCommand->add_option("--samples", edges.samples, "sample counts, e.g. 1,2,4 (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    AddJsonOption(*edgesCommand, edges.json);

    judge::PatternOptions pattern;
    CLI::App* patternCommand = app.add_subcommand("pattern", "the sample positions found in rendered pixels");
    AddDeviceOption(*patternCommand, pattern.device);
    patternCommand->add_option("--samples", pattern.samples, "sample count, 1 to 16")->check(IntegerIn(1, 16));
    patternCommand->add_option("-o,--output", pattern.output, "the pattern as a picture, .bmp or .png")
        ->check(PictureName);
    AddJsonOption(*patternCommand, pattern.json);

    judge::IdealOptions ideal;
    CLI::App* idealCommand =
        app.add_subcommand("ideal", "the tube's ideal frame: its level-0 texture averaged over each pixel");
    AddPhaseOption(*idealCommand, ideal.phase);
    idealCommand->add_option("-o,--output", ideal.output, "the ideal as a picture, .bmp or .png")->check(PictureName);

    judge::FiltersOptions filters;
    CLI::App* filtersCommand = app.add_subcommand(
        "filters", "each texture filter, mipmapping on and off, against the tube's ideal frame");
    AddDeviceOption(*filtersCommand, filters.device);
    AddPhaseOption(*filtersCommand, filters.phase);
    AddJsonOption(*filtersCommand, filters.json);

    judge::LodOptions lod;
    CLI::App* lodCommand = app.add_subcommand(
        "lod", "the level of detail shown on the tube against the level the rules ask for, by angle");
    AddDeviceOption(*lodCommand, lod.device);
    AddChoice(*lodCommand, "--filter", lod.filter, kFilters, "texture filter (default linear)");
    AddPhaseOption(*lodCommand, lod.phase);
    lodCommand->add_option("-o,--output", lod.output, "the polar plot as an .svg file")->check(EndingIn(".svg"));
    AddJsonOption(*lodCommand, lod.json);

    judge::MotionOptions motion;
    CLI::App* motionCommand = app.add_subcommand(
        "motion", "consecutive frames of the animation: the fan's edges crawling against their exact coverage, or the "
                  "tube's texture shimmering against its ideal");
    AddDeviceOption(*motionCommand, motion.device);
    const std::map<std::string, judge::MotionObject> motionObjects{{"fan", judge::MotionObject::Fan},
                                                                    {"tube", judge::MotionObject::Tube}};
    AddChoice(*motionCommand, "--object", motion.object, motionObjects, "the test object (default fan)");
    motionCommand->add_option("--samples", motion.samples, "the fan's sample counts, e.g. 1,2,4 (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    judge::TextureFilter motionFilter = judge::TextureFilter::Point;
    bool motionMip = true;
    CLI::Option* motionFilterOption =
        AddChoice(*motionCommand, "--filter", motionFilter, kFilters, "the tube: this texture filter only");
    CLI::Option* motionMipOption =
        AddChoice(*motionCommand, "--mip", motionMip, kSwitches, "the tube: this mipmapping only");
    motionCommand
        ->add_option("--frames", motion.frames,
                     "consecutive frames, " + std::to_string(judge::kFewestMotionFrames) + " to " +
                         std::to_string(judge::kMostMotionFrames) + " (default " +
                         std::to_string(judge::kDefaultMotionFrames) + ")")
        ->check(IntegerIn(judge::kFewestMotionFrames, judge::kMostMotionFrames));
    motionCommand
        ->add_option("--speed", motion.speed,
                     "the phase's step from frame to frame, 0 or more (default 100, the viewer's)")
        ->transform(FiniteNumber("speed", true));
    motionCommand->add_option("-o,--output", motion.output, "the temporal error plot as an .svg file")
        ->check(EndingIn(".svg"));
    AddJsonOption(*motionCommand, motion.json);

    judge::ReportOptions report;
    report.folder = "judge-report";
    CLI::App* reportCommand = app.add_subcommand("report", "both devices, every sample count, as one HTML page");
    reportCommand->add_option("-o,--output", report.folder, "folder for index.html and its pictures");
    reportCommand->add_option("--samples", report.samples, "sample counts (default 1 to 9)")
        ->delimiter(',')
        ->check(IntegerIn(1, 16));
    reportCommand
        ->add_option("--motion-frames", report.motionFrames,
                     "frames of the motion section, " + std::to_string(judge::kFewestMotionFrames) + " to " +
                         std::to_string(judge::kMostMotionFrames) + ", or 0 to leave it out (default " +
                         std::to_string(judge::kDefaultMotionFrames) + ")")
        ->check(IntegerIn(0, 0) | IntegerIn(judge::kFewestMotionFrames, judge::kMostMotionFrames));
    reportCommand
        ->add_option("--json", report.json,
                     "also write the results as JSON to this file (the folder always has results.json)")
        ->check(EndingIn(".json"));

    judge::CompareOptions compare;
    CLI::App* compareCommand =
        app.add_subcommand("compare", "two or more runs' result files side by side, as one HTML page and a table");
    compareCommand->add_option("runs", compare.runs, "result files (--json or a report's results.json)")
        ->required()
        ->expected(2, -1);
    compareCommand->add_option("-o,--output", compare.folder, "folder for index.html")->required();

    if (const char* word = UnknownCommand(app, argc, argv)) {
        std::fprintf(stderr, "serrivue-judge: unknown command '%s'\n\n%s", judge::TerminalText(word, 80).c_str(),
                     app.help().c_str());
        return judge::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& helpOrVersion) {
        return app.exit(helpOrVersion);
    } catch (const CLI::ParseError& error) {
        return Usage(app, error);
    }

    judge::RemoveDebrisOnInterrupt();
    const std::vector<int> keyCounts{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A count given twice is measured once: its rows and pictures would have the same names.
    edges.samples = judge::EachOnce(edges.samples);
    motion.samples = judge::EachOnce(motion.samples);
    report.samples = judge::EachOnce(report.samples);
    if (*shotCommand) {
        shot.settings.overlay = !noOverlay;
        return judge::RunShot(shot);
    }
    if (*edgesCommand) {
        if (edges.samples.empty()) edges.samples = keyCounts;
        return judge::RunEdges(edges);
    }
    if (*patternCommand) return judge::RunPattern(pattern);
    if (*idealCommand) return judge::RunIdeal(ideal);
    if (*filtersCommand) return judge::RunFilters(filters);
    if (*lodCommand) return judge::RunLod(lod);
    if (*motionCommand) {
        const bool tubeSettings = motionFilterOption->count() > 0 || motionMipOption->count() > 0;
        if (motion.object == judge::MotionObject::Fan && tubeSettings) {
            std::fprintf(stderr, "serrivue-judge: --filter and --mip apply to the tube only\n\n%s",
                         motionCommand->help().c_str());
            return judge::kExitUsage;
        }
        if (motionFilterOption->count() > 0) motion.filter = motionFilter;
        if (motionMipOption->count() > 0) motion.mipmapping = motionMip;
        if (motion.samples.empty()) motion.samples = keyCounts;
        return judge::RunMotion(motion);
    }
    if (*compareCommand) return judge::RunCompare(compare);
    if (report.samples.empty()) report.samples = keyCounts;
    return judge::RunReport(report);
}
