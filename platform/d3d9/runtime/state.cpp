/*
 * Fills a set of device state with its defaults, and copies chosen parts of one set to another.
 * SetDefaultState runs the render-state, stage and sampler helpers over a StateValues, then resets
 * the transforms, bindings, viewport and stream. A StateMask names the values to copy, and
 * CopyMasked walks it and leaves the rest of the target alone. Textures and the stream are held as
 * Binding objects, so assigning them also changes the bind counts that keep the bound objects
 * alive.
 */
#include "d3d9/runtime/state.h"

#include <bit>

#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"

namespace d3d9 {
namespace {

// Render states are stored as DWORDs, so a float state keeps its bit pattern: 1.0f is stored as
// 0x3F800000, where a plain conversion would store 1.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

D3DMATRIX Identity() {
    // The empty braces zero all elements, so only the diagonal is left to set.
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Render-state numbers not listed keep 0.
void SetDefaultRenderStates(DWORD (&rs)[D3D_RENDERSTATE_COUNT], bool autoDepthStencil) {
    // Clearing first covers the numbers that have no line below; the lines that assign 0 or FALSE
    // only spell a default out.
    for (DWORD& value : rs) value = 0;
    constexpr DWORD kStencilKeep = D3DSTENCILOP_KEEP;
    // The one render state here that depends on the device; the others are constants.
    rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_DITHERENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_FOGENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_RANGEFOGENABLE] = FALSE;
    rs[D3DRS_STENCILENABLE] = FALSE;
    rs[D3DRS_STENCILFAIL] = kStencilKeep;
    rs[D3DRS_STENCILZFAIL] = kStencilKeep;
    rs[D3DRS_STENCILPASS] = kStencilKeep;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILREF] = 0;
    // All bits set, so stencil tests and writes use the whole stencil value.
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    // WRAP0 to WRAP7 (128 to 135) stay 0.
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    rs[D3DRS_CLIPPLANEENABLE] = 0;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[155] = FloatBits(1.0f);   // POINTSIZE_MIN
    rs[156] = FALSE;             // POINTSPRITEENABLE
    rs[157] = FALSE;             // POINTSCALEENABLE
    rs[158] = FloatBits(1.0f);   // POINTSCALE_A
    rs[159] = FloatBits(0.0f);   // POINTSCALE_B
    rs[160] = FloatBits(0.0f);   // POINTSCALE_C
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[163] = 0;                 // PATCHEDGESTYLE: discrete
    rs[165] = 0;                 // DEBUGMONITORTOKEN: enabled
    rs[166] = FloatBits(64.0f);  // POINTSIZE_MAX
    rs[D3DRS_INDEXEDVERTEXBLENDENABLE] = FALSE;
    // One bit each for red, green, blue and alpha: all four channels are written.
    rs[D3DRS_COLORWRITEENABLE] = 0x0000000F;
    rs[170] = FloatBits(0.0f);   // TWEENFACTOR
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[172] = 3;                 // POSITIONDEGREE: cubic
    rs[173] = 1;                 // NORMALDEGREE: linear
    rs[D3DRS_SCISSORTESTENABLE] = FALSE;
    // This state and DEPTHBIAS hold floats, but 0 is also the bit pattern of 0.0f, so they need no
    // FloatBits.
    rs[175] = 0;                 // SLOPESCALEDEPTHBIAS
    rs[176] = FALSE;             // ANTIALIASEDLINEENABLE
    rs[178] = FloatBits(1.0f);   // MINTESSELLATIONLEVEL
    rs[179] = FloatBits(1.0f);   // MAXTESSELLATIONLEVEL
    rs[180] = FloatBits(0.0f);   // ADAPTIVETESS_X
    rs[181] = FloatBits(0.0f);   // ADAPTIVETESS_Y
    rs[182] = FloatBits(1.0f);   // ADAPTIVETESS_Z
    rs[183] = FloatBits(0.0f);   // ADAPTIVETESS_W
    rs[184] = FALSE;             // ENABLEADAPTIVETESSELLATION
    rs[185] = FALSE;             // TWOSIDEDSTENCILMODE
    rs[186] = kStencilKeep;      // CCW_STENCILFAIL
    rs[187] = kStencilKeep;      // CCW_STENCILZFAIL
    rs[188] = kStencilKeep;      // CCW_STENCILPASS
    rs[189] = D3DCMP_ALWAYS;     // CCW_STENCILFUNC
    rs[190] = 0x0000000F;        // COLORWRITEENABLE1
    rs[191] = 0x0000000F;        // COLORWRITEENABLE2
    rs[192] = 0x0000000F;        // COLORWRITEENABLE3
    rs[193] = 0xFFFFFFFF;        // BLENDFACTOR
    rs[D3DRS_SRGBWRITEENABLE] = 0;
    rs[195] = 0;                 // DEPTHBIAS
    // WRAP8 to WRAP15 (198 to 205) stay 0.
    rs[206] = FALSE;             // SEPARATEALPHABLENDENABLE
    rs[207] = D3DBLEND_ONE;      // SRCBLENDALPHA
    rs[208] = D3DBLEND_ZERO;     // DESTBLENDALPHA
    rs[209] = D3DBLENDOP_ADD;    // BLENDOPALPHA
}

// The stage number picks the default operations and is also the default texture coordinate set, so
// stage 2 reads set 2.
void SetDefaultStageStates(DWORD (&ts)[D3D_TEXTURESTAGESTATE_COUNT], DWORD stage) {
    for (DWORD& value : ts) value = 0;
    // Only stage 0 is active at first. D3DTOP_DISABLE in stage 1 ends the chain there, so later
    // stages have no effect until a program enables stage 1.
    ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    // In stage 0 D3DTA_CURRENT means the diffuse colour, so the default colour is texture times
    // diffuse, while the alpha comes from the first argument alone.
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // BUMPENVMAT00 to 11, BUMPENVLSCALE and BUMPENVLOFFSET stay 0.
    ts[D3DTSS_TEXCOORDINDEX] = stage;
    ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    ts[D3DTSS_CONSTANT] = 0;
}

void SetDefaultSamplerStates(DWORD (&ss)[D3D_SAMPLERSTATE_COUNT]) {
    for (DWORD& value : ss) value = 0;
    ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    ss[D3DSAMP_BORDERCOLOR] = 0;
    ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    // D3DTEXF_NONE turns mipmapping off, so the filter must be changed before a texture's smaller
    // levels are sampled.
    ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    ss[D3DSAMP_MIPMAPLODBIAS] = 0;
    ss[D3DSAMP_MAXMIPLEVEL] = 0;
    ss[D3DSAMP_MAXANISOTROPY] = 1;
    ss[D3DSAMP_SRGBTEXTURE] = 0;
    ss[D3DSAMP_ELEMENTINDEX] = 0;
    ss[D3DSAMP_DMAPOFFSET] = 0;
}

}  // namespace

// Texture matrices follow the three fixed slots: D3DTS_TEXTURE0 + 2 gives slot 5.
int TransformSlot(D3DTRANSFORMSTATETYPE type) {
    if (type == D3DTS_WORLD) return kWorldSlot;
    if (type == D3DTS_VIEW) return kViewSlot;
    if (type == D3DTS_PROJECTION) return kProjectionSlot;
    if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + D3D_TEXTURESTAGE_COUNT)
        return 3 + static_cast<int>(type - D3DTS_TEXTURE0);
    // World matrices beyond the first, used for vertex blending, end here too. The result must be
    // tested before it is used as an index.
    return -1;
}

// Forms the union: a state marked in either mask is marked afterwards and no mark is cleared, so
// merging the same mask twice changes nothing.
void StateMask::Merge(const StateMask& other) {
    renderStates |= other.renderStates;
    stageStates |= other.stageStates;
    samplerStates |= other.samplerStates;
    transforms |= other.transforms;
    textures |= other.textures;
    viewport = viewport || other.viewport;
    fvf = fvf || other.fvf;
    stream = stream || other.stream;
}

// Overwrites every field of StateValues, so nothing of the earlier state survives. A field added
// to the struct needs its default here as well.
void SetDefaultState(StateValues& state, bool autoDepthStencil, UINT width, UINT height) {
    SetDefaultRenderStates(state.renderStates, autoDepthStencil);
    for (DWORD stage = 0; stage < D3D_TEXTURESTAGE_COUNT; ++stage)
        SetDefaultStageStates(state.stageStates[stage], stage);
    for (auto& sampler : state.samplerStates) SetDefaultSamplerStates(sampler);
    for (D3DMATRIX& matrix : state.transforms) matrix = Identity();
    // Assigning null drops the binding, which frees a texture that the application has already
    // released if this was its last binding.
    for (Binding<Texture>& texture : state.textures) texture = nullptr;
    state.viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    state.fvf = 0;
    state.stream = nullptr;
    state.streamOffset = 0;
    state.streamStride = 0;
}

// A value added to StateValues must be handled here and in StateMask, or state blocks will not
// carry it.
void CopyMasked(const StateMask& mask, const StateValues& from, StateValues& to) {
    for (size_t i = 0; i < mask.renderStates.size(); ++i)
        if (mask.renderStates[i]) to.renderStates[i] = from.renderStates[i];
    // The stage mask is flat, with one run of types per stage: the bit is stage *
    // D3D_TEXTURESTAGESTATE_COUNT + type. Code that sets bits must use the same formula; the
    // sampler mask below is laid out likewise.
    for (size_t stage = 0; stage < D3D_TEXTURESTAGE_COUNT; ++stage)
        for (size_t type = 0; type < D3D_TEXTURESTAGESTATE_COUNT; ++type)
            if (mask.stageStates[stage * D3D_TEXTURESTAGESTATE_COUNT + type])
                to.stageStates[stage][type] = from.stageStates[stage][type];
    for (size_t sampler = 0; sampler < D3D_SAMPLER_COUNT; ++sampler)
        for (size_t type = 0; type < D3D_SAMPLERSTATE_COUNT; ++type)
            if (mask.samplerStates[sampler * D3D_SAMPLERSTATE_COUNT + type])
                to.samplerStates[sampler][type] = from.samplerStates[sampler][type];
    for (int slot = 0; slot < kTransformSlotCount; ++slot)
        if (mask.transforms[slot]) to.transforms[slot] = from.transforms[slot];
    // There is one texture slot per sampler, so the sampler count is the bound, not the stage
    // count. The assignment binds the new texture before it unbinds the old one, so copying a
    // texture over itself cannot free it.
    for (size_t stage = 0; stage < D3D_SAMPLER_COUNT; ++stage)
        if (mask.textures[stage]) to.textures[stage] = from.textures[stage];
    if (mask.viewport) to.viewport = from.viewport;
    if (mask.fvf) to.fvf = from.fvf;
    // One flag covers the buffer, offset and stride, because the latter two only have meaning for
    // the buffer they were set with.
    if (mask.stream) {
        to.stream = from.stream;
        to.streamOffset = from.streamOffset;
        to.streamStride = from.streamStride;
    }
}

}  // namespace d3d9
