// Ideal frames kept between runs: one file per build of the judge, phase and
// sample grid, so that a rebuilt program never reads a stale picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "judge/measure/float_image.h"

namespace judge {

// $XDG_CACHE_HOME/serrivue-judge, else $HOME/.cache/serrivue-judge; empty
// when neither variable names an absolute folder.
std::string IdealCacheFolder();

// A hash of the running executable's bytes.
std::string BuildId();

std::string IdealCachePath(const std::string& folder, const std::string& buildId, double phase, int perAxis);

// What the cache holds under a name.
struct CachedIdeal {
    std::optional<FloatImage> image;  // the entry, its checksum and sizes proven
    std::string damage;               // why the file there is no good entry; empty when there is no file
};

// Only a regular file is read, its header's sizes are held to its length
// before anything is allocated, and its floats to the checksum it carries.
CachedIdeal ReadIdeal(const std::string& path);

// Writes the file whole or not at all (files::WriteWholeFile) with its
// checksum; makes the folder when needed; then keeps the cache under
// IdealCacheLimit.
bool WriteIdeal(const std::string& path, const FloatImage& image);

// SERRIVUE_JUDGE_CACHE_MB (megabytes) when set to a whole number, else 1 GiB.
constexpr std::uintmax_t kDefaultCacheLimit = std::uintmax_t{1} << 30;
std::uintmax_t IdealCacheLimit();

// Removes entries of `folder` until the rest take at most `limit` bytes:
// first those of builds other than `keepBuild` (no run of this program reads
// them again), then the least recently used (reading an entry marks it used).
// Also temporary files that a run killed outright left over an hour ago.
void KeepCacheUnder(const std::string& folder, std::uintmax_t limit, const std::string& keepBuild = "");

// The build an entry's file name belongs to; empty for a name that is no entry's.
std::string BuildOfEntry(const std::string& fileName);

// Every entry of the cache folder, least recently used first.
struct CacheEntry {
    std::string name;
    std::string build;
    std::uintmax_t bytes = 0;
    std::int64_t lastUsed = 0;  // seconds since 1970, UTC
};
std::vector<CacheEntry> ListIdealCache(const std::string& folder);

// Removes every entry (and leftover temporary file); false with the reason
// when one cannot be removed.
bool ClearIdealCache(const std::string& folder, int& removed, std::string& reason);

// Off (--no-cache), ideals are neither read from the cache nor written to it.
void UseIdealCache(bool use);
bool IdealCacheUsed();

}  // namespace judge
