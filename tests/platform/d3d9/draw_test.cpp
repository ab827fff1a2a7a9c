// What the runtime hands the backend: the pipeline state of a draw, the
// clears, presents and read-backs, and the calls it refuses before they get
// there.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d9/fake_backend.h"
#include "tests/support/device_fixture.h"

namespace {

using testsupport::FakeBackend;
using testsupport::TestDevice;

// Drives a real device object on top of a recording backend, then looks at what was recorded. The
// backend keeps lists of draws, clears and presents, so a test can check both what the runtime
// passed on and, by an unchanged list, that a refused call went no further. SetUp fetches the
// backend belonging to the fixture's device and makes a 240-byte vertex buffer, which is ten
// vertices at the 24-byte stride used here. The limits in the refusal tests are worked out from
// that size and from the 20 by 10 target.
class DrawTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        // The device is a member and already built at this point, so the last backend made is the
        // one behind it.
        backend = fake.last;
        ASSERT_NE(backend, nullptr);
        ASSERT_EQ(device->CreateVertexBuffer(240, 0, 0x142, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the buffer is released while its device still
        // exists.
        if (buffer != nullptr) buffer->Release();
    }

    // Must stay declared above the device. Members are built in order and destroyed in reverse, so
    // the fake is in place when the device asks for a backend and goes away only after the device.
    testsupport::FakeBackendScope fake;
    TestDevice device{{.type = D3DDEVTYPE_HAL, .width = 20, .height = 10}};
    FakeBackend* backend = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
};

TEST_F(DrawTest, DrawCarriesTheCurrentState) {
    IDirect3DTexture9* texture = nullptr;
    // Zero levels asks for the full mip chain. For 8 by 4 that is 8x4, 4x2, 2x1 and 1x1, the four
    // levels checked below.
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DMATRIX world{}, view{}, projection{};
    // Each matrix is marked in a different element, so two transforms swapped on the way to the
    // backend would be noticed.
    world._11 = 2.0f;
    view._22 = 3.0f;
    projection._34 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Stage 0 keeps its default while stage 1 changes, so the checks can tell a write to the wrong
    // stage from a right one.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(15, D3DSAMP_MAXANISOTROPY, 16);
    device->SetTexture(1, texture);
    const D3DVIEWPORT9 viewport{1, 2, 3, 4, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    device->SetFVF(0x142);
    device->SetStreamSource(0, buffer, 24, 24);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // A strip of 5 triangles uses 7 vertices. With one skipped by the start it reaches 8 of the 9
    // vertices left after the 24-byte offset, so the draw is in range.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 5), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    ASSERT_EQ(backend->draws.size(), 1u);
    const testsupport::RecordedDraw& draw = backend->draws[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.startVertex, 1u);
    EXPECT_EQ(draw.primitiveCount, 5u);
    EXPECT_EQ(draw.state.world._11, 2.0f);
    EXPECT_EQ(draw.state.view._22, 3.0f);
    EXPECT_EQ(draw.state.projection._34, 1.0f);
    EXPECT_EQ(draw.state.renderStates[D3DRS_FOGENABLE], DWORD{TRUE});
    // This state was never set by the test. A draw must carry the full state, defaults included,
    // and not just what changed.
    EXPECT_EQ(draw.state.renderStates[D3DRS_ZENABLE], D3DZB_TRUE);
    EXPECT_EQ(draw.state.stageStates[0][D3DTSS_COLOROP], D3DTOP_MODULATE);
    EXPECT_EQ(draw.state.stageStates[1][D3DTSS_COLOROP], D3DTOP_SELECTARG1);
    EXPECT_EQ(draw.state.samplerStates[15][D3DSAMP_MAXANISOTROPY], 16u);
    EXPECT_EQ(draw.state.viewport.Y, 2u);
    EXPECT_EQ(draw.state.fvf, 0x142u);
    EXPECT_EQ(draw.state.stream0.offset, 24u);
    EXPECT_EQ(draw.state.stream0.stride, 24u);
    EXPECT_EQ(draw.state.stream0.size, 240u);
    EXPECT_EQ(draw.state.textures[0], nullptr);
    ASSERT_NE(draw.state.textures[1], nullptr);
    // The recorded views cover bound textures only. With slot 0 empty there is a single view, and
    // entry 0 belongs to slot 1.
    ASSERT_EQ(draw.textures.size(), 1u);
    const d3d9::TextureView& view1 = draw.textures[0];
    EXPECT_EQ(view1.format, D3DFMT_R5G6B5);
    EXPECT_EQ(view1.levelCount, 4u);
    EXPECT_EQ(view1.levels[0].width, 8u);
    // Eight R5G6B5 pixels of 2 bytes make 16 bytes.
    EXPECT_EQ(view1.levels[0].pitch, 16u);
    EXPECT_EQ(view1.levels[3].width, 1u);
    EXPECT_EQ(view1.levels[3].height, 1u);
    // One pixel takes 2 bytes, but rows are padded to a multiple of 4.
    EXPECT_EQ(view1.levels[3].pitch, 4u);
    texture->Release();
}

// A write through a lock changes the revision a backend caches by; a
// read-only lock does not.
TEST_F(DrawTest, TextureRevisionFollowsWrites) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    device->SetTexture(0, texture);
    device->SetFVF(0x142);
    device->SetStreamSource(0, buffer, 0, 24);
    D3DLOCKED_RECT locked{};
    // Draws once and returns the revision the backend was given with that draw. The at() call
    // throws if the draw came without a texture, instead of reading past the end.
    auto drawRevision = [&] {
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        return backend->draws.back().textures.at(0).revision;
    };
    const std::uint64_t first = drawRevision();
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    texture->UnlockRect(0);
    EXPECT_EQ(drawRevision(), first);
    // No byte is written here. A lock that is not read-only counts as a write by itself, because
    // the runtime is not told what the caller did with the pointer.
    texture->LockRect(0, &locked, nullptr, 0);
    texture->UnlockRect(0);
    EXPECT_NE(drawRevision(), first);
    texture->Release();
}

TEST_F(DrawTest, DrawsThatWouldReadOutsideTheBufferAreRefused) {
    // One draw to refuse: the vertex format, how the buffer is bound, and the arguments of
    // DrawPrimitive.
    struct Case {
        const char* what;
        DWORD fvf;
        UINT offset, stride;
        D3DPRIMITIVETYPE type;
        UINT start, count;
    };
    // A list of n triangles needs 3n vertices and a strip n + 2. Eight strip triangles need 10,
    // which is one too many once the offset leaves 9, or once the start is 1 and vertex 10 would
    // be read from a buffer ending at 9. The huge start times the stride no longer fits in 32
    // bits, so the range check must not be fooled by a wrapped product.
    const Case cases[] = {
        {"no vertex format", 0, 0, 24, D3DPT_TRIANGLELIST, 0, 1},
        {"stride below the vertex size", 0x142, 0, 20, D3DPT_TRIANGLELIST, 0, 1},
        {"no primitives", 0x142, 0, 24, D3DPT_TRIANGLELIST, 0, 0},
        {"past the end", 0x142, 0, 24, D3DPT_TRIANGLELIST, 0, 4},           // 12 vertices of 10
        {"past the end with offset", 0x142, 24, 24, D3DPT_TRIANGLESTRIP, 0, 8},  // 10 vertices of 9
        {"past the end from start", 0x142, 0, 24, D3DPT_TRIANGLESTRIP, 1, 8},
        {"huge start", 0x142, 0, 24, D3DPT_TRIANGLESTRIP, 0xFFFFFFF0u, 1},
        {"primitive type 0", 0x142, 0, 24, D3DPRIMITIVETYPE(0), 0, 1},
    };
    for (const Case& c : cases) {
        device->SetFVF(c.fvf);
        device->SetStreamSource(0, buffer, c.offset, c.stride);
        EXPECT_EQ(device->DrawPrimitive(c.type, c.start, c.count), D3DERR_INVALIDCALL) << c.what;
    }
    // A valid vertex format is set again here, so the missing stream is the only thing wrong with
    // this draw.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetFVF(0x142);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no stream";
    // Checked before the one valid draw below, and covers all the refused ones: none of them may
    // reach the backend.
    EXPECT_TRUE(backend->draws.empty());
    // Exactly the whole buffer is fine.
    device->SetStreamSource(0, buffer, 0, 24);
    // Eight strip triangles use 10 vertices, and 10 times 24 is exactly 240 bytes. This guards
    // against a check that is one vertex too strict.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 8), D3D_OK);
}

TEST_F(DrawTest, ClearForwardsRectanglesAndViewportAndChecksFlags) {
    const D3DRECT rects[2] = {{0, 0, 5, 5}, {10, 0, 19, 10}};
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(backend->clears.size(), 1u);
    // The rectangles and the viewport reach the backend side by side, and both are needed to work
    // out the area to clear.
    EXPECT_EQ(backend->clears[0].rects.size(), 2u);
    EXPECT_EQ(backend->clears[0].rects[1].x2, 19);
    EXPECT_EQ(backend->clears[0].viewport.Width, 20u);
    EXPECT_EQ(backend->clears[0].z, 1.0f);

    EXPECT_EQ(device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Clear depths run from 0 to 1, so 1.5 is refused even though the flag is fine.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    // Still only the first clear: the three bad calls were stopped before the backend.
    EXPECT_EQ(backend->clears.size(), 1u);
}

// As drivers do: an empty array clears nothing, no array clears the viewport
// whatever the count says.
TEST_F(DrawTest, ClearWithoutRectanglesClearsTheViewportAndAnEmptyArrayNothing) {
    const D3DRECT rect{0, 0, 5, 5};
    // The pointer is set and the count is 0. The runtime must answer this itself, because the
    // backend reads an empty rectangle list as the whole viewport and would clear everything.
    ASSERT_EQ(device->Clear(0, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    EXPECT_TRUE(backend->clears.empty());
    // The reverse case: the count is 1 but there is no array, so the count is ignored and the
    // backend gets an empty list.
    ASSERT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(backend->clears.size(), 1u);
    EXPECT_TRUE(backend->clears[0].rects.empty());
    EXPECT_EQ(backend->clears[0].viewport.Width, 20u);
}

TEST_F(DrawTest, ScenesDoNotNest) {
    // No scene is open yet, so there is nothing to end.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    // The refused second call must leave the first scene open, which the successful EndScene after
    // it confirms.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(DrawTest, PresentShowsInTheDeviceWindow) {
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(backend->presentedTo.size(), 1u);
    // With no window given to Present, the picture goes to the window the device was created for.
    EXPECT_EQ(backend->presentedTo[0], device.window());
    const RECT rect{0, 0, 1, 1};
    // Presenting only part of the back buffer is refused, even for a valid one-pixel rectangle.
    EXPECT_EQ(device->Present(&rect, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

// Each word of the back buffer lands at its pixel, rows at the surface's
// pitch; an A8R8G8B8 back buffer keeps no alpha and reads opaque.
TEST_F(DrawTest, RenderTargetDataLandsPixelForPixel) {
    // Fetched once and held across both Resets, so the surface has to stay usable and stand for
    // the back buffer in its new format.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
        D3DPRESENT_PARAMETERS params = device.params();
        params.BackBufferFormat = format;
        ASSERT_EQ(device->Reset(&params), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        // The copy is made anew in each round because its format has to match the back buffer's.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(20, 10, format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        ASSERT_EQ(device->GetRenderTargetData(backBuffer, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < 10; ++y)
            for (UINT x = 0; x < 20; ++x) {
                std::uint32_t pixel = 0;
                // Rows start Pitch bytes apart, which may be more than 4 times the width. Copying
                // the bytes out avoids reading them through a pointer of another type.
                std::memcpy(&pixel, static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
                // The fake gives each pixel its own position: x = 5, y = 3 is 0x0305. The A8R8G8B8
                // copy must read 0xFF000305, while in X8R8G8B8 the top byte has no meaning and is
                // masked off.
                if (format == D3DFMT_A8R8G8B8)
                    ASSERT_EQ(pixel, 0xFF000000u | (y << 8) | x);
                else
                    ASSERT_EQ(pixel & 0x00FFFFFFu, (y << 8) | x);
            }
        copy->UnlockRect();
        copy->Release();
    }
    backBuffer->Release();
}

TEST_F(DrawTest, RenderTargetDataNeedsASystemMemoryCopyOfTheSameSize) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // Each case departs in one respect from a copy that would be accepted, 20 by 10 in X8R8G8B8
    // and system memory: width, height, format or pool.
    struct Case {
        UINT width, height;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    for (Case c : {Case{19, 10, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM}, Case{20, 11, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM},
                   Case{20, 10, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM}, Case{20, 10, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM},
                   Case{20, 10, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH}}) {
        IDirect3DSurface9* copy = nullptr;
        // Creating the surface must succeed, so the refusals that follow come from
        // GetRenderTargetData and not from a missing copy.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(c.width, c.height, c.format, c.pool, &copy, nullptr), D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(backBuffer, copy), D3DERR_INVALIDCALL);
        // An offscreen plain surface is not a render target, so it cannot be the source, even when
        // source and destination trivially match.
        EXPECT_EQ(device->GetRenderTargetData(copy, copy), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->GetRenderTargetData(nullptr, copy), D3DERR_INVALIDCALL);
        copy->Release();
    }
    EXPECT_EQ(device->GetRenderTargetData(backBuffer, nullptr), D3DERR_INVALIDCALL);
    backBuffer->Release();
}

}  // namespace
