// The sized faces of recent font requests. A program that creates and deletes
// the same font every frame opens and sizes its face once; one that asks for
// many different fonts keeps only a few that no font uses any more.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gdi/sized_face.h"

namespace gdi {
namespace {

// Beyond this many faces, those no font uses are dropped, least recently
// requested first. Faces in use stay however many there are.
constexpr std::size_t kCachedFaces = 16;

struct Request {
    std::string faceName;
    int height = 0;
    int weight = 0;
    bool italic = false;

    auto operator<=>(const Request&) const = default;
};

struct Entry {
    std::shared_ptr<SizedFace> face;
    std::uint64_t lastRequested = 0;
};

struct Cache {
    std::map<Request, Entry> entries;
    std::uint64_t requests = 0;
};

// Never destroyed, so that fonts freed by other objects' destructors at exit
// do not outlive it.
Cache& TheCache() {
    static Cache* const cache = new Cache;
    return *cache;
}

// Moves the least recently requested face that only the cache holds into
// `dropped`; false when fonts use every face.
bool DropOldestUnused(Cache& cache, std::vector<std::shared_ptr<SizedFace>>& dropped) {
    auto oldest = cache.entries.end();
    for (auto entry = cache.entries.begin(); entry != cache.entries.end(); ++entry) {
        if (entry->second.face.use_count() != 1) continue;
        if (oldest == cache.entries.end() || entry->second.lastRequested < oldest->second.lastRequested)
            oldest = entry;
    }
    if (oldest == cache.entries.end()) return false;
    dropped.push_back(std::move(oldest->second.face));
    cache.entries.erase(oldest);
    return true;
}

}  // namespace

std::shared_ptr<SizedFace> SharedSizedFace(const char* faceName, int height, int weight, bool italic) {
    // Freeing a face takes the font lock, so the faces dropped here are freed
    // only after it is released: `dropped` outlives `lock`.
    std::vector<std::shared_ptr<SizedFace>> dropped;
    std::lock_guard lock(FontMutex());

    Cache& cache = TheCache();
    Request request{faceName ? faceName : "", height, weight, italic};
    auto found = cache.entries.find(request);
    if (found == cache.entries.end()) {
        std::shared_ptr<SizedFace> opened = OpenSizedFaceLocked(faceName, height, weight, italic);
        if (!opened) return nullptr;
        found = cache.entries.emplace(std::move(request), Entry{std::move(opened)}).first;
    }
    found->second.lastRequested = ++cache.requests;
    std::shared_ptr<SizedFace> face = found->second.face;
    while (cache.entries.size() > kCachedFaces && DropOldestUnused(cache, dropped)) {
    }
    return face;
}

}  // namespace gdi
