// Frames drawn one after another without a reset between them (same sample
// count, same fog) look exactly as the same frame drawn on a device just
// opened: nothing the frame before set may leak into the next.
#include <gtest/gtest.h>

#include <string>

#include "judge/seam/render.h"

namespace {

using judge::FrameSettings;
using judge::TextureFilter;

// The base the cases vary: settings not named here keep their defaults, and the overlay is off
// unless a case turns it on.
FrameSettings Tube(TextureFilter filter, double phase) {
    FrameSettings settings;
    settings.tube = true;
    settings.filter = filter;
    settings.phase = phase;
    settings.overlay = false;
    return settings;
}

// `before` is drawn only on the reused device, to leave its state behind; `after` is drawn on both
// devices and compared.
struct Sequence {
    const char* name;
    FrameSettings before;
    FrameSettings after;
};

std::vector<Sequence> Sequences() {
    std::vector<Sequence> sequences;
    sequences.push_back({"point, then anisotropic a frame later", Tube(TextureFilter::Point, 0.0),
                         Tube(TextureFilter::Anisotropic, 100.0)});
    FrameSettings coloured = Tube(TextureFilter::Linear, 300.0);
    coloured.colouredMips = true;
    coloured.textureStage = 1;
    sequences.push_back({"coloured levels on stage 1, then the plain texture on stage 0", coloured,
                         Tube(TextureFilter::Linear, 400.0)});
    // Used twice, first as the frame before a tube and at the end as the frame after one, so the
    // switch is tried in both directions.
    FrameSettings fan = Tube(TextureFilter::Point, 500.0);
    fan.tube = false;
    sequences.push_back({"the fan, then the tube", fan, Tube(TextureFilter::Linear, 600.0)});
    // Both frames have phase 0, so the overlay is the only setting that differs.
    FrameSettings withOverlay = Tube(TextureFilter::Linear, 0.0);
    withOverlay.overlay = true;
    sequences.push_back({"with the overlay, then without", withOverlay, Tube(TextureFilter::Linear, 0.0)});
    FrameSettings noMipmaps = Tube(TextureFilter::Linear, 0.0);
    noMipmaps.mipmapping = false;
    sequences.push_back({"without mipmaps, then with", noMipmaps, Tube(TextureFilter::Linear, 700.0)});
    FrameSettings fog = Tube(TextureFilter::Linear, 0.0);
    fog.fog = true;
    sequences.push_back({"fog, then none", fog, Tube(TextureFilter::Linear, 800.0)});
    sequences.push_back({"the tube, then the fan", Tube(TextureFilter::Anisotropic, 900.0), fan});
    return sequences;
}

class FrameSequence : public testing::TestWithParam<judge::Device> {};

// The expected picture comes from the same kind of device, never from the other one, so
// differences between devices play no part.
TEST_P(FrameSequence, AFrameDrawnAfterAnotherLooksAsOnAFreshDevice) {
    for (const Sequence& sequence : Sequences()) {
        SCOPED_TRACE(sequence.name);
        std::string reason;
        auto fresh = judge::Renderer::Open(GetParam(), reason);
        ASSERT_TRUE(fresh) << reason;
        const judge::RenderedFrame expected = fresh->Render(sequence.after);
        // Closes the first renderer before the second opens, so the two never exist together.
        fresh.reset();
        auto reused = judge::Renderer::Open(GetParam(), reason);
        ASSERT_TRUE(reused) << reason;
        // The image is dropped, but the frame must have been drawn, or there would be no earlier
        // state to test against.
        ASSERT_EQ(reused->Render(sequence.before).status, judge::RenderStatus::Done);
        const judge::RenderedFrame after = reused->Render(sequence.after);
        // Both statuses are checked before the pixels, since two failed frames could otherwise
        // compare equal.
        ASSERT_EQ(expected.status, judge::RenderStatus::Done);
        ASSERT_EQ(after.status, judge::RenderStatus::Done);
        // Exact equality, with no tolerance: device and settings are the same, so one differing
        // pixel means state carried over.
        EXPECT_EQ(after.image.pixels, expected.image.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, FrameSequence, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             return std::string(judge::DeviceName(info.param));
                         });

}  // namespace
