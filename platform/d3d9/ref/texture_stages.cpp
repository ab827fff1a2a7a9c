#include "d3d9/ref/texture_stages.h"

#include <algorithm>

namespace d3d9::ref {

namespace {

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
    if (op == D3DTOP_SELECTARG1) return arg1 == D3DTA_CURRENT;
    if (op == D3DTOP_SELECTARG2) return arg2 == D3DTA_CURRENT;
    return false;
}

struct ArgumentSources {
    const Color& diffuse;
    const Color& current;
    const Color& texture;
    const Color& factor;
};

[[gnu::always_inline]] inline Color Argument(DWORD arg, const ArgumentSources& src) {
    Color c;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: c = src.diffuse; break;
        case D3DTA_TEXTURE: c = src.texture; break;
        case D3DTA_TFACTOR: c = src.factor; break;
        default: c = src.current; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) c.v = _mm_shuffle_ps(c.v, c.v, 0xFF);
    if (arg & D3DTA_COMPLEMENT) c.v = _mm_sub_ps(_mm_set1_ps(1.0f), c.v);
    return c;
}

[[gnu::always_inline]] inline __m128 Operate(const TextureStages::Operation& op, const ArgumentSources& src) {
    switch (op.op) {
        case D3DTOP_SELECTARG1: return Argument(op.arg1, src).v;
        case D3DTOP_SELECTARG2: return Argument(op.arg2, src).v;
        default: return _mm_mul_ps(Argument(op.arg1, src).v, Argument(op.arg2, src).v);  // D3DTOP_MODULATE
    }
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
        if (stage.colorPasses && stage.alphaPasses) continue;
        stage.samples = image != nullptr && ((colorReadsTexture && !stage.colorPasses) ||
                                             (alphaReadsTexture && !stage.alphaPasses));
        if (stage.samples) {
            const int set = static_cast<int>(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
            stage.texCoordSet = set < texCoordSets ? set : -1;
            if (stage.texCoordSet >= 0) setsRead_ |= 1u << stage.texCoordSet;
            stage.sampler = MakeSamplerSetup(state.samplerStates[s], image, maxAnisotropy);
        }
        auto selectsTexture = [](const Operation& o) {
            return (o.op == D3DTOP_SELECTARG1 && o.arg1 == D3DTA_TEXTURE) ||
                   (o.op == D3DTOP_SELECTARG2 && o.arg2 == D3DTA_TEXTURE);
        };
        stage.takesTexture = stage.samples && selectsTexture(stage.color) && selectsTexture(stage.alpha) &&
                             !stage.colorPasses && !stage.alphaPasses;
        stages_.push_back(stage);
    }
}

Color TextureStages::Shade(const StageInputs& in) const {
    // Lanes blue, green, red take the colour operation; the alpha lane the alpha operation.
    const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    Color current = in.diffuse;
    for (const Stage& stage : stages_) {
        Color texture = MakeColor(0, 0, 0, 1);
        if (stage.samples) {
            if (stage.texCoordSet >= 0) {
                const float* uv = in.texCoords + 2 * stage.texCoordSet;
                texture = SampleTexture(stage.sampler, uv[0], uv[1], in.texDerivatives[stage.texCoordSet]);
            } else {
                texture = SampleTexture(stage.sampler, 0, 0, TexCoordDerivatives{0, 0, 0, 0});
            }
        }
        if (stage.takesTexture) {
            current = texture;
            continue;
        }
        const ArgumentSources src{in.diffuse, current, texture, textureFactor_};
        __m128 colour = current.v, alpha = current.v;
        if (!stage.colorPasses) colour = Operate(stage.color, src);
        if (!stage.alphaPasses) alpha = Operate(stage.alpha, src);
        current.v = _mm_or_ps(_mm_andnot_ps(alphaLane, colour), _mm_and_ps(alphaLane, alpha));
    }
    return current;
}

}  // namespace d3d9::ref
