// Texture sampling: level of detail from the screen-space derivatives of the
// texture coordinates, point and linear filters within a level, point and
// linear filters between levels, anisotropic probes along the footprint's
// major axis, wrap addressing. Texel centres lie at (i + 0.5) / size.
#pragma once

#include "d3d9/ref/kernels/lanes_namespace.h"
#include "d3d9/ref/kernels/pixel_lanes.h"
#include "d3d9/ref/sampler_setup.h"

namespace d3d9::ref {
inline namespace SERRIVUE_LANES_NAMESPACE {

// The texture's colour at each lane's pixel, channels in [0, 1]. Lanes whose
// bit in `active` is clear are not looked at closely: they read some texel of
// the texture.
void SampleTexture(const SamplerSetup& sampler, const TexCoordLanes& coords, unsigned active, ColorLanes& out);

}  // namespace SERRIVUE_LANES_NAMESPACE
}  // namespace d3d9::ref

