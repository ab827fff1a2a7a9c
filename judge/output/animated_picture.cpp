/*
 * Encodes equal-sized frames as a looping lossless WebP with libwebp's animation encoder. The
 * vector overload wraps its frames in a source and calls the other, which pulls frames one by one,
 * converts each with FillPicture and adds it at a running timestamp. The closing timestamp has to
 * come after the last frame and before assembly. A failing libwebp call on the way gives an empty
 * vector, and the deleters release libwebp's objects.
 */
#include "judge/output/animated_picture.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace judge {

namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
struct PictureDeleter {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};
struct DataDeleter {
    void operator()(WebPData* data) const { WebPDataClear(data); }
};

// libwebp takes ARGB words; the judge's pictures are opaque 0x00RRGGBB.
bool FillPicture(WebPPicture& picture, const Image& frame) {
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    if (!WebPPictureAlloc(&picture)) return false;
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* row = picture.argb + static_cast<std::ptrdiff_t>(y) * picture.argb_stride;
        // The alpha byte is forced to 255, since 0 would mean fully transparent. Rows step by
        // argb_stride, which may be wider than the frame.
        for (int x = 0; x < frame.width; ++x) row[x] = 0xFF000000u | frame.At(x, y);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedWebp(std::size_t count, const FrameSource& frameAt, int frameMilliseconds) {
    if (count == 0 || frameMilliseconds <= 0) return {};
    // Frame 0 fixes the canvas size and is reused in the loop, so the source is asked for each
    // index at most once.
    Image frame = frameAt(0);
    const int width = frame.width;
    const int height = frame.height;
    if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) return {};

    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) return {};
    options.anim_params.loop_count = 0;
    // Every frame kept whole in time: the reader steps through the motion as drawn.
    options.allow_mixed = 0;
    config.lossless = 1;
    config.quality = 50;  // effort only: lossless keeps every pixel whatever it is
    config.method = 2;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(WebPAnimEncoderNew(width, height, &options));
    if (!encoder) return {};

    int timestamp = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) frame = frameAt(i);
        if (frame.width != width || frame.height != height) return {};
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return {};
        // The picture itself lives on the stack; the deleter frees only the pixels libwebp
        // allocated for it, on each way out of this turn of the loop.
        std::unique_ptr<WebPPicture, PictureDeleter> owned(&picture);
        if (!FillPicture(picture, frame)) return {};
        if (!WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config)) return {};
        // Three frames of 40 ms start at 0, 40 and 80, and the closing call gets 120.
        timestamp += frameMilliseconds;
    }
    // The last frame's duration is the distance to this final timestamp.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)) return {};

    WebPData data;
    WebPDataInit(&data);
    std::unique_ptr<WebPData, DataDeleter> owned(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) return {};
    // Copied out before the deleter clears the buffer that libwebp allocated.
    return std::vector<std::uint8_t>(data.bytes, data.bytes + data.size);
}

std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<Image>& frames, int frameMilliseconds) {
    return EncodeAnimatedWebp(
        frames.size(), [&](std::size_t i) { return frames[i]; }, frameMilliseconds);
}

}  // namespace judge
