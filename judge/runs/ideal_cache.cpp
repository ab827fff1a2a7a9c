/*
 * Keeps finished ideal frames on disk, so that a later run of the same build can read one back
 * instead of computing it again. The file name carries the build, the phase and the samples per
 * axis, and the content carries a header with size and checksum. A lookup goes from
 * IdealCacheFolder and BuildId through IdealCachePath to ReadIdeal, which distrusts the file until
 * header, length and checksum agree. WriteIdeal stores a frame and then trims the folder to the
 * size limit, using file times that ReadIdeal renews. The on/off switch is only held here: reading
 * and writing do not consult it, so callers must ask.
 */
#include "judge/runs/ideal_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "files/whole_file.h"

namespace judge {

namespace {

// "2": the entry carries a checksum; an entry of the first layout is no entry.
constexpr char kMagic[8] = {'S', 'V', 'I', 'D', 'E', 'A', 'L', '2'};
// Bounds each side before the two are multiplied, so the payload computed from a damaged header
// cannot overflow 64 bits.
constexpr std::int32_t kLargestSide = 16384;
// 256 MiB. At 12 bytes a pixel, 4096 x 4096 takes 201326592 bytes and passes, while 8192 x 4096
// takes 402653184 and does not.
constexpr std::uintmax_t kLargestPayload = std::uintmax_t{256} << 20;

// A relative folder would depend on the working directory and scatter caches about. An unset or
// empty variable fails the test too, and the next choice is tried.
bool IsAbsoluteFolder(const char* value) { return value != nullptr && value[0] == '/'; }

std::string HashOfExecutable() {
    // FNV-1a over the executable: cheap next to one frame, and any rebuild changes it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::ifstream file("/proc/self/exe", std::ios::binary);
    char buffer[1 << 16];
    // The last read usually comes up short and sets the stream's fail state, yet has delivered
    // bytes; testing gcount as well gets that tail into the hash.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            // Without the cast, a char that is signed would be sign-extended and flip the upper
            // bits of the hash.
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 0x100000001b3ull;
        }
    }
    // Padded to 16 hex digits and free of hyphens, which BuildOfEntry needs to find where the
    // build ends in a file name.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

// Returns an empty string when neither variable names an absolute folder; the caller has to take
// that as having no cache.
std::string IdealCacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); IsAbsoluteFolder(cache)) {
        return std::string(cache) + "/serrivue-judge";
    }
    if (const char* home = std::getenv("HOME"); IsAbsoluteFolder(home)) {
        return std::string(home) + "/.cache/serrivue-judge";
    }
    return std::string();
}

std::string BuildId() {
    // The running program's file cannot change under it (the kernel refuses
    // to write to it, and a file renamed over it is another file), so it is
    // hashed once however many ideals a run looks up.
    static const std::string id = HashOfExecutable();
    return id;
}

// The phase enters as its bit pattern, so phases that differ in the last bit still get different
// files. Phase 0.5 with 4 per axis ends in "-3fe0000000000000-4x4.f32".
std::string IdealCachePath(const std::string& folder, const std::string& buildId, double phase, int perAxis) {
    // -0 and 0 draw the same picture and share one entry.
    phase += 0.0;
    char name[96];
    std::snprintf(name, sizeof name, "ideal-%s-%016llx-%dx%d.f32", buildId.c_str(),
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(phase)), perAxis, perAxis);
    return folder + "/" + name;
}

namespace {

// Written and read as raw memory, so the field order, the sizes and the machine's byte order are
// the file format. A change here needs a new digit in kMagic.
struct Header {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    std::uint64_t checksum;  // XXH64 of width, height and the floats
};
// 8 + 4 + 4 + 8 bytes: no padding, whose content would otherwise end up in the file.
static_assert(sizeof(Header) == 24);

// The sides are hashed along with the floats because the length alone cannot tell a 2 x 8 frame
// from an 8 x 2 one.
std::uint64_t Checksum(std::int32_t width, std::int32_t height, std::span<const float> channels) {
    XXH64_state_t* state = XXH64_createState();
    XXH64_reset(state, 0);
    XXH64_update(state, &width, sizeof width);
    XXH64_update(state, &height, sizeof height);
    XXH64_update(state, channels.data(), channels.size_bytes());
    const std::uint64_t hash = XXH64_digest(state);
    XXH64_freeState(state);
    return hash;
}

// A read may deliver less than asked, so it goes on until the whole amount is there. An
// interrupted call is repeated; the end of the file or another error gives false, with the buffer
// partly filled.
bool ReadAll(int fd, void* into, std::size_t bytes) {
    auto* at = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, at, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

CachedIdeal Damaged(const char* why) {
    CachedIdeal entry;
    entry.damage = why;
    return entry;
}

}  // namespace

CachedIdeal ReadIdeal(const std::string& path) {
    // Without blocking and without following a link: a FIFO or a device is
    // no entry, and is never waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    // A missing file is the ordinary miss and carries no damage text. Other failures, a symbolic
    // link among them, are reported as damage.
    if (fd < 0) return errno == ENOENT ? CachedIdeal() : Damaged("it cannot be read");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read below, even if the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return Damaged("it is no regular file");
    Header header{};
    if (!ReadAll(fd, &header, sizeof header) || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        return Damaged("it is no ideal frame of this program");
    }
    // The header must agree with the file's length before anything is allocated for it.
    if (header.width <= 0 || header.height <= 0 || header.width > kLargestSide || header.height > kLargestSide) {
        return Damaged("its size is no frame's");
    }
    // Three floats a pixel: a 2 x 2 frame has 48 bytes of payload and its file must be exactly 72
    // long. Extra bytes at the end are refused as well.
    const std::uintmax_t payload =
        static_cast<std::uintmax_t>(header.width) * static_cast<std::uintmax_t>(header.height) * 3 * sizeof(float);
    if (payload > kLargestPayload || static_cast<std::uintmax_t>(status.st_size) != sizeof header + payload) {
        return Damaged("its length does not match its size");
    }
    FloatImage image(header.width, header.height);
    if (!ReadAll(fd, image.channels.data(), static_cast<std::size_t>(payload))) return Damaged("it is cut short");
    if (Checksum(header.width, header.height, image.channels) != header.checksum) {
        return Damaged("its checksum does not match");
    }
    // Marks the entry used, so that the entries kept are those still read.
    ::futimens(fd, nullptr);
    CachedIdeal entry;
    entry.image = std::move(image);
    return entry;
}

// Returns false only when the file could not be written. A folder that could not be created is not
// reported by itself but shows up as that failure, and trimming happens only after a successful
// write.
bool WriteIdeal(const std::string& path, const FloatImage& image) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = image.width;
    header.height = image.height;
    header.checksum = Checksum(image.width, image.height, image.channels);
    std::vector<std::uint8_t> bytes(sizeof header + image.channels.size() * sizeof(float));
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, image.channels.data(), image.channels.size() * sizeof(float));
    if (files::WriteWholeFile(path.c_str(), bytes) != 0) return false;
    // The build to favour is taken from the name just written, so older frames of the same program
    // outlast those of other builds.
    KeepCacheUnder(folder.string(), IdealCacheLimit(), BuildOfEntry(std::filesystem::path(path).filename().string()));
    return true;
}

std::uintmax_t IdealCacheLimit() {
    const char* text = std::getenv("SERRIVUE_JUDGE_CACHE_MB");
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        // strtoull reports overflow only through errno and does not clear it on success, so an old
        // value would look like a failure.
        errno = 0;
        const unsigned long long megabytes = std::strtoull(text, &end, 10);
        // The whole text must be a number: "512" gives 536870912 bytes, "512MB" the default. The
        // minus sign is tested because strtoull accepts it and wraps around, and the upper bound
        // keeps the shift within 64 bits.
        if (*end == '\0' && errno == 0 && text[0] != '-' && megabytes <= (1ull << 30)) return megabytes << 20;
    }
    return kDefaultCacheLimit;
}

namespace {

bool IsEntryName(const std::string& name) { return name.rfind("ideal-", 0) == 0 && name.ends_with(".f32"); }
bool IsLeftoverName(const std::string& name) {
    return name.rfind("ideal-", 0) == 0 && name.find(".f32.tmp") != std::string::npos;
}

// A plain bool without synchronisation: set it before other threads read it.
bool g_useIdealCache = true;

}  // namespace

void UseIdealCache(bool use) { g_useIdealCache = use; }
bool IdealCacheUsed() { return g_useIdealCache; }

// 6 is the length of "ideal-". The build runs from there to the next hyphen:
// "ideal-00ab-3fe0-4x4.f32" gives "00ab". Other names give an empty string.
std::string BuildOfEntry(const std::string& fileName) {
    if (!IsEntryName(fileName)) return std::string();
    const std::size_t end = fileName.find('-', 6);
    return end == std::string::npos ? std::string() : fileName.substr(6, end - 6);
}

void KeepCacheUnder(const std::string& folder, std::uintmax_t limit, const std::string& keepBuild) {
    namespace fs = std::filesystem;
    struct Entry {
        bool otherBuild;
        fs::file_time_type used;
        std::uintmax_t bytes;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        if (name.rfind("ideal-", 0) != 0 || !item.is_regular_file(error)) continue;
        // Stands for the last use, because ReadIdeal sets it to the present after each successful
        // read.
        const fs::file_time_type used = item.last_write_time(error);
        if (error) continue;
        // What a run killed outright (no handler can run) left half-written.
        if (IsLeftoverName(name)) {
            // A younger leftover may belong to a write still going on in another process.
            if (now - used > std::chrono::hours(1)) fs::remove(item.path(), error);
            continue;
        }
        if (!IsEntryName(name)) continue;
        const std::uintmax_t bytes = item.file_size(error);
        if (error) continue;
        // With no build to keep, no entry counts as foreign and age alone decides.
        entries.push_back({!keepBuild.empty() && BuildOfEntry(name) != keepBuild, used, bytes, item.path()});
        total += bytes;
    }
    // Other builds' entries first (nothing reads them again), then the least recently used.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.otherBuild != b.otherBuild) return a.otherBuild;
        return a.used < b.used;
    });
    // With a limit of 100 and entries of 40 (other build), 30 and 50, removing the first brings
    // 120 down to 80 and both others stay. Only bytes really removed are subtracted, so when one
    // file cannot be removed the next goes too. A limit of 0 keeps nothing, not even the newest
    // entry.
    for (const Entry& entry : entries) {
        if (total <= limit) break;
        if (fs::remove(entry.path, error)) total -= entry.bytes;
    }
}

std::vector<CacheEntry> ListIdealCache(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<CacheEntry> entries;
    std::error_code error;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        struct stat status {};
        // lstat does not follow links, in line with ReadIdeal, which refuses to open one.
        if (!IsEntryName(name) || ::lstat(item.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        entries.push_back({name, BuildOfEntry(name), static_cast<std::uintmax_t>(status.st_size),
                           static_cast<std::int64_t>(status.st_mtim.tv_sec)});
    }
    std::sort(entries.begin(), entries.end(), [](const CacheEntry& a, const CacheEntry& b) {
        // Times are whole seconds here, so ties are likely; the name settles them and keeps the
        // listing's order stable.
        return a.lastUsed != b.lastUsed ? a.lastUsed < b.lastUsed : a.name < b.name;
    });
    return entries;
}

bool ClearIdealCache(const std::string& folder, int& removed, std::string& reason) {
    namespace fs = std::filesystem;
    removed = 0;
    std::error_code error;
    // Collected first and removed afterwards, since it is unspecified whether a running directory
    // iterator notices removals.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        // Only the cache's own files: whatever else the folder holds is not ours to remove.
        if (IsEntryName(name) || IsLeftoverName(name)) doomed.push_back(item.path());
    }
    // A folder that does not exist has nothing to clear and counts as success with 0 removed.
    if (error && error != std::errc::no_such_file_or_directory) {
        reason = "cannot read the cache folder " + folder + ": " + error.message();
        return false;
    }
    for (const fs::path& path : doomed) {
        // remove gives false without an error when the file is already gone; that is counted as
        // removed. On a real failure, `removed` holds the number dealt with so far.
        if (!fs::remove(path, error) && error) {
            reason = "cannot remove " + path.string() + ": " + error.message();
            return false;
        }
        ++removed;
    }
    return true;
}

}  // namespace judge
