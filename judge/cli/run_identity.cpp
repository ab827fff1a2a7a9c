/*
 * Collects the facts that label a run, reading the processor from /proc, the system from
 * os-release, the kernel from uname and the time in UTC. The file and kernel helpers answer a
 * source they cannot read with an empty string or a zero count, so IdentifyMachine still returns a
 * record where some are missing. IdentifyDevice fills the matching record for one open renderer.
 */
#include "judge/cli/run_identity.h"

#include <sys/utsname.h>

#include <ctime>
#include <fstream>
#include <string>

#include "judge/runs/ideal_cache.h"
#include "judge/seam/driver_probes.h"
#include "judge/seam/ref_path.h"
#include "serrivue_version.h"

namespace judge {

namespace {

// The value of a "key : value" line, spaces around it taken off.
std::string ValueAfterColon(const std::string& line) {
    // The first colon splits the line, so a value with colons of its own stays whole; no colon, or
    // only blanks after it, gives an empty string.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return std::string();
    const std::size_t begin = line.find_first_not_of(" \t", colon + 1);
    return begin == std::string::npos ? std::string() : line.substr(begin);
}

void ReadCpu(MachineIdentity& machine) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    int processors = 0;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("processor", 0) == 0) ++processors;
        // The line repeats for each processor, so the first value that is not empty is kept.
        if (machine.cpuModel.empty() && line.rfind("model name", 0) == 0) machine.cpuModel = ValueAfterColon(line);
    }
    machine.cores = processors;
}

// PRETTY_NAME of os-release, its quotes taken off.
std::string OperatingSystem() {
    // The second path is tried when the first cannot be opened or has no PRETTY_NAME line.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream release(path);
        std::string line;
        while (std::getline(release, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = line.substr(12);
            // The length test keeps a lone quote mark from matching itself as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return std::string();
}

std::string Kernel() {
    utsname names{};
    if (uname(&names) != 0) return std::string();
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The format writes the Z as plain text, so the time must be broken down as UTC here.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

MachineIdentity IdentifyMachine() {
    MachineIdentity machine;
    machine.version = SERRIVUE_VERSION;
    machine.build = BuildId();
    machine.refPath = RefPath();
    ReadCpu(machine);
    machine.operatingSystem = OperatingSystem();
    machine.kernel = Kernel();
    machine.date = UtcNow();
    return machine;
}

DeviceResults IdentifyDevice(Renderer& renderer) {
    DeviceResults device;
    device.device = renderer.Which();
    device.adapter = IdentifyAdapter(renderer);
    device.maxAnisotropy = renderer.MaxAnisotropy();
    device.deviations = DriverDeviations(renderer);
    return device;
}

}  // namespace judge
