// Copies a rectangle of one 32-bit picture into a rectangle of another,
// stretching it to fit: the texel work of StretchRect.
#pragma once

#include <cstdint>

#include "d3d9/d3d9.h"

namespace d3d9 {

// A picture of 32-bit texels; pitch counts texels from one row to the next.
struct WordPicture {
    std::uint32_t* texels;
    UINT pitch;
};

// Rectangles lie inside their pictures and are not empty. Point filtering
// takes the texel under each destination texel's centre; linear filtering
// weighs the four nearest, each channel on its own, clamped at the source
// rectangle's edges. Rectangles of one size are copied texel for texel
// either way. The pictures must not overlap.
void StretchWords(WordPicture source, const RECT& sourceRect, WordPicture dest, const RECT& destRect, bool linear);

}  // namespace d3d9
