/*
 * Reduces a draw's state to the small value that picks its shader, so draws that differ only in
 * ignored state get equal keys. The vertex format is read first because the stage loop and the fog
 * rules depend on it. Each stage's colour and alpha are then resolved separately, and the stage is
 * marked as sampled if either result still reads the texture. Settings without effect leave their
 * key fields at the defaults.
 */
#include "d3d9/hal/fixed_function_key.h"

namespace d3d9::hal {

namespace {

// These bits all lie in the low byte, so the casts to uint8_t below lose nothing.
constexpr DWORD kArgumentBits = D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;

bool IsTexture(DWORD argument) { return (argument & D3DTA_SELECTMASK) == D3DTA_TEXTURE; }

struct Channel {
    StageOp op;
    std::uint8_t arg1;
    std::uint8_t arg2;
};

// One channel of a stage. A stage that would read a texture it does not have
// passes the current value through, as Direct3D 9 drivers do.
Channel ResolveChannel(DWORD op, DWORD arg1, DWORD arg2, bool hasTexture) {
    // Drops bits the key does not carry, so they cannot make two otherwise equal keys differ.
    arg1 &= kArgumentBits;
    arg2 &= kArgumentBits;
    switch (op) {
        case D3DTOP_SELECTARG1:
            if (IsTexture(arg1) && !hasTexture) break;
            // The unused argument is stored as 0, whatever the state holds, to keep keys equal.
            return {StageOp::SelectArg1, static_cast<std::uint8_t>(arg1), 0};
        case D3DTOP_SELECTARG2:
            if (IsTexture(arg2) && !hasTexture) break;
            return {StageOp::SelectArg2, 0, static_cast<std::uint8_t>(arg2)};
        case D3DTOP_MODULATE:
            // One missing texture cancels the whole product: texture times diffuse without a
            // texture gives the current value, not diffuse.
            if ((IsTexture(arg1) || IsTexture(arg2)) && !hasTexture) break;
            return {StageOp::Modulate, static_cast<std::uint8_t>(arg1), static_cast<std::uint8_t>(arg2)};
        default:
            // D3DTOP_DISABLE as an alpha operation lands here, so it leaves alpha alone without
            // ending the chain.
            break;
    }
    return {StageOp::PassCurrent, 0, 0};
}

// Expects a resolved channel, in which a texture argument implies that a texture is bound.
bool ReadsTexture(const Channel& channel) {
    switch (channel.op) {
        case StageOp::SelectArg1: return IsTexture(channel.arg1);
        case StageOp::SelectArg2: return IsTexture(channel.arg2);
        case StageOp::Modulate: return IsTexture(channel.arg1) || IsTexture(channel.arg2);
        case StageOp::PassCurrent: return false;
    }
    return false;
}

}  // namespace

FixedFunctionKey MakeFixedFunctionKey(const PipelineState& state) {
    FixedFunctionKey key;
    key.pretransformed = (state.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    key.hasDiffuse = (state.fvf & D3DFVF_DIFFUSE) != 0;
    key.texCoordCount = static_cast<std::uint8_t>((state.fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);

    for (DWORD i = 0; i < D3D_TEXTURESTAGE_COUNT; ++i) {
        const DWORD* stage = state.stageStates[i];
        // Later stages keep their defaults, so leftover settings there do not split keys.
        if (stage[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        const bool hasTexture = state.textures[i] != nullptr;
        const Channel color =
            ResolveChannel(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2], hasTexture);
        const Channel alpha =
            ResolveChannel(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2], hasTexture);

        StageKey& out = key.stages[i];
        out.colorOp = color.op;
        out.colorArg1 = color.arg1;
        out.colorArg2 = color.arg2;
        out.alphaOp = alpha.op;
        out.alphaArg1 = alpha.arg1;
        out.alphaArg2 = alpha.arg2;
        out.sampled = ReadsTexture(color) || ReadsTexture(alpha);
        if (out.sampled) {
            // The mask drops the flags in the high word. With two coordinate sets, index 1 is kept
            // and index 2 becomes kNoTexCoords.
            const DWORD set = stage[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            out.texCoordSet = set < key.texCoordCount ? static_cast<std::uint8_t>(set) : kNoTexCoords;
        }
        key.stageCount = static_cast<std::uint8_t>(i + 1);
    }

    // A test that always passes is keyed like no test, as 0.
    if (state.renderStates[D3DRS_ALPHATESTENABLE] && state.renderStates[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) {
        key.alphaFunc = static_cast<std::uint8_t>(state.renderStates[D3DRS_ALPHAFUNC]);
    }
    const auto isFogMode = [](DWORD mode) {
        return mode == D3DFOG_EXP || mode == D3DFOG_EXP2 || mode == D3DFOG_LINEAR;
    };
    const DWORD fogMode = state.renderStates[D3DRS_FOGTABLEMODE];
    const DWORD vertexFogMode = state.renderStates[D3DRS_FOGVERTEXMODE];
    // Table fog takes precedence; the vertex formula and specular alpha count only without it.
    if (state.renderStates[D3DRS_FOGENABLE] && !isFogMode(fogMode)) {
        if (!key.pretransformed && isFogMode(vertexFogMode)) {
            key.vertexFogMode = static_cast<std::uint8_t>(vertexFogMode);
        } else {
            // No formula applies (pre-transformed vertices take none): the
            // specular colour's alpha is the fog factor, and a vertex without
            // a specular colour names no fog.
            key.specularFog = (state.fvf & D3DFVF_SPECULAR) != 0;
        }
    }
    if (state.renderStates[D3DRS_FOGENABLE] && isFogMode(fogMode)) {
        key.fogMode = static_cast<std::uint8_t>(fogMode);
        // Drivers choose the fog distance by the projection that is set, for
        // pre-transformed vertices too: depth when it is affine, else w.
        const D3DMATRIX& p = state.projection;
        // An ordinary perspective matrix has m[2][3] = 1 and m[3][3] = 0, so it selects w.
        key.fogFromDepth = p.m[0][3] == 0.0f && p.m[1][3] == 0.0f && p.m[2][3] == 0.0f && p.m[3][3] == 1.0f;
    }
    return key;
}

}  // namespace d3d9::hal
