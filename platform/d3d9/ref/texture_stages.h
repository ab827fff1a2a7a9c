// The fixed-function texture stages: each enabled stage combines its
// arguments (diffuse, current, texture, texture factor) by its colour and
// alpha operations. The chain ends at the first stage whose colour operation
// is D3DTOP_DISABLE. The operations are D3DTOP_SELECTARG1, D3DTOP_SELECTARG2
// and D3DTOP_MODULATE; any other passes the current value through, and so does
// an operation that reads a texture that is not bound (or that the device
// cannot read), as real drivers do.
#pragma once

#include <vector>

#include "d3d9/backend.h"
#include "d3d9/ref/color.h"
#include "d3d9/ref/sampler_setup.h"
#include "d3d9/ref/texture_cache.h"

namespace d3d9::ref {

class TextureStages {
public:
    // texCoordSets: how many coordinate sets the vertices carry.
    TextureStages(const PipelineState& state, TextureCache& textures, DWORD maxAnisotropy, int texCoordSets);

    // Bit i set when some stage reads coordinate set i.
    unsigned TexCoordSetsRead() const { return setsRead_; }

    struct Operation {
        DWORD op;
        DWORD arg1;
        DWORD arg2;
    };

    struct Stage {
        Operation color;
        Operation alpha;
        bool colorPasses;  // leaves the current colour as it is
        bool alphaPasses;
        bool samples;
        bool takesTexture;  // colour and alpha are the texture's, as they are
        int texCoordSet;  // -1: no coordinates, the texture is read at (0, 0)
        SamplerSetup sampler;
    };
    // The enabled stages that change the colour, in order (see kernels/stage_shading.h).
    const std::vector<Stage>& Stages() const { return stages_; }
    const Color& TextureFactor() const { return textureFactor_; }

private:
    std::vector<Stage> stages_;
    Color textureFactor_;
    unsigned setsRead_ = 0;
};

}  // namespace d3d9::ref
