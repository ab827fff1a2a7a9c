// The ideal frame of the program's tube: the reference device's level-0,
// linearly filtered tube averaged over each pixel's square, from the cache
// when this build has worked it out before.
#pragma once

#include <functional>
#include <string>

#include "judge/measure/float_image.h"
#include "judge/seam/render.h"

namespace judge {

constexpr int kIdealSamplesPerAxis = 8;

struct TubeIdealResult {
    FloatImage image;  // empty when a frame failed
    bool fromCache = false;
    std::string cachePath;  // empty when there is no cache folder
    bool cacheNotWritten = false;  // computed, but the cache could not take it (a full disk)
    std::string reason;     // why the image is empty
};

// `openReference` gives the reference device, or null with `reason` set; it
// is called only when the cache holds no frame, since opening costs more
// than reading. The phase is taken in the animation's period; one that is no
// finite number gives no ideal.
using OpenReference = std::function<Renderer*(std::string& reason)>;
TubeIdealResult TubeIdeal(const OpenReference& openReference, double phase, int perAxis = kIdealSamplesPerAxis);

// The same on a reference device of its own, opened only when the cache has no
// such frame and closed before it returns, so that the device to be measured
// is never open beside it.
TubeIdealResult TubeIdealOnReferenceDevice(double phase);

}  // namespace judge
