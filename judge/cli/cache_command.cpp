/*
 * Reports on the folder of ideal frames kept between runs, or empties it. The subcommand's flags
 * fill a shared options object during the parse, and the returned closure hands it to the run.
 * Clearing ends the run early; otherwise the entries are read once and serve both the optional
 * listing and the closing totals. The switch that turns the cache off for other commands is
 * registered here too.
 */
#include <cstdio>
#include <ctime>
#include <memory>

#include "judge/cli/command_steps.h"
#include "judge/cli/commands.h"
#include "judge/output/number_text.h"
#include "judge/output/terminal_text.h"
#include "judge/runs/ideal_cache.h"

namespace judge {

namespace {

// Divides by 2^20, so 1572864 bytes print as "1.5 MiB".
std::string Megabytes(std::uintmax_t bytes) { return Formatted("%.1f MiB", static_cast<double>(bytes) / (1 << 20)); }

std::string UtcText(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // The "?" stays when the time cannot be broken into a date. A converted time such as 0 gives
    // 1970-01-01T00:00:00Z, 20 characters, well within the buffer.
    char text[32] = "?";
    if (::gmtime_r(&time, &parts) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

int RunCache(const CacheOptions& options) {
    const std::string folder = IdealCacheFolder();
    if (folder.empty()) return Failed("no cache folder: neither XDG_CACHE_HOME nor HOME names an absolute folder");
    if (options.clear) {
        int removed = 0;
        std::string reason;
        if (!ClearIdealCache(folder, removed, reason)) return Failed(reason);
        std::printf("removed %d ideal frames from %s\n", removed, TerminalText(folder, 4096).c_str());
        return kExitDone;
    }
    const std::vector<CacheEntry> entries = ListIdealCache(folder);
    // Entries are compared with this string to tell this build's frames from another's.
    const std::string build = BuildId();
    std::uintmax_t total = 0;
    for (const CacheEntry& entry : entries) total += entry.bytes;
    std::printf("cache: %s\n", TerminalText(folder, 4096).c_str());
    if (options.list) {
        // Least recently used first: the order they are removed in, other builds' before this one's.
        for (const CacheEntry& entry : entries) {
            std::printf("  %s  %10s  used %s  %s\n", TerminalText(entry.name, 4096).c_str(),
                        Megabytes(entry.bytes).c_str(), UtcText(entry.lastUsed).c_str(),
                        entry.build == build ? "this build" : "another build");
        }
    }
    std::printf("%zu ideal frames, %s of the %s limit (SERRIVUE_JUDGE_CACHE_MB)\n", entries.size(),
                Megabytes(total).c_str(), Megabytes(IdealCacheLimit()).c_str());
    return kExitDone;
}

Command AddCacheCommand(CLI::App& program) {
    // Shared with the closure because the parser writes into the options after this function has
    // returned.
    auto options = std::make_shared<CacheOptions>();
    CLI::App* line = program.add_subcommand("cache", "the ideal frames kept between runs: their folder and size");
    CLI::Option* list = line->add_flag("--list", options->list, "each entry, least recently used first");
    line->add_flag("--clear", options->clear, "remove every entry")->excludes(list);
    return {line, [options] { return RunCache(*options); }};
}

void AddNoCacheOption(CLI::App& command) {
    // The callback runs during the parse, so the cache is already off when the command's run
    // starts.
    command.add_flag_callback(
        "--no-cache", [] { UseIdealCache(false); }, "compute the ideal frames afresh, reading and keeping none");
}

}  // namespace judge
