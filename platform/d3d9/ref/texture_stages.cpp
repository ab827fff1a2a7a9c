/*
 * Turns the device's texture stage state into a short list of stages once, then runs that list for
 * each group of pixels. The constructor settles whatever does not depend on the pixel: which
 * operations just hand the current value on, whether a texture must be sampled, and from which
 * coordinate set. Stages that would change nothing are left out of the list. Shade then starts
 * from the diffuse colour and feeds each stage's result to the next, without changing the object.
 */
#include "d3d9/ref/texture_stages.h"

#include <algorithm>

namespace d3d9::ref {

namespace {

// Modifier bits are masked off first, so a complemented texture argument still counts as reading
// the texture. An argument the operation ignores does not count.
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
    if (!IsKnownOperation(op)) return true;
    // The whole argument is compared, modifiers included: a complemented D3DTA_CURRENT changes the
    // value and so is no pass.
    if (op == D3DTOP_SELECTARG1) return arg1 == D3DTA_CURRENT;
    if (op == D3DTOP_SELECTARG2) return arg2 == D3DTA_CURRENT;
    return false;
}

// Holds references only, so the colours must outlive it and `current` must keep the incoming value
// until both operations have run.
struct ArgumentSources {
    const ColorLanes& diffuse;
    const ColorLanes& current;
    const ColorLanes& texture;
    const ColorLanes& factor;
};

// Any selector not listed reads the current value. With both modifiers set, an alpha of 0.25 gives
// 0.75 in all four channels.
[[gnu::always_inline]] inline ColorLanes Argument(DWORD arg, const ArgumentSources& src) {
    ColorLanes c;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: c = src.diffuse; break;
        case D3DTA_TEXTURE: c = src.texture; break;
        case D3DTA_TFACTOR: c = src.factor; break;
        default: c = src.current; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) c = {c.a, c.a, c.a, c.a};
    if (arg & D3DTA_COMPLEMENT) c = {1.0f - c.b, 1.0f - c.g, 1.0f - c.r, 1.0f - c.a};
    return c;
}

[[gnu::always_inline]] inline ColorLanes Operate(const TextureStages::Operation& op, const ArgumentSources& src) {
    switch (op.op) {
        case D3DTOP_SELECTARG1: return Argument(op.arg1, src);
        case D3DTOP_SELECTARG2: return Argument(op.arg2, src);
        // Unknown operations never get here: the constructor marks them as passing, and Shade
        // skips those.
        default: {  // D3DTOP_MODULATE
            const ColorLanes a = Argument(op.arg1, src), b = Argument(op.arg2, src);
            return {a.b * b.b, a.g * b.g, a.r * b.r, a.a * b.a};
        }
    }
}

}  // namespace

TextureStages::TextureStages(const PipelineState& state, TextureCache& textures, DWORD maxAnisotropy,
                             int texCoordSets)
    : textureFactor_(Splat(UnpackColor(state.renderStates[D3DRS_TEXTUREFACTOR]))) {
    for (DWORD s = 0; s < D3D_TEXTURESTAGE_COUNT; ++s) {
        const DWORD* ts = state.stageStates[s];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        Stage stage{};
        stage.color = {ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]};
        stage.alpha = {ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]};
        // The sampler setup keeps this pointer, so the image must stay valid for as long as Shade
        // is called.
        const TexelImage* image = state.textures[s] ? textures.Get(*state.textures[s]) : nullptr;
        const bool colorReadsTexture = ReadsArgument(stage.color.op, stage.color.arg1, stage.color.arg2, D3DTA_TEXTURE);
        const bool alphaReadsTexture = ReadsArgument(stage.alpha.op, stage.alpha.arg1, stage.alpha.arg2, D3DTA_TEXTURE);
        // The rule real drivers follow: an operation on a missing texture passes the current value.
        stage.colorPasses = PassesCurrent(stage.color.op, stage.color.arg1, stage.color.arg2) ||
                            (colorReadsTexture && image == nullptr);
        stage.alphaPasses = PassesCurrent(stage.alpha.op, stage.alpha.arg1, stage.alpha.arg2) ||
                            (alphaReadsTexture && image == nullptr);
        // Skips only this stage; later ones still count, unlike at D3DTOP_DISABLE.
        if (stage.colorPasses && stage.alphaPasses) continue;
        stage.samples = image != nullptr && ((colorReadsTexture && !stage.colorPasses) ||
                                             (alphaReadsTexture && !stage.alphaPasses));
        if (stage.samples) {
            const int set = static_cast<int>(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
            // With one set carried, index 1 becomes -1, which keeps Shade from indexing past the
            // sets and leaves setsRead_ alone.
            stage.texCoordSet = set < texCoordSets ? set : -1;
            if (stage.texCoordSet >= 0) setsRead_ |= 1u << stage.texCoordSet;
            stage.sampler = MakeSamplerSetup(state.samplerStates[s], image, maxAnisotropy);
        }
        // Compares without masking, since a modified texture argument still has to go through
        // Argument.
        auto selectsTexture = [](const Operation& o) {
            return (o.op == D3DTOP_SELECTARG1 && o.arg1 == D3DTA_TEXTURE) ||
                   (o.op == D3DTOP_SELECTARG2 && o.arg2 == D3DTA_TEXTURE);
        };
        stage.takesTexture = stage.samples && selectsTexture(stage.color) && selectsTexture(stage.alpha) &&
                             !stage.colorPasses && !stage.alphaPasses;
        stages_.push_back(stage);
    }
}

void TextureStages::Shade(const StageInputs& in, ColorLanes& out) const {
    ColorLanes current = in.diffuse;
    for (const Stage& stage : stages_) {
        // This opaque black never reaches an operation: one that reads the texture either has it
        // sampled below or passes.
        ColorLanes texture = SplatColor(0, 0, 0, 1);
        if (stage.samples) {
            if (stage.texCoordSet >= 0) {
                SampleTexture(stage.sampler, in.texCoords[stage.texCoordSet], in.active, texture);
            } else {
                const FloatLanes zero = Splat(0.0f);
                // The derivatives are zero too, so without a positive bias SampleTexture magnifies
                // from the base level.
                SampleTexture(stage.sampler, TexCoordLanes{zero, zero, zero, zero, zero, zero}, in.active, texture);
            }
        }
        if (stage.takesTexture) {
            current = texture;
            continue;
        }
        // Blue, green and red take the colour operation; alpha the alpha operation.
        const ArgumentSources src{in.diffuse, current, texture, textureFactor_};
        // Starting from a copy lets the channels of a passing operation keep their incoming
        // values.
        ColorLanes next = current;
        if (!stage.colorPasses) {
            const ColorLanes colour = Operate(stage.color, src);
            next.b = colour.b, next.g = colour.g, next.r = colour.r;
        }
        if (!stage.alphaPasses) next.a = Operate(stage.alpha, src).a;
        current = next;
    }
    // With an empty list this is the diffuse colour.
    out = current;
}

}  // namespace d3d9::ref
