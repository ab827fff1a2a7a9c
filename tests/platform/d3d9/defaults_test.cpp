// The Direct3D 9 default state, after creation and again after Reset.
#include <gtest/gtest.h>

#include <bit>

#include "tests/support/device_fixture.h"

namespace {

using testsupport::TestDevice;

// Compares what a device's getters return with the Direct3D 9 defaults. ExpectDefaults does the
// comparing for both tests: after creation with several depth formats, and after a Reset that
// follows ChangeEverything, where a value that survived would show up. Render states are DWORDs,
// so float defaults are compared as bit patterns; 1.0f is 0x3F800000. An ASSERT that fails inside
// a helper leaves only that helper, and the calling test goes on.
DWORD Bits(float value) { return std::bit_cast<DWORD>(value); }

// One expected render state, with the value in the form GetRenderState returns it, so float states
// hold the bits of the float.
struct RenderDefault {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// ZENABLE is checked separately: it depends on the automatic depth buffer.
const RenderDefault kRenderDefaults[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, Bits(0.0f)},
    {D3DRS_FOGEND, Bits(1.0f)},
    {D3DRS_FOGDENSITY, Bits(1.0f)},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, Bits(1.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0000000F},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SRGBWRITEENABLE, FALSE},
};

// The caller says whether the device has an automatic depth buffer and how large its back buffer
// is, because the ZENABLE and viewport defaults follow from those. The return type is void because
// ASSERT macros need it.
void ExpectDefaults(IDirect3DDevice9* device, bool depthBuffer, UINT width, UINT height) {
    // Starts as a value that is no default, so a getter that reports success without writing is
    // caught by the first comparison.
    DWORD value = 0xDEADBEEF;
    ASSERT_EQ(device->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
    EXPECT_EQ(value, depthBuffer ? D3DZB_TRUE : D3DZB_FALSE);
    for (const RenderDefault& d : kRenderDefaults) {
        ASSERT_EQ(device->GetRenderState(d.state, &value), D3D_OK);
        EXPECT_EQ(value, d.value) << "render state " << d.state;
    }
    for (DWORD stage = 0; stage < D3D_TEXTURESTAGE_COUNT; ++stage) {
        // Built anew for every stage because three entries depend on it. Stage 0 modulates colour,
        // selects the first alpha argument and uses coordinate set 0; stage 3 has both operations
        // disabled and uses set 3.
        const struct {
            D3DTEXTURESTAGESTATETYPE type;
            DWORD value;
        } stageDefaults[] = {
            {D3DTSS_COLOROP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE},
            {D3DTSS_COLORARG1, D3DTA_TEXTURE},
            {D3DTSS_COLORARG2, D3DTA_CURRENT},
            {D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE},
            {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
            {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
            {D3DTSS_TEXCOORDINDEX, stage},
            {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
            {D3DTSS_COLORARG0, D3DTA_CURRENT},
            {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
            {D3DTSS_RESULTARG, D3DTA_CURRENT},
        };
        for (const auto& d : stageDefaults) {
            ASSERT_EQ(device->GetTextureStageState(stage, d.type, &value), D3D_OK);
            EXPECT_EQ(value, d.value) << "stage " << stage << " state " << d.type;
        }
    }
    for (DWORD sampler = 0; sampler < D3D_SAMPLER_COUNT; ++sampler) {
        const struct {
            D3DSAMPLERSTATETYPE type;
            DWORD value;
        } samplerDefaults[] = {
            {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
            {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_BORDERCOLOR, 0},
            {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
            {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MIPMAPLODBIAS, 0},
            {D3DSAMP_MAXMIPLEVEL, 0},             {D3DSAMP_MAXANISOTROPY, 1},
            {D3DSAMP_SRGBTEXTURE, 0},
        };
        for (const auto& d : samplerDefaults) {
            ASSERT_EQ(device->GetSamplerState(sampler, d.type, &value), D3D_OK);
            EXPECT_EQ(value, d.value) << "sampler " << sampler << " state " << d.type;
        }
        // A pointer that is not null and is never followed. GetTexture has to overwrite it with
        // null to report an empty sampler; starting from null would hide a missing write.
        IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
        ASSERT_EQ(device->GetTexture(sampler, &texture), D3D_OK);
        EXPECT_EQ(texture, nullptr);
    }
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    for (D3DTRANSFORMSTATETYPE type : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0}) {
        D3DMATRIX matrix{};
        ASSERT_EQ(device->GetTransform(type, &matrix), D3D_OK);
        // Walks the matrix row by row: i = 6 is row 1, column 2.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix.m[i / 4][i % 4], identity.m[i / 4][i % 4]) << "transform " << type;
    }
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    // The default viewport covers the whole back buffer, so the expected size is whatever the
    // caller last created or reset to.
    EXPECT_EQ(viewport.Width, width);
    EXPECT_EQ(viewport.Height, height);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    ASSERT_EQ(device->GetFVF(&value), D3D_OK);
    EXPECT_EQ(value, 0u);
    // As with the texture above, pointer, offset and stride start out wrong so that the zeros
    // checked below must have been written.
    IDirect3DVertexBuffer9* stream = reinterpret_cast<IDirect3DVertexBuffer9*>(1);
    UINT offset = 1, stride = 1;
    ASSERT_EQ(device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(stride, 0u);
}

// Changes a state of every kind, so that a reset has something to undo.
void ChangeEverything(IDirect3DDevice9* device) {
    IDirect3DTexture9* texture = nullptr;
    // Managed resources may stay alive across a Reset. Ones in the default pool would have to be
    // released before it.
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    // Runs through every index below the count, whether or not it names a state. The results are
    // not checked, since an index without a state may be refused. The value matches none of the
    // expected defaults.
    for (DWORD state = 0; state < D3D_RENDERSTATE_COUNT; ++state)
        device->SetRenderState(D3DRENDERSTATETYPE(state), 0x12345678);
    for (DWORD stage = 0; stage < D3D_TEXTURESTAGE_COUNT; ++stage)
        for (DWORD type = 0; type < D3D_TEXTURESTAGESTATE_COUNT; ++type)
            device->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(type), 77);
    // 77 is not the default of any stage or sampler state in the tables. One texture is bound to
    // all samplers, so each of them has a binding for the reset to clear.
    for (DWORD sampler = 0; sampler < D3D_SAMPLER_COUNT; ++sampler) {
        for (DWORD type = 0; type < D3D_SAMPLERSTATE_COUNT; ++type)
            device->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(type), 77);
        device->SetTexture(sampler, texture);
    }
    D3DMATRIX scale{};
    // Twos on the diagonal make each transform differ from the identity in four places.
    scale._11 = scale._22 = scale._33 = scale._44 = 2.0f;
    for (D3DTRANSFORMSTATETYPE type : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0})
        device->SetTransform(type, &scale);
    // All six fields differ from the defaults expected after the Reset, and the rectangle lies
    // inside the 24 by 16 target.
    const D3DVIEWPORT9 viewport{1, 1, 4, 4, 0.25f, 0.5f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    device->SetFVF(0x142);
    // Buffer, offset and stride are all set to something other than zero, so each can be seen to
    // go back.
    device->SetStreamSource(0, buffer, 4, 24);
    // Gives up the references made by the two Create calls while both objects are still bound, so
    // the test itself holds nothing when the Reset comes.
    texture->Release();
    buffer->Release();
}

TEST(DefaultsTest, AfterCreationWithAndWithoutDepthBuffer) {
    // D3DFMT_UNKNOWN is the case without an automatic depth buffer, where ZENABLE must start as
    // D3DZB_FALSE. With either real depth format it must start as D3DZB_TRUE.
    for (D3DFORMAT depth : {D3DFMT_D24X8, D3DFMT_D16, D3DFMT_UNKNOWN}) {
        TestDevice device({.width = 24, .height = 16, .depthFormat = depth});
        ASSERT_TRUE(device.ok());
        ExpectDefaults(device.get(), depth != D3DFMT_UNKNOWN, 24, 16);
    }
}

TEST(DefaultsTest, ResetRestoresEveryDefaultAndTheViewportOfTheNewSize) {
    TestDevice device({.width = 24, .height = 16});
    ASSERT_TRUE(device.ok());
    ChangeEverything(device.get());
    // A copy of the parameters the device was made with, so the size is all that changes in the
    // Reset.
    D3DPRESENT_PARAMETERS params = device.params();
    // The new size differs from 24 by 16 in both directions, so a viewport kept from creation
    // cannot pass.
    params.BackBufferWidth = 30;
    params.BackBufferHeight = 20;
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    ExpectDefaults(device.get(), true, 30, 20);
}

}  // namespace
