// CreateDevice and ResetDevice on the reference device: the present
// parameters, the creation fall-back, the failure table, the render states
// and the memory figure.
#include <gtest/gtest.h>

#include <bit>

#include "d3d9/runtime/inspect.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;

// Reads the results back from the live device, so a test has to create g_device before it calls
// either helper.
class DeviceTest : public ShellFixture {
protected:
    // The reference is given back before returning, because Direct3D 9 refuses a reset while a
    // back buffer is still held. If the call fails, the zeroed description is returned.
    D3DSURFACE_DESC BackBufferDesc() {
        D3DSURFACE_DESC desc{};
        IDirect3DSurface9* backBuffer = nullptr;
        EXPECT_EQ(g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
        if (backBuffer != nullptr) {
            backBuffer->GetDesc(&desc);
            backBuffer->Release();
        }
        return desc;
    }
    // The start value is unlike any state expected here, so a read that fails is not mistaken for
    // FALSE or 0.
    DWORD RenderState(D3DRENDERSTATETYPE state) {
        DWORD value = 0xDEADBEEF;
        g_device->GetRenderState(state, &value);
        return value;
    }
};

TEST_F(DeviceTest, CreationMeasuresTheBaselineAndBlocksDrawing) {
    ASSERT_EQ(CreateDevice(window), S_OK);
    EXPECT_NE(g_d3d, nullptr);
    EXPECT_NE(g_font, nullptr);
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_TRUE(g_depth24);
    EXPECT_EQ(d3d9::inspect::BehaviorFlags(g_device), 0x50u);
    EXPECT_GT(g_initialTextureMem, 0u);
    // No multisampling is in use yet, so the current figure must start out equal to the baseline
    // that later resets are measured against.
    EXPECT_EQ(g_currentTextureMem, g_initialTextureMem);
    EXPECT_EQ(g_device->GetAvailableTextureMem(), g_initialTextureMem);
    D3DSURFACE_DESC desc = BackBufferDesc();
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_NONE);
}

TEST_F(DeviceTest, CreationFallbackUsesSoftwareProcessingAndSixteenBitDepth) {
    // Only the first attempt fails. The second one, with other behaviour flags and a 16-bit depth
    // buffer, succeeds, so the caller still sees S_OK.
    testhooks::FailNext(Fault::CreateDevice);
    ASSERT_EQ(CreateDevice(window), S_OK);
    EXPECT_FALSE(g_depth24);
    EXPECT_EQ(d3d9::inspect::BehaviorFlags(g_device), 0x22u);
    EXPECT_TRUE(g_renderBlocked);
    // Every later reset keeps the 16-bit depth buffer: at 4 samples the
    // depth part of the figure is 2 bytes a sample.
    g_fsaaSamples = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(ResetDevice(window), S_OK);
    std::uint64_t pixels = std::uint64_t(g_width) * g_height;
    // Without multisampling a pixel costs 4 + 2 = 6 bytes. With four samples it costs 4 * 6 = 24
    // plus 4 for the resolved picture, 28 in all, so the figure has to drop by 22 bytes per pixel.
    std::uint64_t none = pixels * (4 + 2);
    std::uint64_t four = pixels * 4 * (4 + 2) + pixels * 4;  // samples, then the resolved picture
    EXPECT_EQ(g_initialTextureMem - g_currentTextureMem, four - none);
}

// Each case stops the creation one step later, and the globals show how far it got: first nothing
// exists, then the Direct3D object and the font, and last the fall-back has been tried and
// rendering is blocked. ReleaseAll separates the cases, so that no object is left over from the
// one before.
TEST_F(DeviceTest, FailureTable) {
    testhooks::FailNext(Fault::Direct3DCreate);
    EXPECT_EQ(CreateDevice(window), E_FAIL);
    EXPECT_EQ(g_d3d, nullptr);
    EXPECT_EQ(g_font, nullptr);
    EXPECT_FALSE(g_renderBlocked);
    ReleaseAll();

    testhooks::FailNext(Fault::AdapterDisplayMode);
    EXPECT_EQ(CreateDevice(window), E_FAIL);
    EXPECT_NE(g_d3d, nullptr);
    EXPECT_NE(g_font, nullptr);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_FALSE(g_renderBlocked);
    ReleaseAll();

    // Two failures are needed, since a single one would be caught by the fall-back.
    testhooks::FailNext(Fault::CreateDevice, 2);
    EXPECT_EQ(CreateDevice(window), E_FAIL);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_FALSE(g_depth24);
    EXPECT_TRUE(g_renderBlocked);
    ReleaseAll();
    EXPECT_EQ(g_d3d, nullptr);
}

TEST_F(DeviceTest, ResetFailures) {
    StartUp();
    g_fsaaSamples = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(ResetDevice(window), S_OK);
    UINT memory = g_currentTextureMem;

    // Cleared by hand so that the next check can tell whether the reset sets it. A failure to read
    // the display mode comes before that point and leaves the flag alone.
    g_renderBlocked = false;
    testhooks::FailNext(Fault::AdapterDisplayMode);
    EXPECT_EQ(ResetDevice(window), E_FAIL);
    EXPECT_FALSE(g_renderBlocked);
    EXPECT_EQ(g_currentTextureMem, memory);

    g_fsaaSamples = D3DMULTISAMPLE_8_SAMPLES;
    // This time the device's own reset fails, after rendering has been blocked. The requested
    // sample count is not rolled back, and the memory figure keeps its last reading.
    testhooks::FailResetWithSamples(8, true);
    EXPECT_EQ(ResetDevice(window), E_FAIL);
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_EQ(g_fsaaSamples, D3DMULTISAMPLE_8_SAMPLES);
    EXPECT_EQ(g_currentTextureMem, memory);
}

TEST_F(DeviceTest, BackBufferIsTheClientArea) {
    DestroyWindow(window);
    TakeQuit();
    // An unusual size, so that a back buffer of some fixed standard size cannot pass.
    window = CreateWindowExA(0, "shell fixture", "odd", WS_OVERLAPPED, 0, 0, 643, 411, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    StartUp();
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(g_width, client.right);
    EXPECT_EQ(g_height, client.bottom);
    D3DSURFACE_DESC desc = BackBufferDesc();
    EXPECT_EQ(desc.Width, UINT(client.right));
    EXPECT_EQ(desc.Height, UINT(client.bottom));

    // Fullscreen is exactly 800 x 600, whatever the window.
    g_fullscreen = true;
    ASSERT_EQ(ResetDevice(window), S_OK);
    EXPECT_EQ(g_width, 800);
    EXPECT_EQ(g_height, 600);
    desc = BackBufferDesc();
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    // Back in a window, the size has to be read from the window again and not stay at 800 x 600.
    g_fullscreen = false;
    ASSERT_EQ(ResetDevice(window), S_OK);
    EXPECT_EQ(g_width, 643);
}

TEST_F(DeviceTest, MemoryFigureIsTheCostOfTheSamples) {
    StartUp();
    EXPECT_EQ(g_initialTextureMem - g_currentTextureMem, 0u);
    std::uint64_t pixels = std::uint64_t(g_width) * g_height;
    g_fsaaSamples = D3DMULTISAMPLE_4_SAMPLES;
    ASSERT_EQ(ResetDevice(window), S_OK);
    // Colour and D24X8 depth at 4 bytes per sample, plus the resolved picture,
    // against one colour and one depth value per pixel without multisampling.
    std::uint64_t none = pixels * (4 + 4);
    std::uint64_t four = pixels * 4 * (4 + 4) + pixels * 4;
    EXPECT_EQ(g_initialTextureMem - g_currentTextureMem, four - none);
    EXPECT_EQ(BackBufferDesc().MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    // Fog takes a new reading at the same level.
    g_fog = 1;
    // The figure is compared across two resets at the same sample count: the cost must not be
    // charged a second time.
    UINT before = g_currentTextureMem;
    ASSERT_EQ(ResetDevice(window), S_OK);
    EXPECT_EQ(g_currentTextureMem, before);
}

TEST_F(DeviceTest, ResetSetsTheFixedStatesAndFogOnlyWhenOn) {
    StartUp();
    EXPECT_EQ(g_maxAnisotropy, 16u);
    EXPECT_EQ(RenderState(D3DRS_CLIPPING), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(FALSE));

    g_fog = 1;
    ASSERT_EQ(ResetDevice(window), S_OK);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0x00FF0000u);
    EXPECT_EQ(RenderState(D3DRS_FOGTABLEMODE), D3DFOG_EXP);
    // The device takes the density as the bits of a float in a DWORD. An ordinary conversion would
    // turn 0.0125 into 0.
    EXPECT_EQ(RenderState(D3DRS_FOGDENSITY), std::bit_cast<DWORD>(0.0125f));

    // Turning fog off writes nothing: the reset's defaults switch it off.
    g_fog = 0;
    ASSERT_EQ(ResetDevice(window), S_OK);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_FOGTABLEMODE), D3DFOG_NONE);
}

}  // namespace
