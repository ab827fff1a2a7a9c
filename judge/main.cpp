// serrivue-judge: renders the viewer's scenes headlessly through the viewer's
// own code and measures them.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "judge/commands.h"
#include "judge/image_file.h"

namespace {

using judge::Device;

// These maps turn the words on the command line into stored values; the options that use them
// ignore case.
const std::map<std::string, Device> kDevices{{"hal", Device::Hal}, {"ref", Device::Ref}};
// The numbers must match the order of names in FilterName and the filter numbers the renderer
// takes.
const std::map<std::string, int> kFilters{{"point", 0}, {"linear", 1}, {"anisotropic", 2}};
const std::map<std::string, bool> kSwitches{{"on", true}, {"off", false}};
// The object is stored as a flag, so "fan" simply means that the tube is off.
const std::map<std::string, bool> kObjects{{"tube", true}, {"fan", false}};

// The option writes straight into `device`, which therefore has to live until parsing is over. Its
// value before parsing is the default.
void AddDeviceOption(CLI::App& command, Device& device) {
    command.add_option("--device", device, "hal (the adapter, OpenGL) or ref (the reference rasterizer)")
        ->transform(CLI::CheckedTransformer(kDevices, CLI::ignore_case));
}

// A CLI11 check reports success with an empty string and failure with the message to show, so a
// wrong ending is refused during parsing, before anything is drawn.
std::string PictureName(const std::string& path) {
    return judge::IsPictureName(path) ? std::string() : std::string("the name must end in .bmp or .png");
}

// Puts the message and the help on stderr, so that stdout carries only results, and returns the
// code for wrong usage.
int Usage(const CLI::App& app, const CLI::Error& error) {
    std::fprintf(stderr, "serrivue-judge: %s\n\n%s", error.what(), app.help().c_str());
    return judge::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"serrivue-judge: renders Serrivue's scenes without a window and measures them"};
    // Exactly one subcommand must be given. The dispatch at the end of main relies on this when it
    // treats `report` as the remaining case.
    app.require_subcommand(1);

    judge::ShotOptions shot;
    std::string mip = "on";
    CLI::App* shotCommand = app.add_subcommand("shot", "one frame with any settings the keys can make");
    AddDeviceOption(*shotCommand, shot.device);
    shotCommand->add_option("--samples", shot.settings.samples, "1 (no FSAA) or 2 to 16")
        ->check(CLI::Range(1, 16));
    shotCommand->add_option("--filter", shot.settings.filter, "point, linear or anisotropic")
        ->transform(CLI::CheckedTransformer(kFilters, CLI::ignore_case));
    shotCommand->add_option("--mip", shot.settings.mipmapping, "mipmapping on or off")
        ->transform(CLI::CheckedTransformer(kSwitches, CLI::ignore_case));
    shotCommand->add_flag("--coloured-mips", shot.settings.colouredMips, "the texture with coloured mip levels");
    shotCommand->add_flag("--fog", shot.settings.fog, "exponential fog");
    shotCommand->add_option("--object", shot.settings.tube, "tube or fan")
        ->transform(CLI::CheckedTransformer(kObjects, CLI::ignore_case));
    shotCommand->add_option("--stage", shot.settings.textureStage, "texture stage 0 or 1")->check(CLI::Range(0, 1));
    shotCommand->add_option("--phase", shot.settings.phase, "animation phase (turns the objects as the animation would)");
    // A flag can only switch something on, so its opposite is stored here and turned into
    // `overlay` after parsing.
    bool noOverlay = false;
    shotCommand->add_flag("--no-overlay", noOverlay, "leave out the text overlay");
    shotCommand->add_option("-o,--output", shot.output, "picture file, .bmp or .png")
        ->required()
        ->check(PictureName);

    judge::EdgesOptions edges;
    CLI::App* edgesCommand = app.add_subcommand("edges", "edge anti-aliasing against the exact coverage of the fan");
    AddDeviceOption(*edgesCommand, edges.device);
    // The delimiter lets one argument such as 1,2,4 hold several counts, and the range check
    // applies to each of them.
    edgesCommand->add_option("--samples", edges.samples, "sample counts, e.g. 1,2,4 (default 1 to 9)")
        ->delimiter(',')
        ->check(CLI::Range(1, 16));

    judge::PatternOptions pattern;
    CLI::App* patternCommand = app.add_subcommand("pattern", "the sample positions found in rendered pixels");
    AddDeviceOption(*patternCommand, pattern.device);
    patternCommand->add_option("--samples", pattern.samples, "sample count, 1 to 16")->check(CLI::Range(1, 16));
    patternCommand->add_option("-o,--output", pattern.output, "the pattern as a picture, .bmp or .png")
        ->check(PictureName);

    judge::ReportOptions report;
    // Set before parsing, this folder remains in use when -o is not given.
    report.folder = "judge-report";
    CLI::App* reportCommand = app.add_subcommand("report", "both devices, every sample count, as one HTML page");
    reportCommand->add_option("-o,--output", report.folder, "folder for index.html and its pictures");
    reportCommand->add_option("--samples", report.samples, "sample counts (default 1 to 9)")
        ->delimiter(',')
        ->check(CLI::Range(1, 16));

    // Parsing fills the option structs above through references and runs the checks; no command
    // starts until it has succeeded.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return judge::kExitDone;
    } catch (const CLI::ParseError& error) {
        return Usage(app, error);
    }

    // The sample counts used when none are given. They are filled in after parsing, where an empty
    // list shows that the option was left out.
    const std::vector<int> keyCounts{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A subcommand tests as true when it was named on the command line.
    if (*shotCommand) {
        shot.settings.overlay = !noOverlay;
        return judge::RunShot(shot);
    }
    if (*edgesCommand) {
        if (edges.samples.empty()) edges.samples = keyCounts;
        return judge::RunEdges(edges);
    }
    if (*patternCommand) return judge::RunPattern(pattern);
    // Only `report` is left at this point.
    if (report.samples.empty()) report.samples = keyCounts;
    return judge::RunReport(report);
}
