// The ideal frame's cache on small cases, then the tube's ideal on the
// reference device settling as the sample grid gets finer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "judge/runs/ideal_cache.h"
#include "judge/measure/ideal_frame.h"
#include "judge/seam/render.h"
#include "judge/runs/tube_ideal.h"
#include "judge/measure/tube_view.h"

namespace {

using judge::FloatImage;
using judge::Image;

// Every test gets a path carrying the process number, so test processes running side by side do
// not share files. Nothing here creates the folder: the tests rely on WriteIdeal to make missing
// parents. TearDown also runs after a failed ASSERT, so the next test starts without the folder.
class IdealCacheFile : public testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("serrivue-judge-cache-test-" + std::to_string(::getpid()));
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(IdealCacheFile, WrittenFrameReadsBackExactlyAndLeavesNoTemporaryFile) {
    FloatImage image(3, 2);
    // Small multiples of 1.25 are exact in a float, so the comparison below can ask for equality;
    // distinct values would also show channels stored out of order.
    for (std::size_t i = 0; i < image.channels.size(); ++i) image.channels[i] = static_cast<float>(i) * 1.25f;
    const std::string path = judge::IdealCachePath(folder.string() + "/nested", "0123abcd", 0.5, 8);
    ASSERT_TRUE(judge::WriteIdeal(path, image));
    const auto read = judge::ReadIdeal(path).image;
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->channels, image.channels);
    // A temporary file left beside the frame would make this count 2.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "nested")) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(IdealCacheFile, KeyedByBuildPhaseAndGrid) {
    const std::string base = judge::IdealCachePath("/c", "b1", 0.0, 8);
    EXPECT_NE(base, judge::IdealCachePath("/c", "b2", 0.0, 8));
    // A phase of 1e-9 would share a path with 0.0 if the key rounded the phase to a few decimals.
    EXPECT_NE(base, judge::IdealCachePath("/c", "b1", 1e-9, 8));
    EXPECT_NE(base, judge::IdealCachePath("/c", "b1", 0.0, 16));
}

TEST_F(IdealCacheFile, CutShortOrLengthenedFileIsNotAFrame) {
    FloatImage image(4, 4);
    const std::string path = (folder / "ideal.f32").string();
    ASSERT_TRUE(judge::WriteIdeal(path, image));
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1);
    EXPECT_FALSE(judge::ReadIdeal(path).image.has_value());
    // Growing the cut file pads it with zero bytes to four more than it was written with, so a
    // reader that checks only for too little data would accept it.
    std::filesystem::resize_file(path, size + 4);
    EXPECT_FALSE(judge::ReadIdeal(path).image.has_value());
    // Opening the stream this way empties the file first, so only this text remains.
    std::ofstream(path, std::ios::binary) << "not an ideal frame at all, but long enough to have a header";
    EXPECT_FALSE(judge::ReadIdeal(path).image.has_value());
}

// Mean and 99th-percentile change of the channels over the tube's inner pixels.
struct Change {
    double mean = 0.0;
    double percentile99 = 0.0;
};

// Both images must have the same size, and `tube` holds one flag per pixel, row by row. The three
// channels count as separate values, so 100 marked pixels give 300 changes.
Change ChangeOnTube(const FloatImage& a, const FloatImage& b, const std::vector<bool>& tube) {
    Change change;
    std::vector<double> changes;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!tube[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)]) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                changes.push_back(std::abs(static_cast<double>(a.At(x, y)[c]) - b.At(x, y)[c]));
                change.mean += changes.back();
            }
        }
    }
    // Without values the division below would be by zero and `rank` would point at the end; the
    // zeros are returned instead.
    if (changes.empty()) return change;
    change.mean /= static_cast<double>(changes.size());
    // The index stays below the size for any non-empty list: 300 values give 297, a single value
    // gives 0.
    const auto rank = changes.begin() + static_cast<std::ptrdiff_t>(changes.size() * 99 / 100);
    // A full sort is not needed: this puts the right value at `rank` and leaves the rest in no
    // particular order.
    std::nth_element(changes.begin(), rank, changes.end());
    change.percentile99 = *rank;
    return change;
}

TEST(TubeIdeal, DoublingTheSamplesPerAxisChangesItLittle) {
    std::string reason;
    auto reference = judge::Renderer::Open(judge::Device::Ref, reason);
    ASSERT_TRUE(reference) << reason;
    // The first argument matches the one given to ViewTube below, so the mask fits the frames;
    // only the offset varies between draws.
    const auto draw = [&](const judge::SubpixelOffset& offset) {
        return reference->RenderTubeLevelZero(0.0, offset.x, offset.y);
    };
    const FloatImage eight = judge::AverageOverPixelSquares(draw, 8);
    const FloatImage sixteen = judge::AverageOverPixelSquares(draw, 16);
    ASSERT_FALSE(eight.Empty());
    ASSERT_FALSE(sixteen.Empty());
    const judge::TubeView view = reference->ViewTube(0.0);
    const std::vector<bool> tube =
        judge::InteriorPixels(judge::TraceSurface(view), view.width, view.height);
    // An empty mask would give a change of zero and pass both limits below without comparing
    // anything.
    ASSERT_GT(std::count(tube.begin(), tube.end(), true), 100000);
    const Change change = ChangeOnTube(eight, sixteen, tube);
    std::printf("8 x 8 to 16 x 16 samples: mean change %.3f, 99th percentile %.2f of 255\n", change.mean,
                change.percentile99);
    // A quarter of one stored step on average, and 99 in 100 values within two
    // steps. The rest lie in the far end's few pixels where hundreds of texels
    // share a pixel: 64 samples cannot settle those, nor can 256.
    EXPECT_LT(change.mean, 0.25);
    EXPECT_LT(change.percentile99, 2.0);
}

TEST(TubeIdeal, SecondRequestComesFromTheCacheWithoutADevice) {
    const auto folder = std::filesystem::temp_directory_path() / ("serrivue-judge-ideal-" + std::to_string(::getpid()));
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    // The renderer is owned here, and the callback hands out only a bare pointer, so it must stay
    // alive until the first request has returned.
    std::unique_ptr<judge::Renderer> reference;
    int opened = 0;
    const judge::OpenReference open = [&](std::string& why) {
        ++opened;
        reference = judge::Renderer::Open(judge::Device::Ref, why);
        return reference.get();
    };
    const auto first = judge::TubeIdeal(open, 0.25, 2);
    ASSERT_FALSE(first.image.Empty()) << first.reason;
    EXPECT_FALSE(first.fromCache);
    // With the renderer gone, the second request can be met only from the cache or by calling
    // `open` again, which would raise `opened` to 2.
    reference.reset();
    const auto second = judge::TubeIdeal(open, 0.25, 2);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(second.image.channels, first.image.channels);
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(folder);
}

}  // namespace
