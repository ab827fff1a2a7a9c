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
#include "d3d9/ref/texture_sampler.h"

namespace d3d9::ref {

// What the stages see of a group of pixels.
struct StageInputs {
    ColorLanes diffuse;
    const TexCoordLanes* texCoords;  // per coordinate set
    unsigned active;                 // the lanes that are drawn
};

class TextureStages {
public:
    // texCoordSets: how many coordinate sets the vertices carry.
    TextureStages(const PipelineState& state, TextureCache& textures, DWORD maxAnisotropy, int texCoordSets);

    // Bit i set when some stage reads coordinate set i.
    unsigned TexCoordSetsRead() const { return setsRead_; }
    void Shade(const StageInputs& in, ColorLanes& out) const;

    struct Operation {
        DWORD op;
        DWORD arg1;
        DWORD arg2;
    };

private:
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

    std::vector<Stage> stages_;
    ColorLanes textureFactor_;
    unsigned setsRead_ = 0;
};

}  // namespace d3d9::ref
