/*
 * Builds the plain-text block that tells what was measured, on which machine and with which
 * settings. IdentificationText goes through the Results in one pass, from the devices to the
 * machine to the run settings, and AdapterText and ProgramText word the parts that stand on their
 * own. Optional settings leave no trace when unset, whereas empty machine strings are printed as
 * "unknown". The functions keep no state and only read what they are given.
 */
#include <cstdio>

#include "judge/output/number_text.h"
#include "judge/output/results.h"

namespace judge {

namespace {

std::string CountList(const std::vector<int>& counts) {
    std::string text;
    for (int count : counts) text += (text.empty() ? "" : ",") + std::to_string(count);
    return text;
}

std::string OrUnknown(const std::string& text) { return text.empty() ? "unknown" : text; }

}  // namespace

std::string AdapterText(const AdapterIdentity& adapter) {
    std::string text = OrUnknown(adapter.description);
    if (!adapter.version.empty()) text += ", " + adapter.version;
    // Each piece is nine characters of text and at most eight hex digits, so 32 bytes hold it with
    // its terminator.
    char id[32];
    if (adapter.vendorId) {
        std::snprintf(id, sizeof id, " [vendor %04x", *adapter.vendorId);
        text += id;
    }
    if (adapter.deviceId) {
        // Whichever id comes first opens the bracket: a lone device 0x12 gives " [device 0012]".
        std::snprintf(id, sizeof id, "%sdevice %04x", adapter.vendorId ? ", " : " [", *adapter.deviceId);
        text += id;
    }
    if (adapter.vendorId || adapter.deviceId) text += "]";
    return text;
}

std::string ProgramText(const MachineIdentity& machine) {
    return machine.program + " " + OrUnknown(machine.version) + " (" + OrUnknown(machine.refPath) + "), build " +
           OrUnknown(machine.build);
}

std::string IdentificationText(const Results& results) {
    std::string text;
    for (const DeviceResults& device : results.devices) {
        text += std::string(DeviceName(device.device)) + " device: " + AdapterText(device.adapter) + "\n";
        for (const std::string& deviation : device.deviations) text += "deviation: " + deviation + "\n";
    }
    const MachineIdentity& machine = results.machine;
    text += ProgramText(machine) + "\n";
    text += OrUnknown(machine.cpuModel) + ", " + std::to_string(machine.cores) +
            (machine.cores == 1 ? " core" : " cores") + "; " + OrUnknown(machine.operatingSystem) + ", " +
            OrUnknown(machine.kernel) + "\n";
    text += "measured " + OrUnknown(machine.date) + "\n";
    const RunSettings& settings = results.settings;
    std::string line = "settings: " + std::to_string(settings.width) + " x " + std::to_string(settings.height) +
                       " pixels";
    // Seventeen significant digits are enough to read the same double back, so the printed phase
    // loses nothing.
    if (settings.phase) line += ", phase " + Formatted("%.17g", *settings.phase);
    if (!settings.sampleCounts.empty()) line += ", sample counts " + CountList(settings.sampleCounts);
    if (settings.idealSamplesPerAxis) {
        line += ", ideal from " + std::to_string(*settings.idealSamplesPerAxis) + " x " +
                std::to_string(*settings.idealSamplesPerAxis) + " frames";
    }
    for (std::size_t i = 0; i < settings.levelFilters.size(); ++i) {
        // The test for the first filter must precede the test for the last, as a lone filter is
        // both. Three filters read "level of detail with A, B and C filtering".
        line += std::string(i == 0 ? ", level of detail with " : i + 1 == settings.levelFilters.size() ? " and " : ", ") +
                FilterName(settings.levelFilters[i]);
        if (i + 1 == settings.levelFilters.size()) line += " filtering";
    }
    if (settings.frames) {
        line += ", " + std::to_string(*settings.frames) + " frames";
        if (settings.speed) line += " at speed " + Formatted("%.17g", *settings.speed);
    }
    // Anisotropy belongs to a device, not to the settings, so this second pass over the devices
    // appends one phrase for each that reports a limit above 0.
    for (const DeviceResults& device : results.devices) {
        if (device.maxAnisotropy > 0 &&
            (settings.idealSamplesPerAxis || !settings.levelFilters.empty())) {
            line += std::string(", ") + DeviceName(device.device) + " anisotropy up to " +
                    std::to_string(device.maxAnisotropy);
        }
    }
    return text + line + "\n\n";
}

}  // namespace judge
