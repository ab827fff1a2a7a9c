/*
 * Walks the enlarged picture and divides back to the source pixel, so each output pixel is written
 * exactly once.
 */
#include "judge/measure/crop.h"

#include <algorithm>

namespace judge {

Image MagnifiedCrop(const Image& frame, const CropRegion& region, int factor) {
    Image crop(region.width * factor, region.height * factor);
    for (int y = 0; y < crop.height; ++y) {
        for (int x = 0; x < crop.width; ++x) {
            // With factor 3, columns 0 to 2 read region.x and columns 3 to 5 read region.x + 1.
            const int sx = std::clamp(region.x + x / factor, 0, frame.width - 1);
            const int sy = std::clamp(region.y + y / factor, 0, frame.height - 1);
            crop.At(x, y) = frame.At(sx, sy);
        }
    }
    return crop;
}

}  // namespace judge
