#include "judge/runs/tube_ideal.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "judge/runs/ideal_cache.h"
#include "judge/measure/ideal_frame.h"

namespace judge {

TubeIdealResult TubeIdeal(const OpenReference& openReference, double phase, int perAxis) {
    TubeIdealResult result;
    if (!std::isfinite(phase)) {
        result.reason = "the phase must be a finite number";
        return result;
    }
    // One cache file for every phase that draws the same picture.
    phase = PhaseInPeriod(phase);
    const std::string folder = IdealCacheUsed() ? IdealCacheFolder() : std::string();
    if (!folder.empty()) result.cachePath = IdealCachePath(folder, BuildId(), phase, perAxis);
    if (!result.cachePath.empty()) {
        CachedIdeal cached = ReadIdeal(result.cachePath);
        if (cached.image) {
            result.image = std::move(*cached.image);
            result.fromCache = true;
            return result;
        }
        if (!cached.damage.empty()) {
            // Said, removed and made again: a bad entry must not shape this run's figures nor a later one's.
            std::fprintf(stderr, "serrivue-judge: the cached ideal %s is damaged (%s); computing it again\n",
                         result.cachePath.c_str(), cached.damage.c_str());
            ::unlink(result.cachePath.c_str());
        }
    }
    Renderer* reference = openReference(result.reason);
    if (reference == nullptr) return result;
    result.image = AverageOverPixelSquares(
        [&](const SubpixelOffset& offset) { return reference->RenderTubeLevelZero(phase, offset.x, offset.y); },
        perAxis);
    if (result.image.Empty()) {
        result.reason = "cannot draw or read back the reference frames";
        return result;
    }
    // A cache that cannot be written costs time on the next run, nothing more.
    if (!result.cachePath.empty() && !WriteIdeal(result.cachePath, result.image)) result.cacheNotWritten = true;
    return result;
}

TubeIdealResult TubeIdealOnReferenceDevice(double phase) {
    // Owned here, since the lambda hands out a bare pointer that TubeIdeal goes on using after the
    // lambda returns.
    std::unique_ptr<Renderer> reference;
    return TubeIdeal(
        [&](std::string& why) {
            reference = Renderer::Open(Device::Ref, why);
            return reference.get();
        },
        phase);
}

}  // namespace judge
