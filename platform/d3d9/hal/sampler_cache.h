// GL sampler objects for the Direct3D sampler states, one per distinct
// combination of filters, anisotropy, level-of-detail and addressing.
#pragma once

#include <array>
#include <map>

#include "d3d9/backend.h"
#include "d3d9/hal/gl_functions.h"

namespace d3d9::hal {

class SamplerCache {
public:
    SamplerCache(const GlFunctions& gl, DWORD maxAnisotropy) : gl_(gl), maxAnisotropy_(maxAnisotropy) {}
    ~SamplerCache();
    SamplerCache(const SamplerCache&) = delete;
    SamplerCache& operator=(const SamplerCache&) = delete;

    // The sampler for one sampler's states (indexed by D3DSAMP_*).
    GLuint Get(const DWORD* states);
    void Abandon() { samplers_.clear(); }

private:
    using Key = std::array<DWORD, 9>;
    GLuint Build(const Key& key);

    const GlFunctions& gl_;
    DWORD maxAnisotropy_;
    std::map<Key, GLuint> samplers_;
};

}  // namespace d3d9::hal
