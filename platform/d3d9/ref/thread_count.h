// How many threads the reference device draws with: one per processor this
// process may run on (its affinity mask, and the CPU quota of its control
// group where one is set, whichever is smaller), or what SERRIVUE_THREADS
// says, for users and benchmarks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace d3d9::ref {

// The most threads a device starts, whatever the machine or the setting.
inline constexpr unsigned kMostThreads = 256;

// Processors in this process's affinity mask (at least 1).
unsigned CpusOfAffinity();

// Processors a CPU quota grants, rounded up: cgroup v2's cpu.max ("max 100000"
// or "150000 100000"), or cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us
// (-1: no quota). None where there is no quota or the text is not one.
std::optional<unsigned> CpusOfCpuMax(std::string_view cpuMax);
std::optional<unsigned> CpusOfCfsQuota(std::string_view quotaUs, std::string_view periodUs);

// The smallest quota on the way from this process's control group (as
// /proc/self/cgroup, given as `procSelfCgroup`, names it) up to the root of
// the hierarchy mounted at `cgroupRoot` (/sys/fs/cgroup), v2 and v1 alike.
std::optional<unsigned> CpusOfCgroupQuota(const std::filesystem::path& cgroupRoot, std::string_view procSelfCgroup);

// The processors this process may use: affinity and quota, the smaller.
unsigned CpusAvailable();

// The thread count: `forced` (the value of SERRIVUE_THREADS; null or empty:
// none) where it is a whole number from 1 to kMostThreads, else `available`
// (capped at kMostThreads). A value that is not such a number gives none and
// the reason in `refusal` (one line, without its newline).
std::optional<unsigned> ChooseThreads(const char* forced, unsigned available, std::string& refusal);

// The count every device starts with. The first call chooses; when
// SERRIVUE_THREADS is refused it prints the reason on stderr and ends the
// process with status 1, so both programs ask for it first thing.
unsigned ThreadsToUse();

}  // namespace d3d9::ref
