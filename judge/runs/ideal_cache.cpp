/*
 * Keeps ideal frames on disk as an 8-byte tag, two 32-bit sizes and the raw float channels, in the
 * machine's own byte order. The file's name carries the build hash, the phase's bits and the
 * sample grid, so a lookup is just making the path and trying to read it. Reading checks the tag,
 * sizes and file length before it allocates the image, and gives nothing on a mismatch.
 */
#include "judge/runs/ideal_cache.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/whole_file.h"

namespace judge {

namespace {

constexpr char kMagic[8] = {'S', 'V', 'I', 'D', 'E', 'A', 'L', '1'};

bool IsAbsoluteFolder(const char* value) { return value != nullptr && value[0] == '/'; }

std::string HashOfExecutable() {
    // FNV-1a over the executable: cheap next to one frame, and any rebuild changes it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::ifstream file("/proc/self/exe", std::ios::binary);
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet gcount still tells how many bytes it
    // got, so the tail is hashed too; the next read gets 0 and ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 0x100000001b3ull;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

std::string IdealCacheFolder() {
    // An unset, empty or relative value is passed over, so the cache's place does not depend on
    // the working directory.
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

std::string IdealCachePath(const std::string& folder, const std::string& buildId, double phase, int perAxis) {
    char name[96];
    // The phase goes in as its 64 bits, not as rounded decimals, so phases that differ in the last
    // bit get separate files. With phase 1.0 and perAxis 4 the name ends in
    // -3ff0000000000000-4x4.f32.
    std::snprintf(name, sizeof name, "ideal-%s-%016llx-%dx%d.f32", buildId.c_str(),
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(phase)), perAxis, perAxis);
    return folder + "/" + name;
}

std::optional<FloatImage> ReadIdeal(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[sizeof kMagic];
    std::int32_t size[2];
    if (!file.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !file.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0 || size[0] > 16384 ||
        size[1] > 16384) {
        return std::nullopt;
    }
    // The header must agree with the file's length before anything is allocated for it.
    const auto bytes = static_cast<std::streamsize>(static_cast<std::size_t>(size[0]) *
                                                    static_cast<std::size_t>(size[1]) * 3 * sizeof(float));
    std::error_code error;
    const auto length = std::filesystem::file_size(path, error);
    // A 2 x 1 image holds 24 bytes of floats after the 16-byte header, so its file must be exactly
    // 40 bytes long.
    if (error || length != sizeof kMagic + sizeof size + static_cast<std::uintmax_t>(bytes)) return std::nullopt;
    FloatImage image(size[0], size[1]);
    // The peek catches a file that has grown since its length was taken.
    if (!file.read(reinterpret_cast<char*>(image.channels.data()), bytes) || file.peek() != EOF) return std::nullopt;
    return image;
}

bool WriteIdeal(const std::string& path, const FloatImage& image) {
    std::error_code error;
    // With an error code passed in, a folder that cannot be made does not throw; the result rests
    // on the write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::int32_t size[2] = {image.width, image.height};
    std::vector<std::uint8_t> bytes(sizeof kMagic + sizeof size + image.channels.size() * sizeof(float));
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    std::memcpy(bytes.data() + sizeof kMagic, size, sizeof size);
    std::memcpy(bytes.data() + sizeof kMagic + sizeof size, image.channels.data(),
                image.channels.size() * sizeof(float));
    return files::WriteWholeFile(path.c_str(), bytes) == 0;
}

}  // namespace judge
