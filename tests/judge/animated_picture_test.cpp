// The animated crops play back as written: every pixel of every frame, in
// order, each for its time, looping; bad frame lists give no file.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <vector>

#include "judge/output/animated_picture.h"

namespace judge {
namespace {

struct Played {
    std::vector<Image> frames;
    std::vector<int> timestamps;
    unsigned loopCount = 99;
};

Played PlayBack(const std::vector<std::uint8_t>& bytes) {
    Played played;
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return played;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return played;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    played.loopCount = info.loop_count;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) break;
        Image frame(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * frame.width + x) * 4;
                frame.At(x, y) = Rgb(p[0], p[1], p[2]);
                EXPECT_EQ(p[3], 255) << "the crops are opaque";
            }
        }
        played.frames.push_back(frame);
        played.timestamps.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return played;
}

// A noisy picture (so that a lossy or a frame-merging encoder would show)
// that changes from frame to frame, with one frame repeated.
std::vector<Image> MovingFrames() {
    std::vector<Image> frames;
    std::uint32_t state = 12345;
    for (int f = 0; f < 5; ++f) {
        Image frame(37, 21);
        for (std::uint32_t& pixel : frame.pixels) {
            state = state * 1664525u + 1013904223u;
            pixel = state >> 8;
        }
        frame.At(f, f) = Rgb(255, 0, f * 40);
        frames.push_back(frame);
    }
    frames.push_back(frames[4]);
    return frames;
}

TEST(AnimatedWebp, EveryFramePlaysBackPixelForPixelInOrderAndLoops) {
    const std::vector<Image> frames = MovingFrames();
    const std::vector<std::uint8_t> bytes = EncodeAnimatedWebp(frames, 125);
    ASSERT_FALSE(bytes.empty());
    const Played played = PlayBack(bytes);
    EXPECT_EQ(played.loopCount, 0u) << "0 loops for ever";
    // The encoder may merge a repeated frame into one shown twice as long, so
    // the check is on what shows in each frame's time slot.
    ASSERT_FALSE(played.frames.empty());
    EXPECT_EQ(played.timestamps.back(), static_cast<int>(frames.size()) * 125) << "the loop's length";
    std::size_t shown = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const int slotEnd = static_cast<int>(f + 1) * 125;
        while (shown < played.frames.size() && played.timestamps[shown] < slotEnd) ++shown;
        ASSERT_LT(shown, played.frames.size()) << "frame " << f;
        EXPECT_EQ(played.frames[shown].pixels, frames[f].pixels) << "frame " << f;
    }
}

TEST(AnimatedWebp, OneFrameIsAStillPicture) {
    const std::vector<Image> frames{MovingFrames().front()};
    const Played played = PlayBack(EncodeAnimatedWebp(frames, 100));
    ASSERT_EQ(played.frames.size(), 1u);
    EXPECT_EQ(played.frames[0].pixels, frames[0].pixels);
}

TEST(AnimatedWebp, RefusesWhatCannotBeAnAnimation) {
    const std::vector<Image> good = MovingFrames();
    std::vector<Image> mixedSizes = good;
    mixedSizes.push_back(Image(3, 3));
    struct Case {
        const char* name;
        std::vector<Image> frames;
        int milliseconds;
    };
    const Case cases[] = {
        {"no frames", {}, 100},
        {"frames of different sizes", mixedSizes, 100},
        {"an empty frame", {Image()}, 100},
        {"no time per frame", good, 0},
        {"negative time per frame", good, -5},
        {"wider than WebP allows", {Image(20000, 1)}, 100},
    };
    for (const Case& c : cases) EXPECT_TRUE(EncodeAnimatedWebp(c.frames, c.milliseconds).empty()) << c.name;
}

}  // namespace
}  // namespace judge
