/*
 * Turns a Direct3D sampler's state array into a GL sampler object and reuses it for equal states.
 * Get copies the relevant states into a Key, searches the map and calls Build on a miss. Build
 * reads nothing but the key and the fixed anisotropy limit, so equal keys give equal samplers. A
 * state that is to affect the sampler must therefore be added to the key as well as to Build.
 */
#include "d3d9/hal/sampler_cache.h"

#include <algorithm>
#include <bit>

namespace d3d9::hal {

namespace {

// Positions in Key, whose array size of 9 must match the number of names here.
enum KeyField { kMag, kMin, kMip, kAnisotropy, kLodBias, kMaxMipLevel, kAddressU, kAddressV, kBorder };

// GL packs both filters into one value: linear min with point mip gives GL_LINEAR_MIPMAP_NEAREST,
// where the first word is the filter within a level and the last the choice between levels.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
        case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
        case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default: return linear ? GL_LINEAR : GL_NEAREST;  // no mip filter: level 0 only
    }
}

GLint Wrap(DWORD address) {
    switch (address) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

}  // namespace

SamplerCache::~SamplerCache() {
    for (const auto& [key, sampler] : samplers_) gl_.DeleteSamplers(1, &sampler);
}

// The limit maxAnisotropy_ must be at least 1, because std::clamp needs its lower bound not to
// exceed the upper.
GLuint SamplerCache::Get(const DWORD* states) {
    Key key{};
    key[kMag] = states[D3DSAMP_MAGFILTER];
    key[kMin] = states[D3DSAMP_MINFILTER];
    key[kMip] = states[D3DSAMP_MIPFILTER];
    // The degree matters only to anisotropic minification.
    key[kAnisotropy] = key[kMin] == D3DTEXF_ANISOTROPIC
                           ? std::clamp<DWORD>(states[D3DSAMP_MAXANISOTROPY], 1, maxAnisotropy_)
                           : 1;
    key[kLodBias] = states[D3DSAMP_MIPMAPLODBIAS];
    key[kMaxMipLevel] = states[D3DSAMP_MAXMIPLEVEL];
    key[kAddressU] = states[D3DSAMP_ADDRESSU];
    key[kAddressV] = states[D3DSAMP_ADDRESSV];
    key[kBorder] = states[D3DSAMP_BORDERCOLOR];

    // Two state sets that differ only in D3DSAMP_MAXANISOTROPY share a sampler here when their min
    // filter is not anisotropic.
    auto found = samplers_.find(key);
    if (found == samplers_.end()) found = samplers_.emplace(key, Build(key)).first;
    return found->second;
}

GLuint SamplerCache::Build(const Key& key) {
    GLuint sampler = 0;
    gl_.GenSamplers(1, &sampler);
    // Anisotropic magnification is linear.
    const bool linearMag = key[kMag] == D3DTEXF_LINEAR || key[kMag] == D3DTEXF_ANISOTROPIC;
    gl_.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    gl_.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(key[kMin], key[kMip]));
    // With a limit of 1 the parameter is left at GL's default, so it is not set where there is no
    // anisotropy to offer.
    if (maxAnisotropy_ > 1) {
        gl_.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, static_cast<GLfloat>(key[kAnisotropy]));
    }
    // The state holds a float's bits in a DWORD: 0x3F800000 means 1.0, and a numeric cast would
    // give about a billion.
    gl_.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(key[kLodBias]));
    // The most detailed level allowed: a floor on the level of detail.
    gl_.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<GLfloat>(key[kMaxMipLevel]));
    gl_.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Wrap(key[kAddressU]));
    gl_.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Wrap(key[kAddressV]));
    const DWORD border = key[kBorder];
    // Reorders ARGB bytes to GL's RGBA: 0x80FF0000 becomes 1, 0, 0 and about 0.502.
    const GLfloat borderColor[4] = {static_cast<GLfloat>(border >> 16 & 0xFF) / 255.0f,
                                    static_cast<GLfloat>(border >> 8 & 0xFF) / 255.0f,
                                    static_cast<GLfloat>(border & 0xFF) / 255.0f,
                                    static_cast<GLfloat>(border >> 24 & 0xFF) / 255.0f};
    gl_.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor);
    return sampler;
}

}  // namespace d3d9::hal
