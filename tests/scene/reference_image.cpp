/*
 * Shrinks a rendered frame by averaging square pixel blocks, then either stores the result as a
 * binary PPM picture or compares it with the stored one. Both sides of a comparison are in the
 * reduced size, and an environment variable read on each call picks the path. Sizes are compared
 * before channels, because the channel loop indexes both pictures with one counter. A frame
 * outside the limits is written beside its reference in reduced form.
 */
#include "tests/scene/reference_image.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using testsupport::Blue;
using testsupport::Frame;
using testsupport::Green;
using testsupport::Red;

namespace {

constexpr int BlockSize = 5;
// A block holds 25 pixels, so one pixel changing by 255 in a channel moves the average by 255 / 25
// = 10.2 and passes. Two such pixels in the same block move it by 20.4 and fail.
constexpr int MaxChannelDifference = 12;
constexpr double MaxMeanDifference = 0.25;

struct SmallImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

SmallImage Reduce(const Frame& frame) {
    SmallImage image;
    // Integer division drops columns and rows that do not fill a block: a width of 803 gives 160,
    // and the last 3 columns are not compared.
    image.width = frame.width / BlockSize;
    image.height = frame.height / BlockSize;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            unsigned sums[3] = {0, 0, 0};
            for (int dy = 0; dy < BlockSize; ++dy) {
                for (int dx = 0; dx < BlockSize; ++dx) {
                    const std::uint32_t pixel = frame.At(x * BlockSize + dx, y * BlockSize + dy);
                    sums[0] += Red(pixel);
                    sums[1] += Green(pixel);
                    sums[2] += Blue(pixel);
                }
            }
            // Adding 12, the integer half of 25, rounds to the nearest value: a sum of 37 gives 49
            // / 25 = 1, and 38 gives 50 / 25 = 2.
            for (unsigned sum : sums) {
                image.rgb.push_back(static_cast<unsigned char>((sum + BlockSize * BlockSize / 2) /
                                                               (BlockSize * BlockSize)));
            }
        }
    }
    return image;
}

std::string ReferencePath(const std::string& name) { return std::string(SERRIVUE_TEST_DIR) + "/reference/" + name + ".ppm"; }

bool WritePpm(const std::string& path, const SmallImage& image) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << image.width << " " << image.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<bool>(file);
}

bool ReadPpm(const std::string& path, SmallImage& image) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(file >> magic >> image.width >> image.height >> maximum) || magic != "P6" || maximum != 255) {
        return false;
    }
    // One whitespace byte ends the header, and >> leaves it in the stream. Exactly one byte is
    // taken, since the pixel data may itself begin with a byte that looks like whitespace.
    file.get();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    file.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    // A file shorter than its header promises makes read() set the fail bit, so it counts as
    // unreadable.
    return static_cast<bool>(file);
}

}  // namespace

testing::AssertionResult MatchesReference(const std::string& name, const Frame& frame) {
    const SmallImage actual = Reduce(frame);
    const char* update = std::getenv("SERRIVUE_UPDATE_REFERENCES");
    if (update != nullptr && std::string(update) == "1") {
        if (!WritePpm(ReferencePath(name), actual)) {
            return testing::AssertionFailure() << "cannot write " << ReferencePath(name);
        }
        return testing::AssertionSuccess() << "written anew";
    }
    SmallImage expected;
    if (!ReadPpm(ReferencePath(name), expected)) {
        return testing::AssertionFailure() << "no reference picture " << ReferencePath(name);
    }
    if (expected.width != actual.width || expected.height != actual.height) {
        return testing::AssertionFailure() << "reference is " << expected.width << " x " << expected.height
                                           << ", frame reduces to " << actual.width << " x " << actual.height;
    }
    long total = 0;
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
        const int difference = std::abs(int(actual.rgb[i]) - int(expected.rgb[i]));
        total += difference;
        if (difference > worst) {
            worst = difference;
            // Three channels make a pixel: channel 484 belongs to pixel 161, reported as (1, 1) at
            // a width of 160.
            worstAt = i / 3;
        }
    }
    const double mean = double(total) / double(actual.rgb.size());
    if (worst > MaxChannelDifference || mean > MaxMeanDifference) {
        // Keep the picture for a look next to the reference.
        WritePpm(std::string(SERRIVUE_TEST_DIR) + "/reference/" + name + ".actual.ppm", actual);
        return testing::AssertionFailure() << name << ": worst channel difference " << worst << " at reduced pixel ("
                                           << worstAt % actual.width << ", " << worstAt / actual.width
                                           << "), mean " << mean;
    }
    return testing::AssertionSuccess();
}
