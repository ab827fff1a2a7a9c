// The sampler states one texture is read with, taken from the device's
// sampler states once per draw. Texture sampling itself is in
// kernels/texture_sampler.h.
#pragma once

#include "d3d9/backend.h"
#include "d3d9/ref/texture_cache.h"

namespace d3d9::ref {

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

}  // namespace d3d9::ref
