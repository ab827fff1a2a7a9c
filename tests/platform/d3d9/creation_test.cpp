// The Direct3D object and device creation: versions, faults, parameter
// checks, what creation writes back, the adapter's formats and caps.
#include <gtest/gtest.h>

#include <SDL.h>

#include "d3d9/runtime/inspect.h"
#include "tests/platform/d3d9/fake_backend.h"
#include "tests/support/device_fixture.h"
#include "testhooks/testhooks.h"
#include "win32/win32.h"
#include "win32/window_system.h"

namespace {

using testhooks::Fault;
using testsupport::DeviceOptions;
using testsupport::PresentParametersFor;

// Creates the Direct3D object and devices from it, and checks results, written-back parameters,
// window state, formats and caps. The fixture holds one window, one Direct3D object and one set of
// present parameters that pass the checks; a test alters the parameters, calls Create and then
// reads them again, since creation writes into the same struct. TearDown releases a single device,
// so a test that makes several must release each one and clear the pointer itself. Faults are
// armed just before the call that should fail and are used up by it.
constexpr DWORD kPureHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
constexpr DWORD kSoftwareFpu = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;

TEST(Direct3DCreate9Test, OnlyVersion31AndOnlyWithoutTheFault) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    // A count of zero shows that the caller held the only reference to the new object.
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(Direct3DCreate9(32), nullptr);
    // The armed fault fails one call even though the version is right. The same call straight
    // after it must succeed.
    testhooks::FailNext(Fault::Direct3DCreate);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();
}

class CreationTest : public testing::Test {
protected:
    void SetUp() override {
        // The window comes first because the present parameters are built from it.
        window = testsupport::CreateTestWindow(320, 240);
        ASSERT_NE(window, nullptr);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        params = PresentParametersFor(window, DeviceOptions{.width = 32, .height = 24});
    }
    void TearDown() override {
        // The order is the reverse of SetUp: the device goes before the object that made it, and
        // the window they use goes last. The null checks matter because TearDown also runs when an
        // ASSERT in SetUp has failed.
        if (device != nullptr) device->Release();
        if (d3d != nullptr) d3d->Release();
        DestroyWindow(window);
    }
    // Passes the fixture's own params and device, so tests see what creation writes back and
    // TearDown finds the device to release.
    HRESULT Create(D3DDEVTYPE type, DWORD flags) {
        return d3d->CreateDevice(D3DADAPTER_DEFAULT, type, window, flags, &params, &device);
    }

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
};

TEST_F(CreationTest, BothDeviceTypesRecordTheirBehaviourFlags) {
    struct Case {
        D3DDEVTYPE type;
        DWORD flags;
    };
    // Both device types are paired with both flag sets, so flags tied to one type or one kind of
    // vertex processing would show.
    for (Case c : {Case{D3DDEVTYPE_REF, kPureHardware}, Case{D3DDEVTYPE_HAL, kPureHardware},
                   Case{D3DDEVTYPE_REF, kSoftwareFpu}, Case{D3DDEVTYPE_HAL, kSoftwareFpu}}) {
        ASSERT_EQ(Create(c.type, c.flags), D3D_OK);
        D3DCAPS9 caps{};
        ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
        EXPECT_EQ(caps.DeviceType, c.type);
        EXPECT_EQ(d3d9::inspect::BehaviorFlags(device), c.flags);
        // Zero means nothing else still holds the device. The pointer is cleared afterwards so
        // that TearDown does not release it a second time.
        EXPECT_EQ(device->Release(), 0u);
        device = nullptr;
    }
}

TEST_F(CreationTest, TheFaultFailsOneAttemptAndLeavesTheNextAlone) {
    testhooks::FailNext(Fault::CreateDevice);
    // Failure codes are negative HRESULTs, so this accepts any failure without fixing which one.
    EXPECT_LT(Create(D3DDEVTYPE_REF, kPureHardware), 0);
    EXPECT_EQ(device, nullptr);
    // The second attempt uses other flags than the failed one, so the check below also shows that
    // nothing was kept from the first.
    EXPECT_EQ(Create(D3DDEVTYPE_REF, kSoftwareFpu), D3D_OK);
    EXPECT_EQ(d3d9::inspect::BehaviorFlags(device), kSoftwareFpu);
}

TEST_F(CreationTest, AMissingAdapterDeviceFailsCreation) {
    d3d9::inspect::SetBackendFactory([](D3DDEVTYPE, HWND) { return std::unique_ptr<d3d9::DeviceBackend>(); });
    EXPECT_LT(Create(D3DDEVTYPE_HAL, kPureHardware), 0);
    // The factory is set through a free function and not on d3d, so the test takes its own one out
    // again. The check above is an EXPECT because a failing ASSERT would return before this line.
    d3d9::inspect::SetBackendFactory({});
    EXPECT_EQ(device, nullptr);
}

TEST_F(CreationTest, InvalidRequestsAreRefused) {
    // The defaults, together with the fixture's params, make a request that succeeds elsewhere in
    // these tests. Each case spoils one aspect of it, so a refusal can be put down to that aspect.
    struct Request {
        UINT adapter = D3DADAPTER_DEFAULT;
        D3DDEVTYPE type = D3DDEVTYPE_REF;
        DWORD flags = kPureHardware;
        D3DPRESENT_PARAMETERS params;
    };
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Request&);
    };
    const Case cases[] = {
        {"adapter 1", [](Request& r) { r.adapter = 1; }},
        {"device type 3", [](Request& r) { r.type = D3DDEVTYPE(3); }},
        {"no vertex processing", [](Request& r) { r.flags = D3DCREATE_PUREDEVICE; }},
        {"both vertex processings", [](Request& r) { r.flags |= D3DCREATE_SOFTWARE_VERTEXPROCESSING; }},
        {"pure software", [](Request& r) { r.flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE; }},
        {"format R5G6B5", [](Request& r) { r.params.BackBufferFormat = D3DFMT_R5G6B5; }},
        {"depth format X8R8G8B8", [](Request& r) { r.params.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; }},
        {"non-maskable", [](Request& r) { r.params.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE; }},
        {"17 samples", [](Request& r) { r.params.MultiSampleType = D3DMULTISAMPLE_TYPE(17); }},
        {"quality 1", [](Request& r) { r.params.MultiSampleQuality = 1; }},
        {"multisampling with flip",
         [](Request& r) {
             // Four samples are accepted on their own, as the sample count test shows, so it is
             // the pairing with a flip swap effect that is refused here.
             r.params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
             r.params.SwapEffect = D3DSWAPEFFECT_FLIP;
         }},
        {"swap effect 0", [](Request& r) { r.params.SwapEffect = D3DSWAPEFFECT(0); }},
        {"four back buffers", [](Request& r) { r.params.BackBufferCount = 4; }},
        {"fullscreen without size",
         [](Request& r) {
             // A zero width is filled in from the window only for windowed devices; in fullscreen
             // it has to be refused.
             r.params.Windowed = FALSE;
             r.params.BackBufferWidth = 0;
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy of the params, so neither its change nor anything
        // written during the call reaches the next case.
        Request r{.params = params};
        c.change(r);
        EXPECT_LT(d3d->CreateDevice(r.adapter, r.type, window, r.flags, &r.params, &device), 0) << c.what;
        // A refused call must leave the pointer null, or TearDown would release something that was
        // never created.
        EXPECT_EQ(device, nullptr) << c.what;
    }
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, kPureHardware, nullptr, &device), 0);
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, kPureHardware, &params, nullptr), 0);
    // The device window can come from the params or from the focus window argument, so both have
    // to be null for the request to have no window at all.
    params.hDeviceWindow = nullptr;
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, kPureHardware, &params, &device), 0);
}

TEST_F(CreationTest, FillsInCountFormatAndWindowedSize) {
    // These four values ask creation to choose: one back buffer, the X8R8G8B8 format and the size
    // of the window's client area.
    params.BackBufferCount = 0;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.BackBufferWidth = 0;
    params.BackBufferHeight = 0;
    ASSERT_EQ(Create(D3DDEVTYPE_REF, kPureHardware), D3D_OK);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(params.BackBufferCount, 1u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(params.BackBufferWidth, static_cast<UINT>(client.right));
    EXPECT_EQ(params.BackBufferHeight, static_cast<UINT>(client.bottom));
    IDirect3DSurface9* backBuffer = nullptr;
    // The surface is checked as well as the params, since the two could disagree. GetBackBuffer
    // adds a reference, which is given back as soon as the description has been read.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, static_cast<UINT>(client.right));
    EXPECT_EQ(desc.Height, static_cast<UINT>(client.bottom));
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
}

TEST_F(CreationTest, FullscreenDeviceMakesTheWindowFullscreenUntilReleased) {
    params.Windowed = FALSE;
    // Fullscreen needs an explicit size; it is not taken from the window.
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    ASSERT_EQ(Create(D3DDEVTYPE_REF, kPureHardware), D3D_OK);
    // The pointer is still good after the device is released, because the window belongs to the
    // fixture and lives until TearDown.
    SDL_Window* sdlWindow = win32::SdlWindowOf(window);
    ASSERT_NE(sdlWindow, nullptr);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain fullscreen bit, so this passes for either
    // kind of fullscreen. The check after the release needs all of its bits to be clear.
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    device->Release();
    device = nullptr;
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(CreationTest, AdapterDisplayModeIsTheDesktopInX8R8G8B8) {
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    // Adapter 0 is compared with SDL's display 0. Only the size is taken from SDL; the reported
    // format is X8R8G8B8 whatever SDL says about the desktop.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(mode.Width, static_cast<UINT>(desktop.w));
    EXPECT_EQ(mode.Height, static_cast<UINT>(desktop.h));
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_LT(d3d->GetAdapterDisplayMode(1, &mode), 0);
    // The fault replaces one good answer with a failure, and the identical call after it works
    // again.
    testhooks::FailNext(Fault::AdapterDisplayMode);
    EXPECT_LT(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), 0);
    EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
}

TEST_F(CreationTest, DeviceFormats) {
    // Asks for a render target that can also be blended into after the pixel shader, not just for
    // any render target.
    constexpr DWORD kBlendQuery = D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        bool supported;
    };
    // Support depends on usage and resource type as well as format. R5G6B5 is fine as a texture
    // but not as a blendable target, and X8R8G8B8 is fine as a target surface but not as a depth
    // buffer or a render target texture.
    const Case cases[] = {
        {kBlendQuery, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, true},
        {kBlendQuery, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, true},
        {kBlendQuery, D3DRTYPE_SURFACE, D3DFMT_R5G6B5, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, false},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, false},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, false},
    };
    // Both device types must give the same answers, so one table serves for the two.
    for (D3DDEVTYPE type : {D3DDEVTYPE_REF, D3DDEVTYPE_HAL})
        for (const Case& c : cases)
            EXPECT_EQ(d3d->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, c.usage, c.type, c.format),
                      c.supported ? D3D_OK : D3DERR_NOTAVAILABLE)
                << "usage " << c.usage << " format " << c.format;
}

TEST_F(CreationTest, ReferenceSampleCountsAndCaps) {
    DWORD quality = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE,
                                              &quality), D3D_OK);
    // The result is a number of levels, not the highest level. One level means that only quality 0
    // can be asked for, which fits the refusal of quality 1 at creation.
    EXPECT_EQ(quality, 1u);
    EXPECT_LT(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_NONMASKABLE, nullptr), 0);
    // Every count from 2 to 16 must be accepted, odd ones such as 3 included. The null pointer
    // shows that the quality result is optional.
    for (DWORD samples = 2; samples <= 16; ++samples)
        EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, TRUE,
                                                  D3DMULTISAMPLE_TYPE(samples), nullptr), D3D_OK) << samples;

    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
    EXPECT_EQ(caps.AdapterOrdinal, 0u);
    EXPECT_EQ(caps.MaxAnisotropy, 16u);
    EXPECT_EQ(caps.MaxTextureWidth, 4096u);
    EXPECT_EQ(caps.MaxTextureHeight, 4096u);
    // The same limits are read again through a device, so the caps of the Direct3D object and of
    // its device cannot drift apart unnoticed.
    ASSERT_EQ(Create(D3DDEVTYPE_REF, kPureHardware), D3D_OK);
    D3DCAPS9 deviceCaps{};
    ASSERT_EQ(device->GetDeviceCaps(&deviceCaps), D3D_OK);
    EXPECT_EQ(deviceCaps.MaxAnisotropy, 16u);
    EXPECT_EQ(deviceCaps.MaxTextureWidth, 4096u);
    EXPECT_EQ(deviceCaps.DeviceType, D3DDEVTYPE_REF);
}

TEST_F(CreationTest, CapsComeFromTheBackend) {
    // The scope has to open before Create, which is when the device gets its backend. The Direct3D
    // object already exists by then, so it must not have settled on a backend when it was made.
    testsupport::FakeBackendScope fake;
    ASSERT_EQ(Create(D3DDEVTYPE_HAL, kPureHardware), D3D_OK);
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    // 4 and 512 differ from the 16 and 4096 of the reference device, so these values can only have
    // come from the fake.
    EXPECT_EQ(caps.MaxAnisotropy, 4u);
    EXPECT_EQ(caps.MaxTextureWidth, 512u);
    // The fake accepts four samples and not two, while the reference device accepts both, so the
    // answer must come from the backend too.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                              nullptr), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES,
                                              nullptr), D3DERR_NOTAVAILABLE);
}

}  // namespace
