/*
 * Turns one texture's array of sampler states into the SamplerSetup that sampling reads, bringing
 * filters, bias and anisotropy into the range it handles, and accepts a null image, which gets
 * base level 0.
 */
#include "d3d9/ref/sampler_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9::ref {

SamplerSetup MakeSamplerSetup(const DWORD* states, const TexelImage* image, DWORD deviceMaxAnisotropy) {
    SamplerSetup s;
    s.image = image;
    s.magFilter = states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    s.minFilter = states[D3DSAMP_MINFILTER];
    if (s.minFilter != D3DTEXF_POINT && s.minFilter != D3DTEXF_ANISOTROPIC) s.minFilter = D3DTEXF_LINEAR;
    s.mipFilter = states[D3DSAMP_MIPFILTER];
    if (s.mipFilter > D3DTEXF_LINEAR) s.mipFilter = D3DTEXF_LINEAR;
    // The DWORD holds the bit pattern of a float, so the bits are copied, not the number
    // converted: 0x3F800000 gives a bias of 1.0.
    std::memcpy(&s.lodBias, &states[D3DSAMP_MIPMAPLODBIAS], sizeof s.lodBias);
    if (!std::isfinite(s.lodBias)) s.lodBias = 0.0f;
    s.maxAnisotropy = static_cast<int>(std::clamp<DWORD>(states[D3DSAMP_MAXANISOTROPY], 1, deviceMaxAnisotropy));
    // Without a mip filter the texture is not mipmapped: level 0 is all there is to sample.
    s.baseLevel = image && s.mipFilter != D3DTEXF_NONE
                      ? static_cast<int>(std::min<DWORD>(states[D3DSAMP_MAXMIPLEVEL],
                                                         static_cast<DWORD>(image->levelCount - 1)))
                      : 0;
    return s;
}

}  // namespace d3d9::ref
