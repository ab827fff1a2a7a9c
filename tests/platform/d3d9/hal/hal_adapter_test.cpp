// The GL driver behind the adapter device: that it is the one the test run
// asked for, how the device names it, and what the device says when a driver
// lacks something it needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "d3d9/hal/gl_capabilities.h"
#include "d3d9/ref/kernels.h"
#include "hal_test_support.h"
#include "tests/support/device_fixture.h"
#include "win32/win32.h"

namespace haltest {
namespace {

// Mesa picks its Gallium driver by GALLIUM_DRIVER; a name it does not know
// falls back to another driver without a word. The tests registered per
// driver set it, and must not silently run on another.
TEST_F(HalTest, TheGlDriverIsTheOneAskedFor) {
    const std::string renderer = CurrentRenderer();
    ASSERT_FALSE(renderer.empty());
    std::printf("GL_RENDERER: %s\n", renderer.c_str());
    const char* asked = std::getenv("GALLIUM_DRIVER");
    if (asked == nullptr || *asked == '\0') return;
    EXPECT_NE(renderer.find(asked), std::string::npos)
        << "GALLIUM_DRIVER=" << asked << " asked for, but the GL renderer is " << renderer;
}

TEST_F(HalTest, TheAdapterIsNamedByItsGlRenderer) {
    const std::string renderer = CurrentRenderer();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0, &id), D3D_OK);
    d3d->Release();
    std::printf("Description: %s\nDriver: %s\nDriverVersion: %llx\n", id.Description, id.Driver,
                static_cast<unsigned long long>(id.DriverVersion.QuadPart));
    EXPECT_EQ(std::string(id.Description), renderer);
    EXPECT_STREQ(id.DeviceName, "HAL");
    const std::string driver = id.Driver;
    EXPECT_EQ(driver.rfind("OpenGL ", 0), 0u) << driver;
    // Mesa names itself and its version in GL_VERSION ("4.5 (Core Profile) Mesa 22.3.6").
    if (driver.find(" Mesa ") != std::string::npos) {
        EXPECT_GT(id.DriverVersion.QuadPart >> 48, 0) << driver;
    }
}

TEST(ReferenceAdapter, IsNamedWithTheInstructionSetThatDraws) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, 0, &id), D3D_OK);
    d3d->Release();
    EXPECT_STREQ(id.Description, "Serrivue reference rasterizer");
    EXPECT_STREQ(id.DeviceName, "REF");
    const std::string kind = std::string(d3d9::ref::ActiveKernels().name) + " path";
    EXPECT_NE(std::string(id.Driver).find(kind), std::string::npos) << id.Driver;
}

TEST(GlDriverVersion, IsReadFromGlVersion) {
    struct Case {
        const char* glVersion;
        std::uint64_t version;
    };
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 0x0016000300060000},
        {"3.3 (Core Profile) Mesa 23.1.0-devel (git-1234)", 0x0017000100000000},
        {"4.6.0 NVIDIA 535.54.03", 0x0217003600030000},
        {"4.6", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(d3d9::hal::DriverVersionOf(c.glVersion), c.version) << c.glVersion;
}

// --- What the device needs of a GL driver -----------------------------------

d3d9::hal::GlCapabilities Sufficient() {
    d3d9::hal::GlCapabilities caps;
    caps.major = 3;
    caps.minor = 3;
    caps.maxTextureSize = 8192;
    caps.maxRenderbufferSize = 8192;
    caps.textureUnits = 16;
    caps.vertexAttributes = 16;
    return caps;
}

TEST(AdapterDeviceNeeds, OneLineNamesWhatTheDriverLacks) {
    struct Case {
        const char* name;
        void (*change)(d3d9::hal::GlCapabilities&);
        const char* said;  // empty: nothing lacking
    };
    const Case cases[] = {
        {"enough", [](d3d9::hal::GlCapabilities&) {}, ""},
        {"anisotropy and multisampling are optional",
         [](d3d9::hal::GlCapabilities& c) {
             c.anisotropicFiltering = false;
             c.maxSamples = 0;
         },
         ""},
        {"old GL", [](d3d9::hal::GlCapabilities& c) { c.minor = 1; },
         "the GL driver offers OpenGL 3.1; the HAL device needs 3.3"},
        {"GL 2.1", [](d3d9::hal::GlCapabilities& c) { c.major = 2, c.minor = 1; },
         "the GL driver offers OpenGL 2.1; the HAL device needs 3.3"},
        {"newer GL", [](d3d9::hal::GlCapabilities& c) { c.major = 4, c.minor = 0; }, ""},
        {"an entry point missing", [](d3d9::hal::GlCapabilities& c) { c.missingFunction = "glBindSampler"; },
         "the GL driver has no glBindSampler; the HAL device needs it"},
        {"few texture units", [](d3d9::hal::GlCapabilities& c) { c.textureUnits = 4; },
         "the GL driver offers 4 texture units; the HAL device needs 8"},
        {"few vertex attributes", [](d3d9::hal::GlCapabilities& c) { c.vertexAttributes = 8; },
         "the GL driver offers 8 vertex attributes; the HAL device needs 11"},
        {"small textures", [](d3d9::hal::GlCapabilities& c) { c.maxRenderbufferSize = 512; },
         "the GL driver's largest texture is 512 texels across; the HAL device needs 1024"},
    };
    for (const Case& c : cases) {
        d3d9::hal::GlCapabilities caps = Sufficient();
        c.change(caps);
        EXPECT_EQ(d3d9::hal::WhatTheAdapterDeviceLacks(caps), c.said) << c.name;
    }
}

// A driver that offers only OpenGL 3.1, shown by changing what the real
// driver answered: creating the device fails, and standard error says why.
TEST(AdapterDeviceNeeds, CreateDeviceFailsAndSaysWhatIsMissing) {
    if (!VideoAvailable()) GTEST_SKIP() << "no display: " << SDL_GetError();
    const HWND window = testsupport::CreateTestWindow(64, 48);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params = testsupport::PresentParametersFor(window, {.width = 64, .height = 48});
    d3d9::hal::OverrideCapabilities([](d3d9::hal::GlCapabilities& caps) {
        caps.major = 3;
        caps.minor = 1;
    });
    testing::internal::CaptureStderr();
    IDirect3DDevice9* device = nullptr;
    const HRESULT created =
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                          &device);
    D3DCAPS9 caps{};
    const HRESULT capsResult = d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    const std::string said = testing::internal::GetCapturedStderr();
    d3d9::hal::OverrideCapabilities(nullptr);
    EXPECT_EQ(created, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(capsResult, D3DERR_NOTAVAILABLE);
    // Once, in one line, however often the adapter is asked.
    EXPECT_EQ(said, "serrivue: no HAL device: the GL driver offers OpenGL 3.1; the HAL device needs 3.3\n");
    if (device) device->Release();
    d3d->Release();
    DestroyWindow(window);
}

// Sample counts are asked of the driver: a count is offered only where the
// driver allocates exactly that many for the colour and depth formats, never
// beyond its GL_MAX_SAMPLES; a driver without multisampling (softpipe) offers
// none, and the device refuses a back buffer with samples.
TEST_F(HalTest, SampleCountsAreThoseTheDriverAllocates) {
    GLint maxSamples = 0;
    const auto getIntegerv = reinterpret_cast<void (*)(GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    getIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int offered = 0;
    for (int n = 2; n <= 16; ++n) {
        const auto samples = static_cast<D3DMULTISAMPLE_TYPE>(n);
        if (!backend_->SupportsSampleCount(samples)) {
            EXPECT_NE(MakeTargets(samples), D3D_OK) << n << " samples";
            continue;
        }
        ++offered;
        EXPECT_LE(n, maxSamples);
        EXPECT_EQ(MakeTargets(samples), D3D_OK) << n << " samples";
    }
    std::printf("%s: GL_MAX_SAMPLES %d, %d counts offered\n", CurrentRenderer().c_str(), maxSamples, offered);
    EXPECT_EQ(MakeTargets(D3DMULTISAMPLE_NONE), D3D_OK);
}

}  // namespace
}  // namespace haltest
