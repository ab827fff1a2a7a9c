// One run of the judge as it travels: what was measured, on what, when and
// with which settings, and every figure. The JSON file, the text heading,
// the summary and the comparison all read this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "judge/output/findings.h"
#include "judge/seam/adapter_identity.h"

namespace judge {

// The machine and the program that made a run.
struct MachineIdentity {
    std::string program = "serrivue-judge";
    std::string version;    // the project's version
    std::string build;      // the hash of the executable the ideal cache is keyed by
    // The instruction set the reference device draws with: "AVX-512", "AVX2", "SSE2" or "portable".
    std::string refPath;
    std::string cpuModel;
    int cores = 0;
    std::string operatingSystem;  // e.g. "Debian GNU/Linux 12 (bookworm)"
    std::string kernel;           // e.g. "Linux 6.1.0-18-amd64 x86_64"
    std::string date;             // UTC, ISO 8601, e.g. "2026-12-17T01:45:00Z"
};

// What shaped the figures besides the device.
struct RunSettings {
    int width = 0;  // the frame in pixels
    int height = 0;
    std::optional<double> phase;              // the animation's phase, where it matters
    std::vector<int> sampleCounts;            // edges, pattern, report
    std::optional<int> idealSamplesPerAxis;   // filters, report: the ideal's grid inside a pixel
    std::vector<TextureFilter> levelFilters;  // lod, report: the filters the level of detail was read with
    std::optional<int> frames;                // motion: consecutive frames drawn
    std::optional<double> speed;              // motion: the phase's step from frame to frame
};

// Everything measured on one device.
struct DeviceResults {
    Device device = Device::Hal;
    AdapterIdentity adapter;
    int maxAnisotropy = 0;
    // What the driver was found to get wrong, one sentence each (the judge's
    // probes); none for REF.
    std::vector<std::string> deviations;
    DeviceFindings fan;              // edges and sample patterns, where measured
    DeviceTextureFindings texture;   // filters and levels of detail, where measured
    DeviceMotionFindings motion;     // the animation over consecutive frames, where measured
};

struct Results {
    std::string command;  // edges, pattern, filters, lod, motion or report
    MachineIdentity machine;
    RunSettings settings;
    std::vector<DeviceResults> devices;
};

// The lines every command's text output starts with: per device the device
// and its adapter, then the program, machine, date and settings.
std::string IdentificationText(const Results& results);

// "2.3 (AVX2), build 0123456789abcdef" and the like.
std::string ProgramText(const MachineIdentity& machine);
// "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 ..." (what is known of it).
std::string AdapterText(const AdapterIdentity& adapter);

}  // namespace judge
