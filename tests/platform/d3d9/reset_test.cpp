// Reset with every sample count, its failures, what survives it, and the
// memory figure that follows the targets' real size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>

#include "d3d9/backend.h"
#include "tests/support/device_fixture.h"
#include "testhooks/testhooks.h"
#include "win32/win32.h"
#include "win32/window_system.h"

namespace {

using testhooks::Fault;
using testsupport::TestDevice;

// Exercises what a device may be reset to, what a reset keeps, and how targets and default-pool
// resources share one memory budget. Most tests create a small device, note the available memory,
// make one change or one refused request, and compare the figure to the byte. Refused requests
// must also leave the device usable, so several tests finish with a reset that succeeds. This
// helper reads the description from the device's current back buffer and releases the surface at
// once, so no reference is held into the next reset; if the surface can't be had, the description
// stays zeroed.
D3DSURFACE_DESC BackBufferDesc(IDirect3DDevice9* device) {
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    if (surface != nullptr) {
        EXPECT_EQ(surface->GetDesc(&desc), D3D_OK);
        surface->Release();
    }
    return desc;
}

// What the reference rasterizer really allocates for these targets.
std::uint64_t ReferenceTargetBytes(const D3DPRESENT_PARAMETERS& params, D3DMULTISAMPLE_TYPE samples) {
    // A second backend, independent of the device under test, makes the same targets, so the
    // expected figure comes from an allocation and not from a formula repeated here. It is
    // destroyed on return, after its byte count has been read.
    std::unique_ptr<d3d9::DeviceBackend> backend = d3d9::CreateReferenceBackend();
    const d3d9::TargetDesc desc{params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat, samples,
                                true, params.AutoDepthStencilFormat, params.hDeviceWindow, true};
    EXPECT_EQ(backend->CreateTargets(desc), D3D_OK);
    return backend->TargetBytes();
}

TEST(ResetTest, EverySampleCountFromTwoToSixteen) {
    TestDevice device({.width = 16, .height = 12});
    ASSERT_TRUE(device.ok());
    // Each reset starts from the count before it, so the loop also covers going from one
    // multisampled set of targets to the next.
    for (DWORD samples = 2; samples <= 16; ++samples) {
        ASSERT_EQ(device.Reset(D3DMULTISAMPLE_TYPE(samples)), D3D_OK) << samples;
        EXPECT_EQ(BackBufferDesc(device.get()).MultiSampleType, D3DMULTISAMPLE_TYPE(samples));
    }
    ASSERT_EQ(device.Reset(D3DMULTISAMPLE_NONE), D3D_OK);
    EXPECT_EQ(BackBufferDesc(device.get()).MultiSampleType, D3DMULTISAMPLE_NONE);
}

// A failed reset leaves targets, parameters, state and memory figure as they were.
TEST(ResetTest, FailuresChangeNothing) {
    // Starts at 2 samples, a count that none of the failing requests uses, so targets replaced by
    // mistake would show.
    TestDevice device({.width = 16, .height = 12, .samples = D3DMULTISAMPLE_2_SAMPLES});
    ASSERT_TRUE(device.ok());
    // Lighting is on by default, so turning it off reveals a failed reset that put the state back
    // to its defaults.
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    const UINT memory = device->GetAvailableTextureMem();

    struct Case {
        const char* what;
        D3DMULTISAMPLE_TYPE samples;
        // Sets up the failure just before the reset. The lambdas capture nothing, which is why
        // they convert to a plain function pointer.
        void (*arrange)();
    };
    // The first two requests are invalid by themselves, while the other two are valid and fail
    // through the test hooks. The order matters: the last case leaves 4 samples refused, and the
    // checks after the loop rely on that.
    const Case cases[] = {
        {"non-maskable", D3DMULTISAMPLE_NONMASKABLE, [] {}},
        {"17 samples", D3DMULTISAMPLE_TYPE(17), [] {}},
        {"the reset fault", D3DMULTISAMPLE_4_SAMPLES, [] { testhooks::FailNext(Fault::Reset); }},
        {"a refused sample count", D3DMULTISAMPLE_4_SAMPLES, [] { testhooks::FailResetWithSamples(4, true); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Failure codes are negative HRESULTs; the test doesn't fix which one comes back.
        EXPECT_LT(device.Reset(c.samples), 0) << c.what;
        EXPECT_EQ(BackBufferDesc(device.get()).MultiSampleType, D3DMULTISAMPLE_2_SAMPLES) << c.what;
        // Set to the opposite of the expected value, so a GetRenderState that wrote nothing would
        // fail the check.
        DWORD lighting = TRUE;
        device->GetRenderState(D3DRS_LIGHTING, &lighting);
        EXPECT_EQ(lighting, DWORD{FALSE}) << c.what;
        EXPECT_EQ(device->GetAvailableTextureMem(), memory) << c.what;
    }
    // The refused count stays refused; the others still work.
    EXPECT_EQ(device.Reset(D3DMULTISAMPLE_8_SAMPLES), D3D_OK);
    EXPECT_LT(device.Reset(D3DMULTISAMPLE_4_SAMPLES), 0);
    // Lifts the refusal. The same count then succeeds, which shows that the failures left nothing
    // behind in the device.
    testhooks::FailResetWithSamples(4, false);
    EXPECT_EQ(device.Reset(D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
}

TEST(ResetTest, ManagedResourcesKeepTheirContents) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    static_cast<std::uint32_t*>(locked.pBits)[0] = 0xCAFEF00D;
    texture->UnlockRect(0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    // Index 3 is bytes 12 to 15, the end of the 16-byte buffer, so a copy cut short would be
    // noticed.
    static_cast<std::uint32_t*>(data)[3] = 0x600DBEEF;
    buffer->Unlock();

    // Both resources are alive and unlocked here. Managed ones needn't be released before a reset,
    // unlike those in the default pool.
    ASSERT_EQ(device.Reset(D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[0], 0xCAFEF00Du);
    texture->UnlockRect(0);
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(data)[3], 0x600DBEEFu);
    buffer->Unlock();
    texture->Release();
    buffer->Release();
}

TEST(ResetTest, SwitchesTheWindowBetweenWindowedAndFullscreen) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    SDL_Window* window = win32::SdlWindowOf(device.window());
    ASSERT_NE(window, nullptr);
    // A copy, so the changes below don't touch the parameters the fixture keeps.
    D3DPRESENT_PARAMETERS params = device.params();
    params.Windowed = FALSE;
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this accepts either kind
    // of fullscreen, and the check for zero further down rules out both.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(BackBufferDesc(device.get()).Width, 800u);
    // The reset above went straight to the device, so the fixture still has its windowed
    // parameters, and these bring the window back.
    params = device.params();
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST(ViewportTest, MayReachBeyondTheBackBufferWithDepthsFromZeroToOne) {
    TestDevice device({.width = 20, .height = 10});
    ASSERT_TRUE(device.ok());
    // As drivers do, beyond the back buffer, up to the largest back buffer there can be.
    const D3DVIEWPORT9 valid[] = {
        {0, 0, 21, 10, 0.0f, 1.0f}, {10, 0, 11, 10, 0.0f, 1.0f}, {0, 5, 20, 6, 0.0f, 1.0f},
        {0, 0, 16384, 16384, 0.0f, 1.0f}, {16383, 16383, 1, 1, 0.0f, 1.0f}, {30, 20, 5, 5, 0.0f, 1.0f},
    };
    for (const D3DVIEWPORT9& viewport : valid) EXPECT_EQ(device->SetViewport(&viewport), D3D_OK);
    // Position plus size must not pass 16384: 16384 + 1 is one too many, while 16383 + 1 was
    // accepted above. In the third entry 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so the sum can't be
    // tested in that width without care. The others have no width or a depth outside 0 to 1.
    const D3DVIEWPORT9 invalid[] = {
        {0, 0, 16385, 10, 0.0f, 1.0f}, {16384, 0, 1, 10, 0.0f, 1.0f}, {0, 0xFFFFFFFFu, 20, 2, 0.0f, 1.0f},
        {0, 0, 0, 10, 0.0f, 1.0f},     {0, 0, 20, 10, -0.5f, 1.0f},    {0, 0, 20, 10, 0.0f, 2.0f},
    };
    for (const D3DVIEWPORT9& viewport : invalid) EXPECT_EQ(device->SetViewport(&viewport), D3DERR_INVALIDCALL);
    // Ends exactly at the corner of the 20 x 10 back buffer and uses depths other than 0 and 1, so
    // the values read back can't be mistaken for defaults.
    const D3DVIEWPORT9 corner{10, 5, 10, 5, 0.25f, 0.75f};
    ASSERT_EQ(device->SetViewport(&corner), D3D_OK);
    D3DVIEWPORT9 now{};
    ASSERT_EQ(device->GetViewport(&now), D3D_OK);
    EXPECT_EQ(now.X, 10u);
    EXPECT_EQ(now.Height, 5u);
    EXPECT_EQ(now.MaxZ, 0.75f);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
}

// The available memory is the budget less the targets as the rasterizer
// allocates them, so the figure for four samples is their real extra cost.
TEST(MemoryTest, FigureForFourSamplesIsTheRealCostOfTheTargets) {
    TestDevice device({.width = 100, .height = 60});
    ASSERT_TRUE(device.ok());
    // 256 MiB, the budget that the targets and the default pool share.
    constexpr std::uint64_t kBudget = 256ull << 20;
    const UINT initial = device->GetAvailableTextureMem();
    EXPECT_EQ(initial, kBudget - ReferenceTargetBytes(device.params(), D3DMULTISAMPLE_NONE));
    ASSERT_EQ(device.Reset(D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
    const UINT current = device->GetAvailableTextureMem();
    // Asking twice must give the same figure, as the query itself may not change it.
    EXPECT_EQ(device->GetAvailableTextureMem(), current);
    EXPECT_EQ(current, kBudget - ReferenceTargetBytes(device.params(), D3DMULTISAMPLE_4_SAMPLES));
    // Four samples of colour and depth cost at least three more samples' worth of both.
    EXPECT_GE(initial - current, 100u * 60u * (4 + 4) * 3);
}

TEST(MemoryTest, DefaultPoolResourcesAreChargedExactlyManagedOnesNot) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    const UINT start = device->GetAvailableTextureMem();
    IDirect3DVertexBuffer9* managed = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(1200, 0, 0x142, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    IDirect3DTexture9* managedTexture = nullptr;
    // Zero levels asks for the full mip chain, and none of it is charged.
    ASSERT_EQ(device->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managedTexture, nullptr), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), start);

    IDirect3DVertexBuffer9* dynamic = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(9600, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic,
                                         nullptr), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), start - 9600);
    IDirect3DTexture9* texture = nullptr;
    // Levels 3x3 (pitch 12), 1x1 (pitch 4) of R8G8B8.
    ASSERT_EQ(device->CreateTexture(3, 3, 0, 0, D3DFMT_R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    // A row of three texels takes 9 bytes and is padded to 12, and the single texel's 3 bytes are
    // padded to 4. That makes 36 + 4 = 40 bytes on top of the buffer.
    EXPECT_EQ(device->GetAvailableTextureMem(), start - 9600 - (12 * 3 + 4));
    texture->Release();
    EXPECT_EQ(device->GetAvailableTextureMem(), start - 9600);

    // A buffer released while still bound keeps its memory until unbound.
    ASSERT_EQ(device->SetStreamSource(0, dynamic, 0, 28), D3D_OK);
    // Gives up the test's reference only. The pointer must not be used after this, although the
    // stream binding still keeps the buffer alive.
    dynamic->Release();
    EXPECT_EQ(device->GetAvailableTextureMem(), start - 9600);
    // Binding another buffer drops the last reference to the dynamic one, and its 9600 bytes come
    // back.
    ASSERT_EQ(device->SetStreamSource(0, managed, 0, 24), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), start);
    managed->Release();
    managedTexture->Release();
}

// The reset unbinds everything, so a released default-pool buffer left bound
// by the last frame does not count against the new targets.
TEST(MemoryTest, ResetFreesReleasedBoundBuffers) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    const UINT start = device->GetAvailableTextureMem();
    IDirect3DVertexBuffer9* dynamic = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(9600, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic,
                                         nullptr), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, dynamic, 0, 28), D3D_OK);
    dynamic->Release();
    // The sample count is the one the device already has, so the targets cost the same as before
    // and only the freed buffer can move the figure back to the start.
    ASSERT_EQ(device.Reset(D3DMULTISAMPLE_NONE), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), start);
}

TEST(MemoryTest, DefaultPoolRequestsBeyondTheBudgetFail) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    const UINT start = device->GetAvailableTextureMem();
    IDirect3DVertexBuffer9* buffer = nullptr;
    // One byte more than is left, the smallest request that has to fail.
    EXPECT_EQ(device->CreateVertexBuffer(start + 1, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device->GetAvailableTextureMem(), start);
}

// Targets beyond the device's size limit or its memory budget are refused
// before anything is allocated (8192 x 8192 at 9 samples grew past 9 GB), and
// the device goes on with the targets it had.
struct TargetRequest {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    UINT width;
    UINT height;
    D3DMULTISAMPLE_TYPE samples;
    HRESULT expected;
};

// Has no state of its own; it only brings the request to the test through GetParam.
class TargetLimitTest : public testing::TestWithParam<TargetRequest> {};

TEST_P(TargetLimitTest, ResetRefusesBeforeAllocating) {
    TestDevice device({.width = 16, .height = 12});
    ASSERT_TRUE(device.ok());
    const UINT available = device->GetAvailableTextureMem();
    D3DPRESENT_PARAMETERS params = device.params();
    params.BackBufferWidth = GetParam().width;
    params.BackBufferHeight = GetParam().height;
    params.MultiSampleType = GetParam().samples;
    // Goes to the device directly with a changed copy, so the fixture keeps its 16 x 12 parameters
    // for the last reset.
    EXPECT_EQ(device->Reset(&params), GetParam().expected);
    EXPECT_EQ(device->GetAvailableTextureMem(), available);
    EXPECT_EQ(BackBufferDesc(device.get()).Width, 16u);
    // A refusal must not leave the device lost: an ordinary reset still works straight after it.
    EXPECT_EQ(device.Reset(D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
}

// The side limit is 4096 and is checked before memory, so 8192 x 8192 at 9 samples is an invalid
// call and not a lack of memory. The last two are within the limit. At 8 bytes a sample plus 4 for
// the resolved colour, 4096 x 4096 at 2 samples needs 320 MiB and 2048 x 2048 at 8 samples needs
// 272 MiB, against a budget of 256.
INSTANTIATE_TEST_SUITE_P(
    Requests, TargetLimitTest,
    testing::Values(TargetRequest{"WiderThanTheLargestTexture", 4097, 16, D3DMULTISAMPLE_NONE, D3DERR_INVALIDCALL},
                    TargetRequest{"Square16384", 16384, 16384, D3DMULTISAMPLE_NONE, D3DERR_INVALIDCALL},
                    TargetRequest{"Square8192NineSamples", 8192, 8192, D3DMULTISAMPLE_9_SAMPLES, D3DERR_INVALIDCALL},
                    TargetRequest{"BeyondTheBudget", 4096, 4096, D3DMULTISAMPLE_2_SAMPLES, D3DERR_OUTOFVIDEOMEMORY},
                    TargetRequest{"BeyondTheBudgetWithSamples", 2048, 2048, D3DMULTISAMPLE_8_SAMPLES,
                                  D3DERR_OUTOFVIDEOMEMORY}),
    [](const testing::TestParamInfo<TargetRequest>& info) { return std::string(info.param.name); });

// Devices are created without multisampling; the size limit holds there too.
TEST(TargetLimitCreationTest, BackBuffersBeyondTheLimitAreRefused) {
    HWND window = testsupport::CreateTestWindow(64, 48);
    ASSERT_NE(window, nullptr);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    // The first two exceed the limit in one direction each, so width and height must both be
    // checked.
    const std::pair<UINT, UINT> sizes[] = {{4097, 16}, {16, 4097}, {16384, 16384}};
    for (const auto& [width, height] : sizes) {
        // Built anew for each size, because CreateDevice may write to the structure it is given.
        D3DPRESENT_PARAMETERS params = testsupport::PresentParametersFor(window, {});
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, window, 0x50, &params, &device),
                  D3DERR_INVALIDCALL)
            << width << " x " << height;
        EXPECT_EQ(device, nullptr);
        if (device != nullptr) device->Release();
    }
    // The interface goes before the window that the devices would have been tied to.
    direct3D->Release();
    DestroyWindow(window);
}

TEST(MemoryTest, ResetCountsTheDefaultPoolAgainstTheBudget) {
    TestDevice device({.width = 16, .height = 12});
    ASSERT_TRUE(device.ok());
    // Targets of 2048 x 2048 at 4 samples with 24-bit depth and the resolved
    // picture take 148 MiB; a default-pool buffer of 120 MiB leaves no room.
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The buffer fits the budget alone, and so would the targets requested below; only their sum
    // is too much. It must therefore stay alive until the reset has been refused.
    ASSERT_EQ(device->CreateVertexBuffer(120u << 20, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    D3DPRESENT_PARAMETERS params = device.params();
    params.BackBufferWidth = 2048;
    params.BackBufferHeight = 2048;
    params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    EXPECT_EQ(device->Reset(&params), D3DERR_OUTOFVIDEOMEMORY);
    buffer->Release();
}

TEST(SurfaceLimitTest, OffscreenPlainSurfacesBeyondTheLimitsAreRefused) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    struct Case {
        UINT width;
        UINT height;
        D3DPOOL pool;
        HRESULT expected;
    } cases[] = {
        {16384, 16384, D3DPOOL_SYSTEMMEM, D3DERR_INVALIDCALL},
        {4097, 1, D3DPOOL_SCRATCH, D3DERR_INVALIDCALL},
        {1, 4097, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {4096, 4, D3DPOOL_SYSTEMMEM, D3D_OK},
    };
    for (const Case& c : cases) {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(c.width, c.height, D3DFMT_A8R8G8B8, c.pool, &surface, nullptr),
                  c.expected)
            << c.width << " x " << c.height << " in pool " << c.pool;
        // The pointer is set exactly when the call succeeds, and stays null after a refusal.
        EXPECT_EQ(surface != nullptr, c.expected == D3D_OK);
        if (surface != nullptr) surface->Release();
    }
}

}  // namespace
