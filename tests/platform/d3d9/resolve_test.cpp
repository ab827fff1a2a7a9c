// A multisampled back buffer read back as the program reads it (resolved by
// StretchRect into a render target that is not multisampled, then copied with
// GetRenderTargetData): a pixel that an edge splits reads as the average of
// its samples.
#include <gtest/gtest.h>

#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"
#include "tests/support/white_band.h"

namespace {

using testsupport::TestDevice;

// The band of white_band.h, read back resolved.
testsupport::Image DrawBand(D3DMULTISAMPLE_TYPE samples) {
    TestDevice device({.width = 12, .height = 6, .samples = samples});
    EXPECT_TRUE(device.ok());
    if (!device.ok()) return {};
    EXPECT_TRUE(testsupport::DrawWhiteBand(device.get()));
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
