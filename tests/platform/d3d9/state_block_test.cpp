// State blocks record exactly the states set between Begin and End; Capture
// takes the device's current values of those states, Apply sets them.
#include <gtest/gtest.h>

#include "tests/support/device_fixture.h"

namespace {

using testsupport::TestDevice;

// Checks state blocks by recording one, changing the device, calling Capture or Apply, and reading
// the device back. Set calls made between BeginStateBlock and EndStateBlock go into the block
// instead of the device, so tests that change live state do so after recording ends. Render,
// Stage, Sampler, Bound and WorldScale report what the device holds at that moment. Two textures
// of different formats serve as distinguishable bindings: the recorded block names atlas, and
// tests bind picture as the caller's choice.
class StateBlockTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &atlas, nullptr), D3D_OK);
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), D3D_OK);
    }
    // TearDown runs even when SetUp stopped at a failed assertion, so either texture may still be
    // null. The device is a member and outlives both releases.
    void TearDown() override {
        if (atlas != nullptr) atlas->Release();
        if (picture != nullptr) picture->Release();
    }
    DWORD Render(D3DRENDERSTATETYPE state) {
        // The odd starting value makes a getter that reports success without writing anything show
        // up in the comparison. The helpers use EXPECT because googletest's ASSERT macros need a
        // function returning void.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
        return value;
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(device->GetTextureStageState(stage, type, &value), D3D_OK);
        return value;
    }
    DWORD Sampler(DWORD sampler, D3DSAMPLERSTATETYPE type) {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(device->GetSamplerState(sampler, type, &value), D3D_OK);
        return value;
    }
    IDirect3DBaseTexture9* Bound(DWORD stage) {
        IDirect3DBaseTexture9* texture = nullptr;
        EXPECT_EQ(device->GetTexture(stage, &texture), D3D_OK);
        // GetTexture added a reference, which is dropped at once so that callers need not release
        // anything. The returned pointer is meant for comparison only.
        if (texture != nullptr) texture->Release();
        return texture;
    }
    float WorldScale() {
        D3DMATRIX world{};
        EXPECT_EQ(device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
        // The tests use uniform scale matrices, so one diagonal element is enough to tell them
        // apart.
        return world._11;
    }
    // A few states of every kind, with the atlas on stage 0.
    IDirect3DStateBlock9* RecordTextStates() {
        // From here until EndStateBlock the set calls are recorded. The caller owns the returned
        // block and must release it.
        EXPECT_EQ(device->BeginStateBlock(), D3D_OK);
        device->SetTexture(0, atlas);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        IDirect3DStateBlock9* block = nullptr;
        EXPECT_EQ(device->EndStateBlock(&block), D3D_OK);
        return block;
    }

    TestDevice device;
    IDirect3DTexture9* atlas = nullptr;
    IDirect3DTexture9* picture = nullptr;
};

TEST_F(StateBlockTest, RecordingChangesNothingOnTheDevice) {
    IDirect3DStateBlock9* block = RecordTextStates();
    ASSERT_NE(block, nullptr);
    // The recorder asked for FALSE, but the device still reports its starting value.
    EXPECT_EQ(Render(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(Sampler(0, D3DSAMP_MIPFILTER), D3DTEXF_NONE);
    EXPECT_EQ(Bound(0), nullptr);
    block->Release();
}

TEST_F(StateBlockTest, ApplySetsTheRecordedStatesAndNoOthers) {
    IDirect3DStateBlock9* block = RecordTextStates();
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Recorded states are moved away from their recorded values first; otherwise the checks after
    // Apply would pass even if it did nothing. Culling goes from CCW to NONE here and must come
    // back as CCW.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // MAGFILTER belongs to the same sampler as the recorded MINFILTER but is not in the block,
    // which shows that recording works per state and not per sampler.
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTexture(1, picture);
    ASSERT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(Render(D3DRS_ZENABLE), DWORD{FALSE});
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
    EXPECT_EQ(Render(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(Sampler(0, D3DSAMP_MINFILTER), D3DTEXF_POINT);
    EXPECT_EQ(Bound(0), atlas);
    // Not recorded, so untouched:
    EXPECT_EQ(Render(D3DRS_FOGENABLE), DWORD{TRUE});
    EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(Bound(1), picture);
    block->Release();
}

// The overlay's pattern: two blocks of the same states; capture the caller's
// values into one, apply the other, then the first puts everything back.
TEST_F(StateBlockTest, CaptureThenApplyRestoresTheCallersValues) {
    // Both blocks start with the same states and values. What saved recorded is only a list of
    // states to capture, since Capture replaces its values.
    IDirect3DStateBlock9* saved = RecordTextStates();
    IDirect3DStateBlock9* text = RecordTextStates();
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 3.0f;
    device->SetTexture(0, picture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTransform(D3DTS_WORLD, &world);

    // Capture has to come before the other block is applied, or it would save the text values
    // instead of the caller's. It turns the recorded cull mode from CCW into NONE and MINFILTER
    // from POINT into ANISOTROPIC.
    ASSERT_EQ(saved->Capture(), D3D_OK);
    ASSERT_EQ(text->Apply(), D3D_OK);
    EXPECT_EQ(Bound(0), atlas);
    EXPECT_EQ(Render(D3DRS_CULLMODE), D3DCULL_CCW);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);  // a recorded block's sampler, changed meanwhile
    ASSERT_EQ(saved->Apply(), D3D_OK);
    EXPECT_EQ(Bound(0), picture);
    // The caller never set this state. Capture picked up the device's starting value, text turned
    // it off, and saved turns it on again.
    EXPECT_EQ(Render(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
    EXPECT_EQ(Render(D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(Sampler(0, D3DSAMP_MINFILTER), D3DTEXF_ANISOTROPIC);
    // Applying text had disabled stage 1, so this value can only have come from the capture.
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), D3DTOP_SELECTARG1);
    EXPECT_EQ(Sampler(0, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR);  // not in the block
    EXPECT_EQ(WorldScale(), 3.0f);                             // not in the block
    saved->Release();
    text->Release();
}

TEST_F(StateBlockTest, RecordsTransformsViewportVertexFormatAndStream) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 2.0f;
    // The fields are X, Y, width, height and the depth range.
    const D3DVIEWPORT9 viewport{2, 2, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetViewport(&viewport);
    device->SetFVF(0x44);
    device->SetStreamSource(0, buffer, 4, 20);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    // The world matrix is still the identity, so the transform was recorded and not applied.
    EXPECT_EQ(WorldScale(), 1.0f);
    buffer->Release();  // the block keeps it

    ASSERT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(WorldScale(), 2.0f);
    D3DVIEWPORT9 now{};
    device->GetViewport(&now);
    EXPECT_EQ(now.X, 2u);
    EXPECT_EQ(now.Width, 10u);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x44u);
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    ASSERT_EQ(device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    ASSERT_NE(stream, nullptr);
    D3DVERTEXBUFFER_DESC desc{};
    // The application gave up its reference before Apply, so reading the description, with the
    // size of 96 from creation, shows that the block kept the buffer alive.
    EXPECT_EQ(stream->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 96u);
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(stride, 20u);
    // GetStreamSource added a reference of its own, which has to be returned.
    stream->Release();
    block->Release();
}

TEST_F(StateBlockTest, RecordingCallsOutOfOrderFail) {
    IDirect3DStateBlock9* block = nullptr;
    EXPECT_EQ(device->EndStateBlock(&block), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    // The refused second Begin leaves the first recording open, so the EndStateBlock after it
    // still succeeds.
    EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(block->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device.get());
    owner->Release();
    // An empty block applies nothing.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(block->Apply(), D3D_OK);
    // The value was set after recording ended, so it reached the device, and applying a block that
    // holds no states must leave it alone.
    EXPECT_EQ(Render(D3DRS_LIGHTING), DWORD{FALSE});
    EXPECT_EQ(block->Release(), 0u);
}

}  // namespace
