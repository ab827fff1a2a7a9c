/*
 * Names the report's picture files and computes the difference pictures and their figures. The
 * names are built from the device, sample count, region number or filter setting, and both the
 * code that queues the files and the page that links to them call these functions. The picture
 * functions go through the frames pixel by pixel and map a difference to a level around 128, so
 * equal pixels come out mid grey.
 */
#include "judge/output/report_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace judge {

namespace {

std::string LowerName(Device device) { return device == Device::Ref ? "ref" : "hal"; }

}  // namespace

// The order counts: a region's place in the list is its number in the file names. The list is
// built once and never changed, so references to its elements stay valid.
const std::vector<CropRegion>& EdgeCrops() {
    // Spokes at about 45 degrees from the vertical, away from the crowded tips,
    // one region on each half of the background.
    static const std::vector<CropRegion> crops{{"left half: spokes over black", 232, 120, 40, 30},
                                               {"right half: spokes over white", 528, 120, 40, 30}};
    return crops;
}

std::string CropFileName(Device device, int samples, const CropRegion& region) {
    // The region is found by its address, so it must be an element of EdgeCrops() itself: the
    // first gives 0, the second 1, and a copy gives no meaningful number.
    const std::size_t index = static_cast<std::size_t>(&region - EdgeCrops().data());
    return "crop_" + LowerName(device) + "_" + std::to_string(samples) + "_" + std::to_string(index) + ".png";
}

const CropRegion& TubeCrop() {
    // Where the tube recedes: the middle and far thirds, whose texels are
    // smaller than a pixel and shimmer as the tube turns.
    static const CropRegion crop{"the tube's far part", 352, 214, 48, 36};
    return crop;
}

std::string MotionCropFileName(Device device, int samples, const CropRegion& region) {
    const std::size_t index = static_cast<std::size_t>(&region - EdgeCrops().data());
    return "motion_" + LowerName(device) + "_" + std::to_string(samples) + "_" + std::to_string(index) + ".webp";
}

std::string ShimmerCropFileName(Device device, TextureFilter filter, bool mipmapping) {
    return "shimmer_" + LowerName(device) + "_" + FilterName(filter) + (mipmapping ? "_mip" : "_nomip") + ".webp";
}

std::string PatternFileName(Device device, int samples) {
    return "pattern_" + LowerName(device) + "_" + std::to_string(samples) + ".png";
}

// The picture stands for a pair of devices, so the name holds only the count.
std::string DifferenceFileName(int samples) { return "difference_" + std::to_string(samples) + ".png"; }

std::string IdealFileName() { return "ideal.png"; }

std::string FilterFrameFileName(Device device, TextureFilter filter, bool mipmapping) {
    return "filter_" + LowerName(device) + "_" + FilterName(filter) + (mipmapping ? "_mip" : "_nomip") + ".png";
}

std::string FilterDifferenceFileName(Device device, TextureFilter filter, bool mipmapping) {
    return "filter_diff_" + LowerName(device) + "_" + FilterName(filter) + (mipmapping ? "_mip" : "_nomip") + ".png";
}

Image DifferenceImage(const Image& hal, const Image& ref, int gain) {
    // Frames of different sizes are compared only over the area both have.
    const int width = std::min(hal.width, ref.width), height = std::min(hal.height, ref.height);
    Image difference(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = hal.At(x, y), b = ref.At(x, y);
            // With the gain of 16, one step brighter gives 144 and one darker 112; 8 steps
            // brighter reach 256 and are held to 255.
            difference.At(x, y) = Rgb(std::clamp(128 + gain * (RedOf(a) - RedOf(b)), 0, 255),
                                      std::clamp(128 + gain * (GreenOf(a) - GreenOf(b)), 0, 255),
                                      std::clamp(128 + gain * (BlueOf(a) - BlueOf(b)), 0, 255));
        }
    }
    return difference;
}

DifferenceFigures CompareFrames(const Image& hal, const Image& ref) {
    DifferenceFigures figures;
    const int width = std::min(hal.width, ref.width), height = std::min(hal.height, ref.height);
    double sum = 0.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = hal.At(x, y), b = ref.At(x, y);
            if (a != b) ++figures.differing;
            sum += std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
        }
    }
    // The 3.0 averages over the channels and makes the product a double; an empty area leaves the
    // mean at 0. Two pixels, one of them off by 3 in one channel, give 3 / 6 = 0.5.
    if (width > 0 && height > 0) figures.meanAbsolute = sum / (3.0 * width * height);
    return figures;
}

Image AmplifiedDifference(const Image& frame, const FloatImage& ideal, int factor) {
    Image difference(frame.width, frame.height, Rgb(128, 128, 128));
    // Frames of different sizes cannot be matched pixel by pixel, so the result is then plain grey
    // at the frame's size.
    if (frame.width != ideal.width || frame.height != ideal.height) return difference;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.At(x, y);
            const int channels[3] = {RedOf(pixel), GreenOf(pixel), BlueOf(pixel)};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                // Rounding comes after the factor, so fractions of the ideal count: with a factor
                // of 4, 200 against 199.6 gives 129.6 and then 130.
                out[c] = std::clamp(static_cast<int>(std::lround(128 + factor * (channels[c] - ideal.At(x, y)[c]))),
                                    0, 255);
            }
            difference.At(x, y) = Rgb(out[0], out[1], out[2]);
        }
    }
    return difference;
}

}  // namespace judge
