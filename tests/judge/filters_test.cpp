// A magnified plane facing the viewer on both devices, where every filter
// must give the ideal's texels.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "judge/measure/filters.h"
#include "judge/measure/ideal_frame.h"
#include "judge/seam/render.h"

namespace {

using judge::FloatImage;
using judge::Image;
using judge::PixelParts;

// A 16 x 16 texture of 4 x 4 blocks, each one colour, with its box-filtered levels.
std::vector<Image> BlockTextureLevels() {
    // Block numbers run from 0 to 15, so red spans 10 to 235 and blue 255 down to 60, both within
    // a byte. Green wraps instead: block 3 gives 291 % 256 = 35.
    std::vector<Image> levels;
    Image level(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int block = (y / 4) * 4 + x / 4;
            level.At(x, y) = judge::Rgb(block * 15 + 10, (block * 97) % 256, 255 - block * 13);
        }
    }
    levels.push_back(level);
    // Halves 16 to 8, 4, 2 and 1, five levels in all. Down to 4 x 4 each texel still holds one
    // block's colour; the last two levels mix blocks.
    while (levels.back().width > 1) {
        const Image& above = levels.back();
        Image next(above.width / 2, above.height / 2);
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                int sums[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const std::uint32_t p = above.At(2 * x + k % 2, 2 * y + k / 2);
                    sums[0] += judge::RedOf(p);
                    sums[1] += judge::GreenOf(p);
                    sums[2] += judge::BlueOf(p);
                }
                next.At(x, y) = judge::Rgb(sums[0] / 4, sums[1] / 4, sums[2] / 4);
            }
        }
        // This may move the vector's storage and leave `above` dangling, so it comes after the
        // last read through it.
        levels.push_back(next);
    }
    return levels;
}

// The texture 8 times magnified on pixels 100 to 227 both ways, facing the viewer.
judge::PlaneScene MagnifiedBlockPlane() {
    judge::PlaneScene scene;
    // Pixel centres lie on integers, so pixel 100 starts at 99.5 and pixel 227 ends at 227.5: 128
    // pixels for 16 texels.
    const double low = 99.5;
    const double high = 227.5;
    scene.corners = {judge::PlaneCorner{low, low, 0.5, 1.0, 0.0, 0.0}, judge::PlaneCorner{high, low, 0.5, 1.0, 1.0, 0.0},
                     judge::PlaneCorner{low, high, 0.5, 1.0, 0.0, 1.0}, judge::PlaneCorner{high, high, 0.5, 1.0, 1.0, 1.0}};
    scene.levels = BlockTextureLevels();
    return scene;
}

// Pixels whose filter footprint (a texel each way and the pixel square) lies
// inside one block.
PixelParts InsideBlocks(int width, int height) {
    PixelParts parts(static_cast<std::size_t>(width * height), judge::kLeftOut);
    const auto inside = [](int pixel) {
        // The texture coordinate at the pixel's centre, in texels: pixel 100 gives 0.5 / 8 =
        // 0.0625.
        const double texel = (pixel - 99.5) / 8.0;
        const double inBlock = std::fmod(texel, 4.0);
        // Linear filtering reaches half a texel and the pixel square a sixteenth more, so 0.75
        // clears the block's border. In the first block this keeps pixels 106 (0.8125) to 125
        // (3.1875). The bound of 16 is needed because fmod wraps: pixel 234, beyond the plane,
        // would otherwise pass.
        return texel > 0 && texel < 16 && inBlock >= 0.75 && inBlock <= 3.25;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside(x) && inside(y)) parts[static_cast<std::size_t>(y * width + x)] = 0;
        }
    }
    return parts;
}

class PlaneFacingTheViewer : public testing::TestWithParam<judge::Device> {};

// One ideal serves every filter: within a block all texels are equal, so point, linear and
// anisotropic sampling must agree there.
TEST_P(PlaneFacingTheViewer, EveryFilterGivesTheIdealsTexels) {
    const judge::PlaneScene scene = MagnifiedBlockPlane();
    std::string reason;
    FloatImage ideal;
    {
        auto reference = judge::Renderer::Open(judge::Device::Ref, reason);
        ASSERT_TRUE(reference) << reason;
        ideal = judge::AverageOverPixelSquares(
            [&](const judge::SubpixelOffset& offset) { return reference->RenderPlane(scene, judge::TextureFilter::Linear, false, offset.x, offset.y); },
            8);
        ASSERT_FALSE(ideal.Empty());
    }
    auto renderer = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(renderer) << reason;
    const PixelParts parts = InsideBlocks(ideal.width, ideal.height);
    for (const judge::TextureFilter filter : judge::kTextureFilters) {
        for (const bool mipmapping : {false, true}) {
            SCOPED_TRACE(testing::Message() << judge::FilterName(filter) << (mipmapping ? ", mipmapping" : ""));
            const Image frame = renderer->RenderPlane(scene, filter, mipmapping);
            ASSERT_FALSE(frame.Empty());
            const auto figures = judge::MeasureFilter(frame, ideal, parts);
            // 20 pixels per block and 4 blocks each way make 80 x 80 = 6400, so a mask gone nearly
            // empty cannot pass.
            EXPECT_GT(figures.pixels[0], 5000);
            EXPECT_LT(figures.meanAbsolute.all, 0.01);
            EXPECT_LT(figures.rms.all, 0.1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PlaneFacingTheViewer, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             return std::string(judge::DeviceName(info.param));
                         });

}  // namespace
