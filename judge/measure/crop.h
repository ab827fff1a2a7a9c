// A region of a frame and its crop, magnified by whole factors only so that
// every device pixel stays a square of equal pixels.
#pragma once

#include "judge/measure/image.h"

namespace judge {

struct CropRegion {
    const char* name;  // what the crop shows
    int x, y, width, height;
};

// Nearest-neighbour magnification of a region; pixels outside the frame repeat its border.
Image MagnifiedCrop(const Image& frame, const CropRegion& region, int factor);

}  // namespace judge
