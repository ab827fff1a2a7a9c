// The reference rasterizer behind the Direct3D 9 device, as the program uses it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"

namespace {

using testsupport::DeviceOptions;
using testsupport::TestDevice;

// Copied byte for byte into the vertex buffer, so order and size of the fields must suit the
// format given to SetFVF. Its 20 bytes are also the stream's stride.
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
        // Direct3D 9 puts pixel centres on integer coordinates, so edges at -0.5 and 3.5 run
        // exactly between pixels. Pixels 0 to 3 are covered whole and their neighbours not at all,
        // wherever the samples lie.
        const Vertex quad[6] = {{-0.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {3.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                                {-0.5f, 3.5f, 0.5f, 1, 0xFF00FF00}, {3.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
                                {3.5f, 3.5f, 0.5f, 1, 0xFF00FF00},  {-0.5f, 3.5f, 0.5f, 1, 0xFF00FF00}};
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof quad);
        vb->Unlock();
        // Depth is cleared to 1.0, behind the quad at 0.5, so the depth test lets it through.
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
                // A resolved pixel is pure green or black only if all its samples agree, so a
                // single wrong sample shows as a mixed colour.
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
        // What the reset adds for each pixel: the new targets less the single-sample ones they
        // replace.
        UINT extraBytesPerPixel;
    };
    // For D24X8 with 4 samples: 4 * (4 + 4) bytes, plus 4 resolved, less the 8 held before, gives
    // 28. The D16 cases give 54 + 4 - 6 = 52 and 96 + 4 - 6 = 94.
    for (const Case& c : {Case{D3DFMT_D24X8, D3DMULTISAMPLE_4_SAMPLES, 4 * 8 + 4 - 8},
                          Case{D3DFMT_D16, D3DMULTISAMPLE_9_SAMPLES, 9 * 6 + 4 - 6},
                          Case{D3DFMT_D16, D3DMULTISAMPLE_16_SAMPLES, 16 * 6 + 4 - 6}}) {
        TestDevice device({.type = D3DDEVTYPE_REF, .width = 64, .height = 48, .samples = D3DMULTISAMPLE_NONE,
                           .depthFormat = c.depth});
        ASSERT_TRUE(device.ok());
        // Read while the single-sample targets exist, which is why their size is subtracted in the
        // table.
        const UINT before = device->GetAvailableTextureMem();
        ASSERT_EQ(device.Reset(c.samples), D3D_OK);
        const UINT after = device->GetAvailableTextureMem();
        // Uses the size the device really has after the reset, not the one asked for.
        const UINT width = device.params().BackBufferWidth, height = device.params().BackBufferHeight;
        // The figures are unsigned: if memory grew instead, the difference would wrap to a huge
        // number and fail.
        EXPECT_EQ(before - after, width * height * c.extraBytesPerPixel) << c.samples;
    }
}

}  // namespace
