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

Color Unpack(DWORD c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

struct ArgumentSources {
    const Color& diffuse;
    const Color& current;
    const Color& texture;
    const Color& factor;
};

Color Argument(DWORD arg, const ArgumentSources& src) {
    Color c;
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: c = src.diffuse; break;
        case D3DTA_TEXTURE: c = src.texture; break;
        case D3DTA_TFACTOR: c = src.factor; break;
        default: c = src.current; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) c = {c.a, c.a, c.a, c.a};
    if (arg & D3DTA_COMPLEMENT) c = {1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a};
    return c;
}

}  // namespace

TextureStages::TextureStages(const PipelineState& state, TextureCache& textures, DWORD maxAnisotropy,
                             int texCoordSets)
    : textureFactor_(Unpack(state.renderStates[D3DRS_TEXTUREFACTOR])) {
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
        stages_.push_back(stage);
    }
}

Color TextureStages::Shade(const StageInputs& in) const {
    Color current = in.diffuse;
    for (const Stage& stage : stages_) {
        Color texture{0, 0, 0, 1};
        if (stage.samples) {
            if (stage.texCoordSet >= 0) {
                const float* uv = in.texCoords + 2 * stage.texCoordSet;
                texture = SampleTexture(stage.sampler, uv[0], uv[1], in.texDerivatives[stage.texCoordSet]);
            } else {
                texture = SampleTexture(stage.sampler, 0, 0, TexCoordDerivatives{0, 0, 0, 0});
            }
        }
        const ArgumentSources src{in.diffuse, current, texture, textureFactor_};
        Color result = current;
        if (!stage.colorPasses) {
            const Color a1 = Argument(stage.color.arg1, src);
            const Color a2 = Argument(stage.color.arg2, src);
            switch (stage.color.op) {
                case D3DTOP_SELECTARG1: result.r = a1.r, result.g = a1.g, result.b = a1.b; break;
                case D3DTOP_SELECTARG2: result.r = a2.r, result.g = a2.g, result.b = a2.b; break;
                default: result.r = a1.r * a2.r, result.g = a1.g * a2.g, result.b = a1.b * a2.b; break;
            }
        }
        if (!stage.alphaPasses) {
            const float a1 = Argument(stage.alpha.arg1, src).a;
            const float a2 = Argument(stage.alpha.arg2, src).a;
            switch (stage.alpha.op) {
                case D3DTOP_SELECTARG1: result.a = a1; break;
                case D3DTOP_SELECTARG2: result.a = a2; break;
                default: result.a = a1 * a2; break;
            }
        }
        current = result;
    }
    return current;
}

}  // namespace d3d9::ref
