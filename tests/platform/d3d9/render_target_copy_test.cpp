// Render targets made by the application, StretchRect between them and from
// the back buffer, and GetRenderTargetData, on the runtime alone: the fake
// backend's back buffer reads as a known picture (x + 256 * y in every word,
// top byte 0x5A), so every copied word can be checked where it lands.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "tests/platform/d3d9/fake_backend.h"
#include "tests/support/device_fixture.h"

namespace {

using testsupport::FakeBackend;
using testsupport::TestDevice;

// Checks surface copies word by word on a 20 x 10 device that runs on a fake backend. The fixture
// holds the back buffer for the length of a test, makes targets on request and reads them back
// through a system-memory surface. A copy test fills or takes a source, calls StretchRect, reads
// the destination and compares it with words computed from the coordinates. The refusal tests
// instead vary one argument at a time and look at the result code. Targets belong to the test that
// asked for them and must be released there. Both sizes must stay at or below 256, or the
// coordinates would no longer fit their bytes in the picture.
constexpr UINT kWidth = 20;
constexpr UINT kHeight = 10;

// Gives each position its own word, so a misplaced copy shows where it came from: (5, 3) gives
// 0x5A000305.
std::uint32_t BackBufferWord(LONG x, LONG y) {
    return 0x5A000000u | (static_cast<std::uint32_t>(y) << 8) | static_cast<std::uint32_t>(x);
}

class RenderTargetCopy : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.ok());
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    }
    // GoogleTest calls this even when SetUp failed, hence the null check. It runs before the
    // members are destroyed, so the device is still alive for the release.
    void TearDown() override {
        if (backBuffer != nullptr) backBuffer->Release();
    }

    // Returns null after a recorded failure, since a function with a return value can't use
    // ASSERT. The caller checks the pointer and owns the reference.
    IDirect3DSurface9* Target(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8,
                              D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE, BOOL lockable = FALSE) {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device->CreateRenderTarget(width, height, format, samples, 0, lockable, &target, nullptr), D3D_OK);
        return target;
    }

    // The target's words, read back through a system-memory copy.
    std::vector<std::uint32_t> Read(IDirect3DSurface9* target) {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData wants a system-memory surface of the same size and format, so the
        // copy is made from the target's own description.
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr),
                  D3D_OK);
        std::vector<std::uint32_t> words;
        D3DLOCKED_RECT locked{};
        // The steps depend on each other and stop at the first failure, which leaves the result
        // empty. Callers therefore check the size before they index into it.
        if (copy != nullptr && device->GetRenderTargetData(target, copy) == D3D_OK &&
            copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            words.resize(std::size_t{desc.Width} * desc.Height);
            // Goes row by row because the pitch may be larger than the row's bytes. Four bytes a
            // texel are assumed, so only 32-bit formats can be read this way.
            for (UINT y = 0; y < desc.Height; ++y)
                std::memcpy(&words[std::size_t{y} * desc.Width],
                            static_cast<const std::uint8_t*>(locked.pBits) + std::size_t{y} * locked.Pitch,
                            desc.Width * 4u);
            copy->UnlockRect();
        }
        if (copy != nullptr) copy->Release();
        return words;
    }

    // Must stay above the device: members are built in this order and destroyed in reverse, so the
    // scope is in place before the device is created and outlasts it.
    testsupport::FakeBackendScope fake;
    TestDevice device{{.type = D3DDEVTYPE_HAL, .width = kWidth, .height = kHeight}};
    IDirect3DSurface9* backBuffer = nullptr;
};

// Copies from the back buffer: the source and destination rectangles, the
// filter and the destination's size, and what each destination word must be
// (0 where the copy does not reach: a new target reads as zeros).
struct FromBackBuffer {
    const char* name;
    // An empty optional is passed on as a null pointer, which means the whole surface.
    std::optional<RECT> source;
    std::optional<RECT> dest;
    DWORD filter;
    UINT destWidth, destHeight;
    // Called with destination coordinates and answers with the word that belongs there.
    std::function<std::uint32_t(LONG x, LONG y)> expected;
};

TEST_F(RenderTargetCopy, StretchRectFromTheBackBufferPutsEachWordWhereItBelongs) {
    // The expected functions map a destination position back to its source. In the moved part,
    // (10, 1) comes from (2, 3), hence x - 8 and y + 2. Doubling takes (5, 3) from (2, 1). Halving
    // puts the centre of destination texel 0 at source position 1.0, where texel 1 begins, hence 2
    // * x + 1. The linear case isn't stretched, so its samples fall on texel centres and nothing
    // is blended.
    const FromBackBuffer cases[] = {
        {"whole", {}, {}, D3DTEXF_NONE, kWidth, kHeight, BackBufferWord},
        {"part, moved", RECT{2, 3, 6, 5}, RECT{10, 1, 14, 3}, D3DTEXF_POINT, kWidth, kHeight,
         [](LONG x, LONG y) { return x >= 10 && x < 14 && y >= 1 && y < 3 ? BackBufferWord(x - 8, y + 2) : 0u; }},
        {"part, linear, unstretched", RECT{1, 1, 5, 4}, RECT{0, 0, 4, 3}, D3DTEXF_LINEAR, 4, 3,
         [](LONG x, LONG y) { return BackBufferWord(x + 1, y + 1); }},
        {"doubled", RECT{0, 0, 4, 2}, {}, D3DTEXF_POINT, 8, 4,
         [](LONG x, LONG y) { return BackBufferWord(x / 2, y / 2); }},
        {"halved", {}, {}, D3DTEXF_NONE, kWidth / 2, kHeight / 2,
         [](LONG x, LONG y) { return BackBufferWord(2 * x + 1, 2 * y + 1); }},
    };
    for (const FromBackBuffer& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, so that words outside the destination rectangle still read
        // as zero.
        IDirect3DSurface9* target = Target(c.destWidth, c.destHeight);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(device->StretchRect(backBuffer, c.source ? &*c.source : nullptr, target, c.dest ? &*c.dest : nullptr,
                                      c.filter),
                  D3D_OK);
        const std::vector<std::uint32_t> words = Read(target);
        ASSERT_EQ(words.size(), std::size_t{c.destWidth} * c.destHeight);
        for (UINT y = 0; y < c.destHeight; ++y)
            for (UINT x = 0; x < c.destWidth; ++x)
                ASSERT_EQ(words[y * c.destWidth + x], c.expected(static_cast<LONG>(x), static_cast<LONG>(y)))
                    << "at " << x << ", " << y;
        target->Release();
    }
}

// Between two targets: point filtering repeats texels, linear filtering
// weighs the two nearest (clamped at the edges), each channel on its own.
TEST_F(RenderTargetCopy, StretchRectBetweenTargetsFiltersAsAsked) {
    // Lockable, so that the two texels can be written directly.
    IDirect3DSurface9* source = Target(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE);
    ASSERT_NE(source, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    const std::uint32_t ends[2] = {0x00000000u, 0xFFFFFFFFu};
    std::memcpy(locked.pBits, ends, sizeof ends);
    ASSERT_EQ(source->UnlockRect(), D3D_OK);
    struct Case {
        DWORD filter;
        std::uint8_t channels[4];
    };
    // Destination centres fall at -0.25, 0.25, 0.75 and 1.25 between the source's texel centres 0
    // and 1. Clamped to that range and multiplied by 255 they give 0, 63.75, 191.25 and 255, which
    // round to the linear row. Point filtering takes the texel each centre lies in.
    for (const Case c : {Case{D3DTEXF_POINT, {0, 0, 255, 255}}, Case{D3DTEXF_LINEAR, {0, 64, 191, 255}}}) {
        SCOPED_TRACE(c.filter);
        IDirect3DSurface9* dest = Target(4, 1, D3DFMT_A8R8G8B8);
        ASSERT_EQ(device->StretchRect(source, nullptr, dest, nullptr, c.filter), D3D_OK);
        const std::vector<std::uint32_t> words = Read(dest);
        ASSERT_EQ(words.size(), 4u);
        // The multiplication repeats one channel value in all four bytes: 64 becomes 0x40404040.
        for (int x = 0; x < 4; ++x) EXPECT_EQ(words[x], 0x01010101u * c.channels[x]) << "texel " << x;
        dest->Release();
    }
    source->Release();
}

// A multisampled back buffer cannot be read back as it is; resolved into a
// target that is not multisampled, it can.
TEST_F(RenderTargetCopy, AMultisampledSourceMustBeResolvedFirst) {
    // The fixture keeps its back buffer reference across this reset, and the test goes on with the
    // same pointer, which must now act as the multisampled surface.
    ASSERT_EQ(device.Reset(D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    // The copy matches in size and format, so the sample count alone is the reason for the
    // refusal. The same holds for the target made below.
    EXPECT_EQ(device->GetRenderTargetData(backBuffer, copy), D3DERR_INVALIDCALL);
    IDirect3DSurface9* multisampled = Target(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(device->GetRenderTargetData(multisampled, copy), D3DERR_INVALIDCALL);
    // Into a multisampled target of the same kind, then resolved again: the same words.
    ASSERT_EQ(device->StretchRect(backBuffer, nullptr, multisampled, nullptr, D3DTEXF_NONE), D3D_OK);
    IDirect3DSurface9* resolved = Target(kWidth, kHeight);
    ASSERT_EQ(device->StretchRect(multisampled, nullptr, resolved, nullptr, D3DTEXF_NONE), D3D_OK);
    const std::vector<std::uint32_t> words = Read(resolved);
    ASSERT_EQ(words.size(), std::size_t{kWidth} * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) ASSERT_EQ(words[y * kWidth + x], BackBufferWord(x, y));
    resolved->Release();
    multisampled->Release();
    copy->Release();
}

TEST_F(RenderTargetCopy, StretchRectRefusesWhatItCannotCopy) {
    IDirect3DSurface9* target = Target(kWidth, kHeight);
    IDirect3DSurface9* other = Target(kWidth, kHeight);
    IDirect3DSurface9* alpha = Target(kWidth, kHeight, D3DFMT_A8R8G8B8);
    IDirect3DSurface9* multisampled = Target(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES);
    IDirect3DSurface9* multisampled2 = Target(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES);
    // Placed in the default pool like the targets, so the cases that use it differ in the kind of
    // surface and not in the pool.
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr),
              D3D_OK);
    // The right edge of 21 is one past the width of 20, the smallest overshoot there is.
    const RECT outside{0, 0, static_cast<LONG>(kWidth) + 1, 4};
    // Left equals right, so the rectangle has no width although it is two rows high.
    const RECT empty{3, 3, 3, 5};
    const RECT negative{-1, 0, 4, 4};
    // Valid by itself. It serves the copy of a surface onto itself, and the stretch from 4 x 4 to
    // 20 x 10 between two multisampled surfaces.
    const RECT small{0, 0, 4, 4};
    struct Case {
        const char* name;
        IDirect3DSurface9* source;
        const RECT* sourceRect;
        IDirect3DSurface9* dest;
        const RECT* destRect;
        DWORD filter;
    };
    const Case cases[] = {
        {"no source", nullptr, nullptr, target, nullptr, D3DTEXF_NONE},
        {"no destination", backBuffer, nullptr, nullptr, nullptr, D3DTEXF_NONE},
        {"onto itself", target, &small, target, &small, D3DTEXF_NONE},
        {"into the back buffer", target, nullptr, backBuffer, nullptr, D3DTEXF_NONE},
        {"from a plain surface", plain, nullptr, target, nullptr, D3DTEXF_NONE},
        {"into a plain surface", backBuffer, nullptr, plain, nullptr, D3DTEXF_NONE},
        {"source rectangle outside", backBuffer, &outside, target, nullptr, D3DTEXF_NONE},
        {"empty source rectangle", backBuffer, &empty, target, nullptr, D3DTEXF_NONE},
        {"negative destination rectangle", backBuffer, nullptr, target, &negative, D3DTEXF_NONE},
        {"another format", backBuffer, nullptr, alpha, nullptr, D3DTEXF_NONE},
        {"anisotropic filter", target, nullptr, other, nullptr, D3DTEXF_ANISOTROPIC},
        {"multisampled from single-sampled", target, nullptr, multisampled, nullptr, D3DTEXF_NONE},
        {"multisampled, stretched", multisampled2, &small, multisampled, nullptr, D3DTEXF_NONE},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the name tells which one it
        // was.
        EXPECT_EQ(device->StretchRect(c.source, c.sourceRect, c.dest, c.destRect, c.filter), D3DERR_INVALIDCALL)
            << c.name;
    }
    plain->Release();
    multisampled2->Release();
    multisampled->Release();
    alpha->Release();
    other->Release();
    target->Release();
}

TEST_F(RenderTargetCopy, CreateRenderTargetRefusesWhatTheDeviceCannotMake) {
    struct Case {
        const char* name;
        UINT width, height;
        D3DFORMAT format;
        D3DMULTISAMPLE_TYPE samples;
        DWORD quality;
        BOOL lockable;
        HRESULT expected;
    };
    // The fake device: textures up to 512, 4 samples only, 1 MiB of memory.
    const Case cases[] = {
        {"no width", 0, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, D3DERR_INVALIDCALL},
        {"wider than a texture", 513, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, D3DERR_INVALIDCALL},
        {"not a back buffer format", 4, 4, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, FALSE, D3DERR_INVALIDCALL},
        {"multisampled and lockable", 4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, TRUE, D3DERR_INVALIDCALL},
        {"a count not offered", 4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_2_SAMPLES, 0, FALSE, D3DERR_NOTAVAILABLE},
        {"a quality not offered", 4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 1, FALSE, D3DERR_INVALIDCALL},
        {"beyond the memory", 512, 512, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, D3DERR_OUTOFVIDEOMEMORY},
    };
    // The last case stays within the side limit of 512, but 512 * 512 * 4 bytes is the whole 1
    // MiB, so it fails on memory. A sample count that isn't offered has a result of its own, apart
    // from the invalid arguments.
    for (const Case& c : cases) {
        // Starts as a non-null pointer that is never followed, so the check below proves that a
        // failing call writes null into it.
        IDirect3DSurface9* target = reinterpret_cast<IDirect3DSurface9*>(&device);
        EXPECT_EQ(device->CreateRenderTarget(c.width, c.height, c.format, c.samples, c.quality, c.lockable, &target,
                                             nullptr),
                  c.expected)
            << c.name;
        EXPECT_EQ(target, nullptr) << c.name;
    }
    // Asking for a shared handle is refused even though the other arguments are valid, and so is a
    // call with nowhere to put the surface.
    HANDLE shared = nullptr;
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, &shared),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

// A target is described as made, is charged every sample's bytes while it
// lives, and can be locked only when asked for lockable and single-sampled.
TEST_F(RenderTargetCopy, TargetsAreDescribedChargedAndLockedAsMade) {
    struct Case {
        D3DMULTISAMPLE_TYPE samples;
        BOOL lockable;
        UINT bytes;
    };
    // Without multisampling a target costs 4800 bytes, lockable or not; four samples cost 19200.
    for (const Case c : {Case{D3DMULTISAMPLE_NONE, FALSE, 40 * 30 * 4}, Case{D3DMULTISAMPLE_NONE, TRUE, 40 * 30 * 4},
                         Case{D3DMULTISAMPLE_4_SAMPLES, FALSE, 40 * 30 * 4 * 4}}) {
        SCOPED_TRACE(c.samples);
        const UINT before = device->GetAvailableTextureMem();
        IDirect3DSurface9* target = Target(40, 30, D3DFMT_A8R8G8B8, c.samples, c.lockable);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(device->GetAvailableTextureMem(), before - c.bytes);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(target->GetDesc(&desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(desc.MultiSampleType, c.samples);
        EXPECT_EQ(desc.Width, 40u);
        EXPECT_EQ(desc.Height, 30u);
        D3DLOCKED_RECT locked{};
        // Locking for reading is enough to learn whether a lock is allowed. Unlock follows only
        // when the lock was granted.
        const HRESULT lock = target->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        EXPECT_EQ(lock, c.lockable ? D3D_OK : D3DERR_INVALIDCALL);
        if (lock == D3D_OK) target->UnlockRect();
        target->Release();
        // The charge ends with the last reference, and the next case starts from the same figure.
        EXPECT_EQ(device->GetAvailableTextureMem(), before);
    }
}

}  // namespace
