#include "gdi/pixel_buffers.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <new>

namespace gdi {
namespace {

// Enough for the few pictures a frame makes; what is kept never holds more
// memory than this, so a large picture deleted once is not kept alive for good.
constexpr std::size_t kKeptBuffers = 4;
constexpr std::size_t kKeptBytes = std::size_t{32} << 20;

struct KeptBuffer {
    std::unique_ptr<std::uint32_t[]> pixels;
    std::size_t count;
};

struct Kept {
    std::mutex mutex;
    std::deque<KeptBuffer> buffers;  // oldest first
    std::size_t bytes = 0;
};

// Never destroyed: pictures deleted by other objects' destructors at exit
// still give their buffers back.
Kept& KeptBuffers() {
    static Kept* const kept = new Kept;
    return *kept;
}

}  // namespace

std::unique_ptr<std::uint32_t[]> TakeZeroedPixels(std::size_t count) {
    std::unique_ptr<std::uint32_t[]> pixels;
    {
        Kept& kept = KeptBuffers();
        std::lock_guard lock(kept.mutex);
        // The newest first: its memory is the likeliest to be in the cache.
        for (auto it = kept.buffers.rbegin(); it != kept.buffers.rend(); ++it) {
            if (it->count != count) continue;
            pixels = std::move(it->pixels);
            kept.bytes -= count * sizeof(std::uint32_t);
            kept.buffers.erase(std::next(it).base());
            break;
        }
    }
    if (!pixels) return std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[count]());
    // A new picture reads as black whatever its buffer held before.
    std::fill_n(pixels.get(), count, 0u);
    return pixels;
}

void GiveBackPixels(std::unique_ptr<std::uint32_t[]> pixels, std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (!pixels || bytes > kKeptBytes) return;
    Kept& kept = KeptBuffers();
    std::lock_guard lock(kept.mutex);
    kept.buffers.push_back({std::move(pixels), count});
    kept.bytes += bytes;
    while (kept.buffers.size() > kKeptBuffers || kept.bytes > kKeptBytes) {
        kept.bytes -= kept.buffers.front().count * sizeof(std::uint32_t);
        kept.buffers.pop_front();
    }
}

}  // namespace gdi
