// Animated pictures for the report's motion crops: lossless animated WebP
// through libwebp's own animation encoder, which every current browser plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "judge/measure/image.h"

namespace judge {

// The frames in order, each shown for `frameMilliseconds`, looping for ever.
// Lossless, so every pixel plays back as measured. Empty when there are no
// frames, the frames differ in size, or libwebp fails.
std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<Image>& frames, int frameMilliseconds);

// The same with `count` frames made one at a time by `frameAt(0)`, `frameAt(1)`,
// ...: only one of them is held at a time.
using FrameSource = std::function<Image(std::size_t index)>;
std::vector<std::uint8_t> EncodeAnimatedWebp(std::size_t count, const FrameSource& frameAt, int frameMilliseconds);

}  // namespace judge
