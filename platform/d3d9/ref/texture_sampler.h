// Texture sampling: level of detail from the screen-space derivatives of the
// texture coordinates, point and linear filters within a level, point and
// linear filters between levels, anisotropic probes along the footprint's
// major axis, wrap addressing. Texel centres lie at (i + 0.5) / size.
#pragma once

#include "d3d9/backend.h"
#include "d3d9/ref/pixel_lanes.h"
#include "d3d9/ref/texture_cache.h"

namespace d3d9::ref {

// The sampler states one texture is read with.
struct SamplerSetup {
    const TexelImage* image;
    DWORD magFilter;
    DWORD minFilter;
    DWORD mipFilter;
    float lodBias;
    int maxAnisotropy;  // 1 to the device's maximum
    int baseLevel;      // D3DSAMP_MAXMIPLEVEL: the most detailed level used
};

SamplerSetup MakeSamplerSetup(const DWORD* samplerStates, const TexelImage* image, DWORD deviceMaxAnisotropy);

// The texture's colour at each lane's pixel, channels in [0, 1]. Lanes whose
// bit in `active` is clear are not looked at closely: they read some texel of
// the texture.
void SampleTexture(const SamplerSetup& sampler, const TexCoordLanes& coords, unsigned active, ColorLanes& out);

}  // namespace d3d9::ref
