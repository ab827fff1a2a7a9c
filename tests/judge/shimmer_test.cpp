// The tube over consecutive frames on both devices: a still animation has no
// temporal error and no flicker, frames taken as their own ideals measure
// zero while the tube turns, and point sampling sparkles more than trilinear
// filtering. Then the ideals of a list of phases and the cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "judge/measure/float_image.h"
#include "judge/runs/shimmer_series.h"
#include "judge/runs/tube_phase_parts.h"
#include "judge/seam/render.h"

namespace {

using judge::FilterSetting;
using judge::FloatImage;
using judge::Image;
using judge::TextureFilter;

// Adds the counts of three parts by index, so the sum is complete only while kParts is 3.
std::int64_t Total(const std::array<std::int64_t, judge::kParts>& counts) {
    return counts[0] + counts[1] + counts[2];
}

// Runs each test once per device. Measure returns a value, so it cannot use the fatal ASSERT
// macros; it records a failure and returns an empty list instead, and the caller's own checks must
// allow for that.
class ShimmerOnDevice : public testing::TestWithParam<judge::Device> {
protected:
    // Ideals first, the device to be measured after, as the judge does.
    std::vector<judge::ShimmerRow> Measure(const std::vector<double>& phases,
                                           const std::vector<FilterSetting>& settings) {
        std::string reason;
        const std::vector<FloatImage> ideals = judge::TubeIdealsAt(phases, nullptr, reason);
        EXPECT_EQ(ideals.size(), phases.size()) << reason;
        if (ideals.size() != phases.size()) return {};
        auto renderer = judge::Renderer::Open(GetParam(), reason);
        EXPECT_TRUE(renderer) << reason;
        if (!renderer) return {};
        auto rows = judge::MeasureShimmerSeries(*renderer, phases, ideals, settings, nullptr, reason);
        EXPECT_EQ(rows.size(), settings.size()) << reason;
        return rows;
    }
};

TEST_P(ShimmerOnDevice, StillAnimationHasNoTemporalErrorNorFlicker) {
    // At speed 0 every frame has the same phase.
    const std::vector<double> phases = judge::AnimationPhases(3, 0.0);
    for (const judge::ShimmerRow& row : Measure(phases, judge::AllFilterSettings())) {
        SCOPED_TRACE(testing::Message() << judge::FilterName(row.filter) << (row.mipmapping ? ", mipmapping" : ""));
        ASSERT_EQ(row.frames.size(), 3u);
        EXPECT_EQ(row.frames[1].pixels, row.frames[0].pixels);
        EXPECT_EQ(row.frames[2].pixels, row.frames[0].pixels);
        // Three frames make two steps between neighbours and one triple. Demanding over 200000
        // counted pixels for each keeps the zeros below from passing merely because nothing was
        // measured.
        EXPECT_GT(Total(row.figures.steps), 2 * 200000);
        EXPECT_GT(Total(row.figures.triples), 200000);
        EXPECT_EQ(row.figures.temporalError.all, 0.0);
        EXPECT_EQ(row.figures.flicker.all, 0.0);
        EXPECT_EQ(row.figures.frameSecondDifference.all, 0.0);
    }
}

// The device's own frames serve as ideals, so the matching setting must measure exactly zero
// although the picture moves, and a different setting must not.
TEST_P(ShimmerOnDevice, TurningTubeMeasuresZeroOnlyAgainstItsOwnFrames) {
    const std::vector<double> phases = judge::AnimationPhases(3, 100.0);
    std::string reason;
    auto renderer = judge::Renderer::Open(GetParam(), reason);
    ASSERT_TRUE(renderer) << reason;
    // The point-sampled frames, drawn as the viewer draws them, as the ideals.
    std::vector<FloatImage> ideals;
    std::vector<Image> drawn;
    for (const double phase : phases) {
        // These settings have to match the {Point, false} setting measured below, with the overlay
        // off; otherwise the ideals would differ from the measured frames and the exact zeros
        // would fail. The comparison of the third frame's pixels confirms the match.
        judge::FrameSettings settings;
        settings.filter = TextureFilter::Point;
        settings.mipmapping = false;
        settings.overlay = false;
        settings.phase = phase;
        const judge::RenderedFrame frame = renderer->Render(settings);
        ASSERT_EQ(frame.status, judge::RenderStatus::Done);
        ideals.push_back(judge::ToFloat(frame.image));
        drawn.push_back(frame.image);
    }
    EXPECT_NE(drawn[1].pixels, drawn[0].pixels) << "the tube should turn between frames";
    const auto rows = judge::MeasureShimmerSeries(
        *renderer, phases, ideals, {{TextureFilter::Point, false}, {TextureFilter::Linear, true}}, nullptr, reason);
    ASSERT_EQ(rows.size(), 2u) << reason;
    EXPECT_EQ(rows[0].frames[2].pixels, drawn[2].pixels);
    EXPECT_GT(Total(rows[0].figures.steps), 2 * 200000);
    EXPECT_EQ(rows[0].figures.temporalError.all, 0.0);
    EXPECT_EQ(rows[0].figures.flicker.all, 0.0);
    // This figure looks at the frames alone, without the ideals, so it stays above zero for a
    // turning tube even where the temporal error and flicker are zero.
    EXPECT_GT(rows[0].figures.frameSecondDifference.all, 0.0);
    EXPECT_GT(rows[1].figures.temporalError.all, 0.0);

    // Handed on instead of kept: the same frames, setting by setting, and the same figures.
    std::vector<std::pair<FilterSetting, std::vector<Image>>> seen;
    const auto handedOn = judge::MeasureShimmerSeries(
        *renderer, phases, ideals, {{TextureFilter::Point, false}, {TextureFilter::Linear, true}}, nullptr, reason,
        [&](const FilterSetting& setting, std::size_t frame, const Image& image) {
            // Frame 0 opens a new entry and later frames go to the last one. This relies on the
            // calls coming setting by setting, each beginning at frame 0; frames of two settings
            // mixed together would land in the wrong entry.
            if (frame == 0) seen.emplace_back(setting, std::vector<Image>());
            seen.back().second.push_back(image);
        });
    ASSERT_EQ(handedOn.size(), 2u) << reason;
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // When a callback takes the images, the rows keep only their figures, so the frames have
        // to be compared through what the callback collected.
        EXPECT_TRUE(handedOn[i].frames.empty());
        EXPECT_EQ(seen[i].first, (FilterSetting{rows[i].filter, rows[i].mipmapping}));
        ASSERT_EQ(seen[i].second.size(), 3u);
        for (std::size_t t = 0; t < 3; ++t) EXPECT_EQ(seen[i].second[t].pixels, rows[i].frames[t].pixels);
        EXPECT_EQ(handedOn[i].figures.temporalError.all, rows[i].figures.temporalError.all);
    }
}

TEST_P(ShimmerOnDevice, PointSamplingSparklesWhereTrilinearFilteringDoesNot) {
    const auto rows = Measure(judge::AnimationPhases(3, 100.0),
                              {{TextureFilter::Point, false}, {TextureFilter::Linear, true}});
    ASSERT_EQ(rows.size(), 2u);
    const judge::ShimmerFigures& point = rows[0].figures;
    const judge::ShimmerFigures& trilinear = rows[1].figures;
    // Nearest texels without mipmaps jump from texel to texel where many
    // share a pixel; the ideal, an average over the pixel, moves smoothly.
    EXPECT_GT(point.flicker.all, 0.0);
    // Point sampling must flicker more in the third part than in the first, so the overall figure
    // is not just evenly spread noise.
    EXPECT_GT(point.flicker.parts[2], point.flicker.parts[0]);
    EXPECT_LT(trilinear.flicker.all, point.flicker.all);
    EXPECT_LT(trilinear.temporalError.all, point.temporalError.all);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShimmerOnDevice, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             // The device name becomes part of the test's name, where GoogleTest
                             // needs it to be unique and made of letters and digits.
                             return std::string(judge::DeviceName(info.param));
                         });

TEST(AnimationPhases, StepBySpeedWithinThePeriod) {
    EXPECT_EQ(judge::AnimationPhases(3, 100.0), (std::vector<double>{0.0, 100.0, 200.0}));
    // Phases wrap at the period: the steps are 0, half a period and a whole period, and the last
    // comes back as 0. Asking for no frames gives an empty list.
    EXPECT_EQ(judge::AnimationPhases(3, judge::kAnimationPeriod / 2), (std::vector<double>{0.0, judge::kAnimationPeriod / 2, 0.0}));
    EXPECT_TRUE(judge::AnimationPhases(0, 100.0).empty());
}

TEST(TubeIdealsAt, OpensTheReferenceOnceAndNotAtAllWhenEveryPhaseIsCached) {
    // The process id gives each test process a cache folder of its own, so ideals left by another
    // run cannot spoil the count of openings.
    const auto folder = std::filesystem::temp_directory_path() / ("serrivue-judge-ideals-" + std::to_string(::getpid()));
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    std::unique_ptr<judge::Renderer> reference;
    int opened = 0;
    // Counts how often a reference is asked for. The renderer stays owned by the test, and the
    // callee gets a plain pointer that is valid until reference is reset.
    const judge::OpenReference open = [&](std::string& why) {
        ++opened;
        reference = judge::Renderer::Open(judge::Device::Ref, why);
        return reference.get();
    };
    // The third phase draws what the first draws.
    const std::vector<double> phases{50.0, 150.0, 50.0 + judge::kAnimationPeriod};
    std::vector<std::string> lines;
    const judge::Progress progress = [&](const std::string& line) { lines.push_back(line); };
    std::string reason;
    const auto first = judge::TubeIdealsAt(open, phases, progress, reason, 2);
    ASSERT_EQ(first.size(), 3u) << reason;
    EXPECT_EQ(opened, 1);
    // Progress has one line per phase asked for, the repeated third phase included, though its
    // ideal equals the first.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(first[2].channels, first[0].channels);
    EXPECT_NE(first[1].channels, first[0].channels);
    // With the renderer gone, the second call can only be served from the cache or by calling open
    // again, and the count staying at 1 shows that it was the cache.
    reference.reset();
    const auto second = judge::TubeIdealsAt(open, phases, nullptr, reason, 2);
    ASSERT_EQ(second.size(), 3u) << reason;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(second[1].channels, first[1].channels);
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(folder);
}

TEST(TubeIdealsAt, ReferenceThatCannotOpenGivesNoIdealsAndSaysWhy) {
    ::setenv("XDG_CACHE_HOME", "/nonexistent-serrivue-judge-test", 1);
    std::string reason;
    // The cache home is set to a path that should not exist, so no stored ideal can stand in for
    // the reference. The opener's own words must then reach the caller unchanged, with an empty
    // list and not a partial one.
    const auto ideals = judge::TubeIdealsAt(
        [](std::string& why) -> judge::Renderer* {
            why = "no reference device here";
            return nullptr;
        },
        {0.0, 100.0}, nullptr, reason, 2);
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_TRUE(ideals.empty());
    EXPECT_EQ(reason, "no reference device here");
}

TEST(TubePhaseParts, FoundOnceForTheSameViewsAgainForOthersAndReadBackWithoutTheSkippedRows) {
    std::string reason;
    auto renderer = judge::Renderer::Open(judge::Device::Ref, reason);
    ASSERT_TRUE(renderer) << reason;
    const int width = renderer->Width();
    const int height = renderer->Height();
    const std::vector<double> phases = judge::AnimationPhases(3, 100.0);
    std::vector<judge::TubeView> views;
    ASSERT_TRUE(judge::TubePhaseParts::ViewsAt(*renderer, phases, width, height, views, reason)) << reason;
    ASSERT_EQ(views.size(), 3u);

    judge::TubePhaseParts parts;
    parts.Find(views);
    ASSERT_TRUE(parts.Wait(reason)) << reason;
    EXPECT_EQ(parts.Finds(), 1);
    // One flag per row of the frame; rows 200 to 259 are marked, so the frame must be at least 260
    // rows high.
    std::vector<bool> skipRows(static_cast<std::size_t>(height), false);
    for (int y = 200; y < 260; ++y) skipRows[static_cast<std::size_t>(y)] = true;
    for (std::size_t t = 0; t < views.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "phase " << phases[t]);
        // The expected parts are traced directly from the view, so the stored result is checked
        // against a separate computation and not against itself.
        const judge::PixelParts expected =
            judge::TubeParts(judge::TraceSurface(views[t]), width, height, skipRows);
        EXPECT_EQ(parts.At(t, skipRows), expected);
        // An empty list skips no rows. The result must differ, or the marked rows would have held
        // no part of the tube and the check above would prove nothing about skipping.
        EXPECT_NE(parts.At(t, {}), expected);
    }
    // An index past the last view gives an empty result, not an error.
    EXPECT_TRUE(parts.At(views.size(), {}).empty());

    // The same views again, as the second device of a report gives them: nothing found anew.
    parts.Find(views);
    ASSERT_TRUE(parts.Wait(reason)) << reason;
    EXPECT_EQ(parts.Finds(), 1);

    std::vector<judge::TubeView> others;
    ASSERT_TRUE(judge::TubePhaseParts::ViewsAt(*renderer, {phases[1], phases[2]}, width, height, others, reason));
    parts.Find(others);
    ASSERT_TRUE(parts.Wait(reason)) << reason;
    EXPECT_EQ(parts.Finds(), 2);
    // New views replace the old ones: index 0 now stands for the former second phase, and index 2,
    // valid before, is out of range because only two views were given.
    EXPECT_EQ(parts.At(0, {}), judge::TubeParts(judge::TraceSurface(others[0]), width, height, {}));
    EXPECT_TRUE(parts.At(2, {}).empty());

    // One column more than the renderer's own width must be turned down, with the reason filled
    // in.
    EXPECT_FALSE(judge::TubePhaseParts::ViewsAt(*renderer, phases, width + 1, height, views, reason));
    EXPECT_EQ(reason, "the frame and the ideal differ in size");
}

}  // namespace
