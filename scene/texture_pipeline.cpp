/*
 * Brings the device's texture stages and samplers to a known state and then sets up the stages and
 * filters that a frame draws with. The stage and sampler resets and the drawing stage come from
 * constant tables, while the filter modes are written out case by case. RenderFrame calls the
 * reset first, because it also unbinds the textures and returns the filters to point sampling,
 * which would undo the later steps.
 */
#include <span>

#include "app/serrivue.h"
#include "scene/frame.h"

namespace {

struct StageState {
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};

// The value is a raw DWORD even for states that Direct3D reads as a float, such as the mip bias,
// so a float has to be given by its bit pattern.
struct SamplerState {
    D3DSAMPLERSTATETYPE type;
    DWORD value;
};

// Colour stays enabled on all eight stages; only alpha is switched off.
constexpr StageState StageReset[] = {
    {D3DTSS_TEXCOORDINDEX, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

// Filter modes 0 and 1 do not write the anisotropy, so this table is what brings it back to 1
// after a frame drawn in mode 2.
constexpr SamplerState SamplerReset[] = {
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAXANISOTROPY, 1},
    {D3DSAMP_MIPMAPLODBIAS, 0},  // the bits of 0.0f
};

// The drawing stage takes colour and alpha from its texture, not from the vertices.
constexpr StageState DrawingStage[] = {
    {D3DTSS_TEXCOORDINDEX, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
};

void SetStageStates(DWORD stage, std::span<const StageState> states) {
    for (const StageState& state : states) {
        g_device->SetTextureStageState(stage, state.type, state.value);
    }
}

}  // namespace

void ResetTexturePipeline() {
    for (DWORD i = 0; i < D3D_SAMPLER_COUNT; ++i) {
        g_device->SetTexture(i, nullptr);
        // There are more samplers than texture stages: index 7 gets both tables, index 8 only the
        // sampler states.
        if (i < D3D_TEXTURESTAGE_COUNT) {
            SetStageStates(i, StageReset);
        }
        for (const SamplerState& state : SamplerReset) {
            g_device->SetSamplerState(i, state.type, state.value);
        }
    }
}

// Must follow ResetTexturePipeline, which leaves alpha disabled on the stage; this table selects
// the texture's alpha again, which the frame's alpha blending uses.
void SetDrawingStageStates(DWORD stage) { SetStageStates(stage, DrawingStage); }

// A mode outside 0 to 2 changes nothing, so the sampler keeps the point filters of the reset.
void SetFilterStates(DWORD sampler, int filterMode) {
    switch (filterMode) {
    case 0:
        g_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        g_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        g_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        break;
    case 1:
        g_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        g_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        g_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        break;
    case 2:
        // Anisotropy applies to minification only, always at the adapter's maximum.
        g_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        g_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        g_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        g_device->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, g_maxAnisotropy);
        break;
    default:
        break;
    }
}
