// Textures, surfaces and vertex buffers: layout, locking, faults, counts.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d9/fake_backend.h"
#include "tests/support/device_fixture.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;
using testsupport::TestDevice;

// Exercises the textures, surfaces and vertex buffers of a Direct3D 9 device through its public
// interfaces: memory layout, lock rules, creation checks and reference counts. Fixture tests start
// with a fresh device, while the discard test makes its own on a fake backend so that it can
// inspect the draws that arrive there. Faults are armed with FailNext just before the call that
// should fail, and a later good call of the same kind then succeeds, so a fault is spent after one
// use. Many checks read the counts returned by AddRef and Release, so an extra reference taken
// early in a test shifts the numbers expected later.
class ResourcesTest : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use the device
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(device.ok()); }
    TestDevice device;
};

TEST_F(ResourcesTest, TextureLevelsHaveTheirRealFormatSizeAndPitch) {
    struct Case {
        D3DFORMAT format;
        UINT bytesPerTexel;
    };
    for (Case c : {Case{D3DFMT_A8R8G8B8, 4}, Case{D3DFMT_X8R8G8B8, 4}, Case{D3DFMT_R8G8B8, 3},
                   Case{D3DFMT_A4R4G4B4, 2}, Case{D3DFMT_R5G6B5, 2}}) {
        IDirect3DTexture9* texture = nullptr;
        // A level count of 0 asks for the full mip chain. Each side halves, rounding down, but
        // stops at 1: the height goes 5, 2, 1 and stays there until the width reaches 1 too.
        ASSERT_EQ(device->CreateTexture(13, 5, 0, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 4u);  // 13x5, 6x2, 3x1, 1x1
        const UINT widths[] = {13, 6, 3, 1};
        const UINT heights[] = {5, 2, 1, 1};
        for (UINT level = 0; level < 4; ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(desc.Format, c.format);
            EXPECT_EQ(desc.Width, widths[level]);
            EXPECT_EQ(desc.Height, heights[level]);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            EXPECT_EQ(desc.Usage, 0u);
            D3DLOCKED_RECT whole{};
            ASSERT_EQ(texture->LockRect(level, &whole, nullptr, 0), D3D_OK);
            // Rows hold their texels and start on 4-byte boundaries.
            const UINT rowBytes = widths[level] * c.bytesPerTexel;
            // For R8G8B8 the 13-texel level needs 39 bytes and gets a pitch of 40, the 6-texel
            // level goes from 18 to 20, and the single texel from 3 to 4.
            EXPECT_EQ(static_cast<UINT>(whole.Pitch), (rowBytes + 3) / 4 * 4) << c.format << " level " << level;
            // The fill covers the row padding as well, so a level has to provide Pitch times
            // height writable bytes, not just the bytes its texels take.
            std::memset(whole.pBits, 0xAB, static_cast<size_t>(whole.Pitch) * heights[level]);
            ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
        }
        // A rectangle lock points at its top-left texel inside the same rows.
        D3DLOCKED_RECT whole{}, part{};
        // This lock only fetches the base address and pitch. It ends before the rectangle lock
        // because a level takes one lock at a time, and the comparison below relies on the level's
        // memory staying at the same address between locks.
        ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        const RECT rect{2, 3, 5, 4};
        ASSERT_EQ(texture->LockRect(0, &part, &rect, 0), D3D_OK);
        EXPECT_EQ(part.Pitch, whole.Pitch);
        // The rectangle starts at column 2, row 3. For R8G8B8 with a pitch of 40 that is 3 * 40 +
        // 2 * 3 = 126 bytes from the start; for A8R8G8B8 with a pitch of 52 it is 3 * 52 + 2 * 4 =
        // 164.
        EXPECT_EQ(static_cast<std::uint8_t*>(part.pBits) - static_cast<std::uint8_t*>(whole.pBits),
                  3 * whole.Pitch + 2 * static_cast<int>(c.bytesPerTexel));
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(texture->Release(), 0u);
    }
}

TEST_F(ResourcesTest, TextureCreationChecksAndFault) {
    IDirect3DTexture9* texture = nullptr;
    struct Case {
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    // The rows stand for a zero side, a side of 4097, too many levels, a format this device does
    // not take, a render target texture, and dynamic usage in the managed pool.
    const Case invalid[] = {
        {0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {4097, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},  // 4x4 has three levels
        {4, 4, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED},
        {4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT},
        {4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED},
    };
    for (const Case& c : invalid) {
        EXPECT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
                  D3DERR_INVALIDCALL);
        // The pointer starts out null and has to stay null, so a refused call hands back no object
        // that would need releasing.
        EXPECT_EQ(texture, nullptr);
    }
    testhooks::FailNext(Fault::CreateTexture);
    // Failed HRESULTs are negative, so this accepts whichever error code the injected fault
    // produces.
    EXPECT_LT(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), 0);
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(device->CreateTexture(512, 512, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // 512 is 2 to the 9th, so halving down to 1 gives 9 + 1 = 10 levels.
    EXPECT_EQ(texture->GetLevelCount(), 10u);
    texture->Release();
}

TEST_F(ResourcesTest, TextureLockingRules) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 2, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    // The texture was created with two levels, 0 and 1, so level 2 is the first index out of
    // range.
    EXPECT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    // The right edge of 9 passes the level's width of 8, while the bottom edge of 8 still fits.
    // Such a rectangle is refused, not clipped.
    const RECT outside{4, 4, 9, 8};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    testhooks::FailNext(Fault::LockTexture);
    // A failed lock must leave the level unlocked; otherwise the plain lock that follows would be
    // refused as a second one.
    EXPECT_LT(texture->LockRect(0, &locked, nullptr, 0), 0);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);             // another level is free
    EXPECT_EQ(texture->UnlockRect(1), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    texture->Release();
}

// A level's surface locks the same memory as the texture, and shares its count.
TEST_F(ResourcesTest, SurfaceLevelIsTheTexturesMemory) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    // Level 1 of a 4x4 texture is 2x2, which the width check below confirms.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &surface), D3D_OK);
    // One reference from creating the texture and one from the surface make two, so this AddRef
    // brings the shared count to 3.
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    D3DLOCKED_RECT viaSurface{}, viaTexture{};
    ASSERT_EQ(surface->LockRect(&viaSurface, nullptr, 0), D3D_OK);
    // The level is already locked through its surface, so the texture refuses it too: both keep
    // one lock state.
    EXPECT_EQ(texture->LockRect(1, &viaTexture, nullptr, 0), D3DERR_INVALIDCALL);
    static_cast<std::uint32_t*>(viaSurface.pBits)[0] = 0x11223344;
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    ASSERT_EQ(texture->LockRect(1, &viaTexture, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(viaTexture.pBits)[0], 0x11223344u);
    texture->UnlockRect(1);
    // Releasing the surface takes one off the shared count, leaving the texture's own reference.
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(ResourcesTest, VertexBufferLockRanges) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(100, 0, 0x44, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 100u);
    EXPECT_EQ(desc.FVF, 0x44u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Type, D3DRTYPE_VERTEXBUFFER);

    void* whole = nullptr;
    // An offset and size of 0 lock the whole buffer. Each byte is then filled with its own index,
    // so a later partial lock can show where it starts.
    ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
    for (int i = 0; i < 100; ++i) static_cast<std::uint8_t*>(whole)[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    void* part = nullptr;
    ASSERT_EQ(buffer->Lock(40, 20, &part, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(part)[0], 40);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    // 90 + 11 = 101 runs one byte past the 100-byte buffer.
    EXPECT_EQ(buffer->Lock(90, 11, &part, 0), D3DERR_INVALIDCALL);
    // A size of 0 does not excuse the offset: 101 lies beyond the end and is refused.
    EXPECT_EQ(buffer->Lock(101, 0, &part, 0), D3DERR_INVALIDCALL);
    testhooks::FailNext(Fault::LockVertexBuffer);
    EXPECT_LT(buffer->Lock(0, 0, &part, 0), 0);
    EXPECT_EQ(buffer->Lock(0, 0, &part, 0), D3D_OK);
    buffer->Unlock();
    buffer->Release();
}

TEST_F(ResourcesTest, VertexBufferCreationChecksAndFault) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateVertexBuffer(16, 0, 0x142, D3DPOOL_MANAGED, &buffer, nullptr), D3DERR_INVALIDCALL);
    // Dynamic usage and the managed pool exclude each other here, as they do for textures.
    EXPECT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &buffer, nullptr),
              D3DERR_INVALIDCALL);
    testhooks::FailNext(Fault::CreateVertexBuffer);
    EXPECT_LT(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    buffer->Release();
}

// The overlay's pattern: a dynamic default-pool buffer locked whole with
// DISCARD for every batch; each batch is what the next draw sees.
TEST(DiscardTest, EachDiscardLockIsWhatTheNextDrawReads) {
    // The scope opens before the device is created, and its last backend is read only once the
    // device is up. Being declared first, it is also destroyed after the device.
    testsupport::FakeBackendScope fake;
    TestDevice device;
    ASSERT_TRUE(device.ok());
    testsupport::FakeBackend* backend = fake.last;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(9600, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer,
                                         nullptr), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 28), D3D_OK);
    ASSERT_EQ(device->SetFVF(0x144), D3D_OK);
    for (float x : {1.0f, 2.0f, 3.0f}) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        // Only the first float of the batch is written, because that is the part of each recorded
        // draw the test reads back.
        std::memcpy(data, &x, sizeof x);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        // Two triangles use 6 vertices of 28 bytes, 168 bytes in all, well inside the 9600-byte
        // buffer.
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    }
    ASSERT_EQ(backend->draws.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        float x = 0;
        // The draws are inspected after all three refills, so each one must have kept the data it
        // saw at the time: 1, 2 and 3 in order.
        std::memcpy(&x, backend->draws[i].firstVertex.data(), sizeof x);
        EXPECT_EQ(x, static_cast<float>(i + 1));
        EXPECT_EQ(backend->draws[i].state.stream0.size, 9600u);
    }
    // The buffer keeps its id through every discard, and a changed revision marks the new
    // contents.
    EXPECT_EQ(backend->draws[0].state.stream0.id, backend->draws[2].state.stream0.id);
    EXPECT_NE(backend->draws[0].state.stream0.revision, backend->draws[1].state.stream0.revision);
    EXPECT_NE(backend->draws[1].state.stream0.revision, backend->draws[2].state.stream0.revision);
    buffer->Release();
}

TEST_F(ResourcesTest, ChildrenHoldTheDeviceWhileTheApplicationHoldsThem) {
    IDirect3DDevice9* raw = device.get();
    // AddRef returns the new count, so subtracting one gives the count before the call. The
    // Release below puts it back.
    const ULONG base = raw->AddRef() - 1;
    raw->Release();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(raw->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(raw->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // The vertex buffer and the back buffer each add one to the device's count, and this AddRef
    // makes the third.
    EXPECT_EQ(raw->AddRef(), base + 3);
    raw->Release();
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(buffer->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, raw);
    owner->Release();
    // The back buffer's Release returns the device's count: base plus the one still held by the
    // vertex buffer. The vertex buffer below counts for itself and reaches 0.
    EXPECT_EQ(backBuffer->Release(), base + 1);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(raw->AddRef(), base + 1);
    raw->Release();

    IDirect3D9* d3d = nullptr;
    ASSERT_EQ(raw->GetDirect3D(&d3d), D3D_OK);
    EXPECT_EQ(d3d, device.direct3D());
    EXPECT_EQ(d3d->Release(), 2u);  // the fixture's reference and the device's
}

TEST_F(ResourcesTest, BoundTextureOutlivesItsReleaseUntilUnbound) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(device->SetTexture(3, texture), D3D_OK);
    // The count returned is the application's own. It reaches 0 while the binding on stage 3 keeps
    // the object alive.
    EXPECT_EQ(texture->Release(), 0u);
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture gives the application a new reference, so the Release below returns to 0 with the
    // texture still bound.
    ASSERT_EQ(device->GetTexture(3, &bound), D3D_OK);
    ASSERT_EQ(bound, texture);
    EXPECT_EQ(bound->GetLevelCount(), 1u);
    EXPECT_EQ(bound->Release(), 0u);
    EXPECT_EQ(device->SetTexture(3, nullptr), D3D_OK);
}

TEST_F(ResourcesTest, BackBufferSurface) {
    IDirect3DSurface9* backBuffer = nullptr;
    testhooks::FailNext(Fault::GetBackBuffer);
    EXPECT_LT(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), 0);
    EXPECT_EQ(backBuffer, nullptr);
    // The first argument is the swap chain index, and only chain 0 is accepted here.
    EXPECT_EQ(device->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    IDirect3DSurface9* renderTarget = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &renderTarget), D3D_OK);
    EXPECT_EQ(renderTarget, backBuffer);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // Both pointers name the same surface, but each getter added a reference, so each needs its
    // own Release.
    renderTarget->Release();
    backBuffer->Release();
}

}  // namespace
