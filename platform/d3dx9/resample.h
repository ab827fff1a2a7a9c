// Resizing pictures and making mip levels, with the D3DX filters, and the
// colour key.
#pragma once

#include <optional>

#include "d3dx9/image.h"

namespace d3dx {

enum class Filter {
    None,      // no scaling: the picture is copied into the corner, the rest transparent black
    Point,     // nearest source pixel
    Linear,    // bilinear: the four source pixels around the sample point
    Triangle,  // tent filter whose width follows the scale, so every source pixel counts
    Box,       // average over the destination pixel's footprint
};

// The filter named by a D3DX_FILTER_* value (its low byte; the flags above it
// are ignored); D3DX_DEFAULT gives `fallback`. nullopt for an unknown filter.
std::optional<Filter> FilterFromFlags(DWORD flags, Filter fallback);

// The picture resampled to width x height. Source pixels beyond an edge wrap
// around, as the texture does when it is sampled.
Image Resample(const Image& source, UINT width, UINT height, Filter filter);

// Every pixel equal to `colourKey` becomes transparent black (0x00000000).
// A key of 0 means no colour key.
void ApplyColourKey(Image& image, D3DCOLOR colourKey);

}  // namespace d3dx
