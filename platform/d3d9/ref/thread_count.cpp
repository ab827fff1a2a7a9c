/*
 * Finds the thread count from the scheduler's affinity mask, the CPU quotas of control groups and
 * an environment variable. CpusAvailable reads the system and hands the text it finds to parsers
 * that take plain strings and paths, so these can be run on made-up input. An empty optional means
 * "no limit known" in the quota functions, but "refused" in ChooseThreads. ThreadsToUse keeps the
 * first answer for the life of the process.
 */
#include "d3d9/ref/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace d3d9::ref {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole decimal number and nothing else.
std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    // from_chars skips no blanks and takes no plus sign, but accepts a minus, so "-1" gives -1. A
    // number too large for long long comes back as an error, and "12x" fails because the end is
    // not reached.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Rounds up, so a partial processor counts as one: 150000 of 100000 gives 249999 / 100000 = 2. A
// positive quota therefore grants at least 1. The cap comes before the cast, so a huge quotient
// cannot be cut off by the narrower type. Zero or negative values, such as v1's -1, mean no quota.
std::optional<unsigned> CpusOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    const long long cpus = (quota + period - 1) / period;
    return static_cast<unsigned>(std::min<long long>(cpus, kMostThreads));
}

// A file that cannot be opened gives none, which the quota lookups take as no limit at that level.
// Groups without a quota file are thus passed over.
std::optional<std::string> FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// None stands for no limit, so it loses to a number; only two nones give none.
std::optional<unsigned> Smaller(std::optional<unsigned> a, std::optional<unsigned> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// The smallest quota of `top` and of each group below it down to `top`/`path`.
template <typename QuotaIn>
std::optional<unsigned> SmallestOnTheWay(const std::filesystem::path& top, std::string_view path, QuotaIn quotaIn) {
    // A quota on a group also binds the groups below it, so the group's own file is not enough.
    // For the path "a/b" this asks top, top/a and top/a/b. The path must be relative, since
    // appending an absolute part would replace the directory.
    std::filesystem::path directory = top;
    std::optional<unsigned> smallest = quotaIn(directory);
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        if (part.empty()) continue;
        if (part == "..") break;  // never above the hierarchy's root
        directory /= part;
        smallest = Smaller(smallest, quotaIn(directory));
    }
    return smallest;
}

}  // namespace

unsigned CpusOfAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call can fail, for instance where the kernel's mask is larger than cpu_set_t.
    // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// The file holds the quota, a space and the period. "max" in place of the quota means unlimited;
// it is tested before parsing, though it would not parse as a number either.
std::optional<unsigned> CpusOfCpuMax(std::string_view cpuMax) {
    const std::string_view text = Trimmed(cpuMax);
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quota = text.substr(0, space);
    const std::optional<long long> period = WholeNumber(Trimmed(text.substr(space + 1)));
    if (quota == "max" || !period) return std::nullopt;
    const std::optional<long long> granted = WholeNumber(quota);
    if (!granted) return std::nullopt;
    return CpusOfQuota(*granted, *period);
}

std::optional<unsigned> CpusOfCfsQuota(std::string_view quotaUs, std::string_view periodUs) {
    const std::optional<long long> quota = WholeNumber(Trimmed(quotaUs));
    const std::optional<long long> period = WholeNumber(Trimmed(periodUs));
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

// A v2 line such as "0::/a/b" leads to the cpu.max files, a v1 line that lists cpu to the two cfs
// files. A system can have both kinds mounted, so the lines' results are merged through Smaller.
// Lines without two colons are skipped.
std::optional<unsigned> CpusOfCgroupQuota(const std::filesystem::path& cgroupRoot, std::string_view procSelfCgroup) {
    std::optional<unsigned> smallest;
    std::string_view lines = procSelfCgroup;
    while (!lines.empty()) {
        const std::size_t newline = lines.find('\n');
        const std::string_view line = lines.substr(0, newline);
        // The last line may lack its newline; the rest then becomes empty and ends the loop.
        lines = newline == std::string_view::npos ? std::string_view() : lines.substr(newline + 1);
        // hierarchy-id:controllers:path
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string_view path = line.substr(second + 1);
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        if (line.substr(0, first) == "0" && controllers.empty()) {
            smallest = Smaller(smallest, SmallestOnTheWay(cgroupRoot, path, [](const auto& dir) {
                                   const std::optional<std::string> text = FileText(dir / "cpu.max");
                                   return text ? CpusOfCpuMax(*text) : std::nullopt;
                               }));
            continue;
        }
        // cgroup v1: the hierarchy that holds the cpu controller, mounted
        // under its list of controllers ("cpu" or "cpu,cpuacct").
        bool cpu = false;
        // Compares whole names between commas, so "cpuacct" or "cpuset" does not pass for "cpu".
        // The last name ends at the end of the list, and the step past it stops the loop.
        for (std::size_t at = 0; at <= controllers.size();) {
            const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
            if (controllers.substr(at, comma - at) == "cpu") cpu = true;
            at = comma + 1;
        }
        if (!cpu) continue;
        const std::filesystem::path top = cgroupRoot / std::string(controllers);
        smallest = Smaller(smallest, SmallestOnTheWay(top, path, [](const auto& dir) {
                               const std::optional<std::string> quota = FileText(dir / "cpu.cfs_quota_us");
                               const std::optional<std::string> period = FileText(dir / "cpu.cfs_period_us");
                               return quota && period ? CpusOfCfsQuota(*quota, *period) : std::nullopt;
                           }));
    }
    return smallest;
}

unsigned CpusAvailable() {
    const unsigned affinity = CpusOfAffinity();
    const std::optional<std::string> cgroup = FileText("/proc/self/cgroup");
    const std::optional<unsigned> quota = cgroup ? CpusOfCgroupQuota("/sys/fs/cgroup", *cgroup) : std::nullopt;
    return quota ? std::max(1u, std::min(affinity, *quota)) : affinity;
}

// A forced count is not held against `available`, so it may exceed the processors there are. It is
// refused rather than clamped when out of range, while `available` is clamped to 1 through
// kMostThreads.
std::optional<unsigned> ChooseThreads(const char* forced, unsigned available, std::string& refusal) {
    refusal.clear();
    if (forced == nullptr || *forced == '\0') return std::clamp(available, 1u, kMostThreads);
    const std::optional<long long> count = WholeNumber(forced);
    if (count && *count >= 1 && *count <= kMostThreads) return static_cast<unsigned>(*count);
    refusal = std::string("SERRIVUE_THREADS=") + forced + ": not a whole number from 1 to " +
              std::to_string(kMostThreads);
    return std::nullopt;
}

namespace {

unsigned ChooseOrExit() {
    std::string refusal;
    const std::optional<unsigned> threads = ChooseThreads(std::getenv("SERRIVUE_THREADS"), CpusAvailable(), refusal);
    if (!threads) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        std::exit(1);
    }
    return *threads;
}

}  // namespace

unsigned ThreadsToUse() {
    // A static local is initialized once, even when several threads call at the same time. Later
    // changes to the environment or the quota have no effect.
    static const unsigned chosen = ChooseOrExit();
    return chosen;
}

}  // namespace d3d9::ref
