/*
 * Gets the ideal tube frame for a phase from the disk cache, or else averages frames from the
 * reference device and stores the result. The device is asked for only on a cache miss, so a
 * cached phase needs no device at all. Success shows as a filled image, failure as an empty one.
 */
#include "judge/runs/tube_ideal.h"

#include <cmath>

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
    const std::string folder = IdealCacheFolder();
    // With no folder the path stays empty, which turns off both the read here and the write below.
    if (!folder.empty()) result.cachePath = IdealCachePath(folder, BuildId(), phase, perAxis);
    if (!result.cachePath.empty()) {
        if (std::optional<FloatImage> cached = ReadIdeal(result.cachePath)) {
            result.image = std::move(*cached);
            result.fromCache = true;
            return result;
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
    if (!result.cachePath.empty()) WriteIdeal(result.cachePath, result.image);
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
