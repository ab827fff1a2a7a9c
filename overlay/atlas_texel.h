// The atlas texel for one pixel of the GDI-painted glyph picture.
#pragma once

#include "common/wintypes.h"

// GDI paints white on black, so one colour byte is the glyph's coverage. Its
// top four bits become the alpha of a white A4R4G4B4 texel; coverage below 16
// is fully transparent black.
constexpr WORD AtlasTexel(BYTE coverage) {
    const WORD alpha = static_cast<WORD>(coverage >> 4);
    return alpha > 0 ? static_cast<WORD>(alpha * 4096 + 0x0FFF) : WORD{0};
}
