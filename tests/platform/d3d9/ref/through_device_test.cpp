// The reference rasterizer behind the Direct3D 9 device, as the program uses it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"
#include "win32/window_system.h"

namespace {

using testsupport::DeviceOptions;
using testsupport::TestDevice;

// Draws pre-transformed triangles on the reference rasterizer through the public device interface
// and checks which pixels a quad covers, how many bytes multisampled targets take off the memory
// figure, and that the window shows what the back buffer holds. The drawing tests copy these
// vertices byte for byte into a buffer, so member order and size must agree with FVF 0x44 and with
// the stride given to SetStreamSource. Each sample count gets a device of its own, and the picture
// is read back only after EndScene.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

TEST(ThroughDevice, PreTransformedQuadCoversItsPixelsAtEverySampleCount) {
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_9_SAMPLES}) {
        TestDevice device({.type = D3DDEVTYPE_REF, .width = 16, .height = 16, .samples = samples});
        ASSERT_TRUE(device.ok());
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(Vertex), 0, 0x44, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        // Pixel centres lie on whole coordinates, so edges at -0.5 and 3.5 run along the outer
        // borders of pixels 0 to 3. The samples of those 16 pixels are all inside and no others
        // are, whatever the count. Both triangles wind clockwise on the screen, which the default
        // cull mode keeps.
        const Vertex quad[6] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {3.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                                {-0.5f, 3.5f, 0.5f, 1, 0xFF00FF00}, {3.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                                {3.5f, 3.5f, 0.5f, 1, 0xFF00FF00},  {-0.5f, 3.5f, 0.5f, 1, 0xFF00FF00}};
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof quad);
        vb->Unlock();
        // Depth starts at 1.0 so that the quad at 0.5 passes the depth test.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(0x44);
        device->SetStreamSource(0, vb, 0, sizeof(Vertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        device->EndScene();
        const auto image = testsupport::ReadBackBuffer(device.get());
        ASSERT_EQ(image.width, 16u);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x) {
                // No blend is accepted: a pixel is either full green or the black of the clear.
                // The expected values leave the top byte at zero, although both colours were given
                // with 0xFF there.
                ASSERT_EQ(image.At(x, y), (x < 4 && y < 4) ? 0x00FF00u : 0u) << x << "," << y << " samples " << samples;
            }
        vb->Release();
    }
}

TEST(ThroughDevice, MemoryFigureIsTheTargetsExtraBytes) {
    // Colour 4 and depth 2 or 4 bytes per sample, plus 4 bytes of resolved colour when multisampled.
    struct Case {
        D3DFORMAT depth;
        D3DMULTISAMPLE_TYPE samples;
        UINT extraBytesPerPixel;
    };
    // The subtracted term is what the targets cost before the reset. For D24X8 at 4 samples that
    // gives 32 + 4 - 8 = 28 bytes a pixel, or 86016 bytes for 64 x 48.
    for (const Case& c : {Case{D3DFMT_D24X8, D3DMULTISAMPLE_4_SAMPLES, 4 * 8 + 4 - 8},
                          Case{D3DFMT_D16, D3DMULTISAMPLE_9_SAMPLES, 9 * 6 + 4 - 6},
                          Case{D3DFMT_D16, D3DMULTISAMPLE_16_SAMPLES, 16 * 6 + 4 - 6}}) {
        TestDevice device({.type = D3DDEVTYPE_REF, .width = 64, .height = 48, .samples = D3DMULTISAMPLE_NONE,
                           .depthFormat = c.depth});
        ASSERT_TRUE(device.ok());
        const UINT before = device->GetAvailableTextureMem();
        ASSERT_EQ(device.Reset(c.samples), D3D_OK);
        const UINT after = device->GetAvailableTextureMem();
        const UINT width = device.params().BackBufferWidth, height = device.params().BackBufferHeight;
        // Both figures are unsigned, so memory that grew instead of shrinking would wrap to a huge
        // difference and fail too.
        EXPECT_EQ(before - after, width * height * c.extraBytesPerPixel) << c.samples;
    }
}

TEST(ThroughDevice, PresentShowsTheResolvedPictureInTheWindow) {
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_9_SAMPLES}) {
        TestDevice device({.type = D3DDEVTYPE_REF, .width = 40, .height = 40, .samples = samples});
        ASSERT_TRUE(device.ok());
        // The window takes the picture one to one, so each band resolves straight into it.
        win32::WindowPixels direct;
        EXPECT_TRUE(win32::GetWindowPixels(device.window(), 40, 40, direct));
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(Vertex), 0, 0x44, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        // A slanted triangle: its edges give partly covered pixels to average.
        const Vertex triangle[3] = {{2.3f, 1.7f, 0.5f, 1, 0xFFFF8000}, {37.1f, 9.2f, 0.5f, 1, 0xFF00C0FF},
                                    {11.6f, 22.4f, 0.5f, 1, 0xFF40FF40}};
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, triangle, sizeof triangle);
        vb->Unlock();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        const D3DRECT rightHalf{20, 0, 40, 40};
        // Clears colour only. The depth of 1.0 from the full clear stays, so the triangle at 0.5
        // still draws over the white half.
        device->Clear(1, &rightHalf, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(0x44);
        device->SetStreamSource(0, vb, 0, sizeof(Vertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        device->EndScene();
        // Cleared after the last draw: whole bands whose picture is the clear colour itself.
        const D3DRECT bottom{0, 32, 40, 40};
        device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF3366CC, 1.0f, 0);
        // Taken before Present, because a swap effect may leave the back buffer undefined
        // afterwards.
        const auto image = testsupport::ReadBackBuffer(device.get());
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        SDL_Surface* surface = SDL_GetWindowSurface(win32::SdlWindowOf(device.window()));
        ASSERT_NE(surface, nullptr);
        std::vector<std::uint32_t> shown(40 * 40);
        // SDL's RGB888 uses 32 bits a pixel with red in bits 16 to 23, so the converted words
        // compare directly with the back buffer's once the top byte is masked off.
        ASSERT_EQ(SDL_ConvertPixels(40, 40, surface->format->format, surface->pixels, surface->pitch,
                                    SDL_PIXELFORMAT_RGB888, shown.data(), 40 * 4),
                  0);
        int differing = 0, partial = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::uint32_t expected = image.pixels[i] & 0xFFFFFF;
            differing += (shown[i] & 0xFFFFFF) != expected;
            // The three corners have different colours, so blended pixels inside the triangle
            // count here as well as averaged edges. That keeps the count above zero without
            // multisampling too.
            partial += expected != 0 && expected != 0xFFFFFF && expected != 0x3366CC && expected != 0xFF8000;
        }
        EXPECT_EQ(differing, 0) << "samples " << samples;
        EXPECT_GT(partial, 0);
        int bottomRows = 0;
        // Index 32 * 40 is the first pixel of row 32, and the 8 rows from there hold 320 pixels.
        for (std::size_t i = 32 * 40; i < shown.size(); ++i) bottomRows += (shown[i] & 0xFFFFFF) == 0x3366CC;
        EXPECT_EQ(bottomRows, 8 * 40) << "samples " << samples;
        vb->Release();
    }
}

}  // namespace
