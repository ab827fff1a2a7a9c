// A multisampled back buffer read back as the program reads it (resolved by
// StretchRect into a render target that is not multisampled, then copied with
// GetRenderTargetData): a pixel that an edge splits reads as the average of
// its samples.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"

namespace {

using testsupport::TestDevice;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// A white band over columns x < 5.0 of a black target, as two triangles of
// pre-transformed vertices. Pixel 5 spans 4.5 to 5.5, so the edge halves it.
testsupport::Image DrawBand(D3DMULTISAMPLE_TYPE samples) {
    TestDevice device({.width = 12, .height = 6, .samples = samples});
    EXPECT_TRUE(device.ok());
    if (!device.ok()) return {};
    const ScreenVertex band[6] = {
        {-1, -1, 0.5f, 1, 0xFFFFFFFF}, {5, -1, 0.5f, 1, 0xFFFFFFFF}, {-1, 7, 0.5f, 1, 0xFFFFFFFF},
        {5, -1, 0.5f, 1, 0xFFFFFFFF},  {5, 7, 0.5f, 1, 0xFFFFFFFF},  {-1, 7, 0.5f, 1, 0xFFFFFFFF},
    };
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(sizeof band, 0, 0x44, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, band, sizeof band);
    buffer->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device->SetFVF(0x44);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    device->EndScene();
    buffer->Release();
    return testsupport::ReadBackBuffer(device.get());
}

TEST(ResolveTest, WithoutSamplesTheEdgePixelBelongsToOneSide) {
    testsupport::Image image = DrawBand(D3DMULTISAMPLE_NONE);
    ASSERT_EQ(image.width, 12u);
    for (UINT y = 0; y < 6; ++y) {
        EXPECT_EQ(image.At(4, y), 0xFFFFFFu);
        EXPECT_EQ(image.At(5, y), 0x000000u);  // its centre lies on the band's right edge
    }
}

// Four samples: two of pixel 5's (x offsets 0.375 and 0.125) lie left of the edge.
TEST(ResolveTest, FourSamplesGiveTheEdgePixelHalfTheColour) {
    testsupport::Image image = DrawBand(D3DMULTISAMPLE_4_SAMPLES);
    ASSERT_EQ(image.width, 12u);
    for (UINT y = 0; y < 6; ++y) {
        EXPECT_EQ(image.At(4, y), 0xFFFFFFu);
        const std::uint32_t edge = image.At(5, y);
        EXPECT_EQ(edge & 0xFF, (edge >> 8) & 0xFF);
        EXPECT_NEAR(static_cast<int>(edge & 0xFF), 128, 1) << "row " << y;
        EXPECT_EQ(image.At(6, y), 0x000000u);
    }
}

}  // namespace
