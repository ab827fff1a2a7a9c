/*
 * Turns the texture stage states into the list of stages that pixel shading has to run. The
 * constructor walks the stages in order and judges the colour and the alpha operation apart: does
 * it leave the current value as it is? A stage where both do is not stored, and a stored stage
 * that reads its texture also gets a coordinate set and sampler settings. Nothing is worked out
 * again later, so changed state needs a new object.
 */
#include "d3d9/ref/texture_stages.h"

#include <algorithm>

namespace d3d9::ref {

namespace {

// The mask strips modifier flags such as D3DTA_COMPLEMENT, so a modified texture argument still
// counts as a read of the texture.
bool ReadsArgument(DWORD op, DWORD arg1, DWORD arg2, DWORD which) {
    switch (op) {
        case D3DTOP_SELECTARG1: return (arg1 & D3DTA_SELECTMASK) == which;
        case D3DTOP_SELECTARG2: return (arg2 & D3DTA_SELECTMASK) == which;
        case D3DTOP_MODULATE: return (arg1 & D3DTA_SELECTMASK) == which || (arg2 & D3DTA_SELECTMASK) == which;
        default: return false;
    }
}

bool IsKnownOperation(DWORD op) {
    return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE;
}

// True when the operation hands the current value on unchanged.
bool PassesCurrent(DWORD op, DWORD arg1, DWORD arg2) {
    // The arguments are compared whole, without the mask: D3DTA_CURRENT with D3DTA_COMPLEMENT
    // inverts the colour, so it must not count as passing.
    if (!IsKnownOperation(op)) return true;
    if (op == D3DTOP_SELECTARG1) return arg1 == D3DTA_CURRENT;
    if (op == D3DTOP_SELECTARG2) return arg2 == D3DTA_CURRENT;
    return false;
}

}  // namespace

TextureStages::TextureStages(const PipelineState& state, TextureCache& textures, DWORD maxAnisotropy,
                             int texCoordSets)
    : textureFactor_(UnpackColor(state.renderStates[D3DRS_TEXTUREFACTOR])) {
    for (DWORD s = 0; s < D3D_TEXTURESTAGE_COUNT; ++s) {
        const DWORD* ts = state.stageStates[s];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        Stage stage{};
        stage.color = {ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]};
        stage.alpha = {ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]};
        const TexelImage* image = state.textures[s] ? textures.Get(*state.textures[s]) : nullptr;
        const bool colorReadsTexture = ReadsArgument(stage.color.op, stage.color.arg1, stage.color.arg2, D3DTA_TEXTURE);
        const bool alphaReadsTexture = ReadsArgument(stage.alpha.op, stage.alpha.arg1, stage.alpha.arg2, D3DTA_TEXTURE);
        // The rule real drivers follow: an operation on a missing texture passes the current value.
        stage.colorPasses = PassesCurrent(stage.color.op, stage.color.arg1, stage.color.arg2) ||
                            (colorReadsTexture && image == nullptr);
        stage.alphaPasses = PassesCurrent(stage.alpha.op, stage.alpha.arg1, stage.alpha.arg2) ||
                            (alphaReadsTexture && image == nullptr);
        // Skipped stages leave no gap, so an index into stages_ is not a Direct3D stage number.
        // That is why the sampler is resolved here, while s is known.
        if (stage.colorPasses && stage.alphaPasses) continue;
        stage.samples = image != nullptr && ((colorReadsTexture && !stage.colorPasses) ||
                                             (alphaReadsTexture && !stage.alphaPasses));
        if (stage.samples) {
            // The set number is in the low 16 bits; the high bits hold the texture coordinate
            // generation flags.
            const int set = static_cast<int>(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
            stage.texCoordSet = set < texCoordSets ? set : -1;
            if (stage.texCoordSet >= 0) setsRead_ |= 1u << stage.texCoordSet;
            stage.sampler = MakeSamplerSetup(state.samplerStates[s], image, maxAnisotropy);
        }
        auto selectsTexture = [](const Operation& o) {
            return (o.op == D3DTOP_SELECTARG1 && o.arg1 == D3DTA_TEXTURE) ||
                   (o.op == D3DTOP_SELECTARG2 && o.arg2 == D3DTA_TEXTURE);
        };
        // Both operations must select the plain texture argument. A modifier flag on either makes
        // the whole-value comparison fail, and the stage is then combined the general way.
        stage.takesTexture = stage.samples && selectsTexture(stage.color) && selectsTexture(stage.alpha) &&
                             !stage.colorPasses && !stage.alphaPasses;
        stages_.push_back(stage);
    }
}

}  // namespace d3d9::ref
