// Creating the adapter device on a window, what it reports of the GL
// implementation, and its back and depth buffers.
#include <SDL.h>

#include <string>

#include "d3d9/hal/gl_backend.h"
#include "hal_test_support.h"

namespace haltest {
namespace {

// Checks the adapter backend through the fixture's backend_: the limits it reports, which back and
// depth buffers it will make, and how it behaves without targets or without its window. Most tests
// run MakeTargets first, then ClearAll to put a known colour in the back buffer, and Read to see
// what survived. The sample counts a driver offers vary, so expectations are taken from
// SupportsSampleCount instead of a fixed list, except on llvmpipe. The last test uses no fixture,
// as it needs creation itself to fail.
class HalCreation : public HalTest {};

TEST_F(HalCreation, ReportsTheImplementationsLimits) {
    EXPECT_EQ(backend_->Type(), D3DDEVTYPE_HAL);
    EXPECT_GE(backend_->MaxAnisotropy(), 1u);
    EXPECT_LE(backend_->MaxAnisotropy(), 16u);
    EXPECT_GE(backend_->MaxTextureSize(), 2048u);
    // A 32-bit memory reading must still be able to go down as buffers are charged.
    EXPECT_GT(backend_->MemoryBudget(), 0u);
    EXPECT_LE(backend_->MemoryBudget(), 0xFFFFFFFFull);
}

TEST_F(HalCreation, TargetsExistExactlyForTheOfferedSampleCounts) {
    EXPECT_TRUE(backend_->SupportsSampleCount(D3DMULTISAMPLE_NONE));
    EXPECT_FALSE(backend_->SupportsSampleCount(D3DMULTISAMPLE_NONMASKABLE));
    // In Direct3D 9 NONE is 0 and NONMASKABLE is 1, so the true sample counts run from 2 to 16.
    for (DWORD samples = 2; samples <= 16; ++samples) {
        const auto type = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        const bool offered = backend_->SupportsSampleCount(type);
        for (D3DFORMAT depth : {D3DFMT_D16, D3DFMT_D24X8}) {
            EXPECT_EQ(SUCCEEDED(MakeTargets(type, depth)), offered) << samples << " samples";
        }
    }
    EXPECT_TRUE(SUCCEEDED(MakeTargets(D3DMULTISAMPLE_NONE)));
    EXPECT_FALSE(SUCCEEDED(MakeTargets(D3DMULTISAMPLE_NONMASKABLE)));
}

// Mesa's software rasterizer multisamples with four samples only; the
// program's fall-back relies on the other counts being refused.
TEST_F(HalCreation, LlvmpipeOffersFourSamplesOnly) {
    if (!RendererIsLlvmpipe()) GTEST_SKIP() << "not llvmpipe";
    for (DWORD samples = 2; samples <= 16; ++samples) {
        EXPECT_EQ(backend_->SupportsSampleCount(static_cast<D3DMULTISAMPLE_TYPE>(samples)), samples == 4) << samples;
    }
}

TEST_F(HalCreation, TargetBytesCountColourDepthAndResolveBuffer) {
    struct Case {
        D3DMULTISAMPLE_TYPE samples;
        D3DFORMAT depth;
        std::uint64_t bytesPerPixel;
    };
    const std::uint64_t pixels = std::uint64_t{kWidth} * kHeight;
    // With samples, colour and depth are stored per sample and one 4-byte resolve pixel is added:
    // four samples with D24X8 give 4 * (4 + 4) + 4 = 36 bytes per pixel. Without samples there is
    // no resolve buffer, so the same depth format gives 8.
    for (const Case& c : {Case{D3DMULTISAMPLE_NONE, D3DFMT_D16, 4 + 2}, Case{D3DMULTISAMPLE_NONE, D3DFMT_D24X8, 4 + 4},
                          Case{D3DMULTISAMPLE_4_SAMPLES, D3DFMT_D16, 4 * (4 + 2) + 4},
                          Case{D3DMULTISAMPLE_4_SAMPLES, D3DFMT_D24X8, 4 * (4 + 4) + 4}}) {
        if (!backend_->SupportsSampleCount(c.samples)) continue;
        ASSERT_EQ(MakeTargets(c.samples, c.depth), D3D_OK);
        EXPECT_EQ(backend_->TargetBytes(), pixels * c.bytesPerPixel) << c.samples << " samples, depth " << c.depth;
    }
}

TEST_F(HalCreation, RefusedTargetsLeaveTheOldOnesInPlace) {
    ASSERT_EQ(MakeTargets(), D3D_OK);
    // A colour other than black, because fresh targets start black and a silent replacement would
    // otherwise go unnoticed.
    ClearAll(0xFF336699);
    const std::uint64_t bytes = backend_->TargetBytes();

    EXPECT_FALSE(SUCCEEDED(MakeTargets(D3DMULTISAMPLE_NONMASKABLE)));
    EXPECT_FALSE(SUCCEEDED(MakeTargets(D3DMULTISAMPLE_NONE, D3DFMT_UNKNOWN)));
    // Three samples is refused only where the driver does not offer it; elsewhere the call would
    // succeed and replace the targets.
    if (!backend_->SupportsSampleCount(D3DMULTISAMPLE_3_SAMPLES)) {
        EXPECT_FALSE(SUCCEEDED(MakeTargets(D3DMULTISAMPLE_3_SAMPLES)));
    }

    EXPECT_EQ(backend_->TargetBytes(), bytes);
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 0, 0), 0x336699u);
    EXPECT_EQ(Pixel(pixels, kWidth - 1, kHeight - 1), 0x336699u);
}

TEST_F(HalCreation, NewTargetsStartBlack) {
    ASSERT_EQ(MakeTargets(), D3D_OK);
    // White first, so that old contents carried into the new targets would show.
    ClearAll(0xFFFFFFFF);
    ASSERT_EQ(MakeTargets(), D3D_OK);
    EXPECT_EQ(Pixel(Read(), 5, 5), 0x000000u);
}

TEST_F(HalCreation, PresentShowsTheFrameAndNeedsTargets) {
    // Must come before MakeTargets, while there is nothing to present.
    EXPECT_FALSE(SUCCEEDED(backend_->Present(nullptr)));
    ASSERT_EQ(MakeTargets(), D3D_OK);
    ClearAll(0xFF00FF00);
    EXPECT_EQ(backend_->Present(nullptr), D3D_OK);
    // Presenting leaves the back buffer as it was.
    EXPECT_EQ(Pixel(Read(), 3, 3), 0x00FF00u);
}

TEST_F(HalCreation, OutlivingItsWindowIsHarmless) {
    ASSERT_EQ(MakeTargets(), D3D_OK);
    SDL_DestroyWindow(window_);
    // The pointer dangles once the window is destroyed, so it is cleared before anything can use
    // it again.
    window_ = nullptr;
    ClearAll(0xFFFFFFFF);
    std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight, 0xDEADBEEF);
    backend_->ReadBackBuffer(pixels.data(), kWidth);
    EXPECT_FALSE(SUCCEEDED(backend_->Present(nullptr)));
    // Destroyed here, so that the backend's own cleanup also runs with the window gone.
    backend_.reset();
}

TEST(HalCreationWithoutGl, FailsWithoutAGlWindow) {
    if (!VideoAvailable()) GTEST_SKIP() << "no display";
    EXPECT_EQ(d3d9::hal::CreateGlBackend(nullptr), nullptr);
    // Made without SDL_WINDOW_OPENGL, so it is a valid window that still cannot carry a GL
    // context.
    SDL_Window* plain = SDL_CreateWindow("no gl", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(d3d9::hal::CreateGlBackend(plain), nullptr);
    SDL_DestroyWindow(plain);
}

}  // namespace
}  // namespace haltest
