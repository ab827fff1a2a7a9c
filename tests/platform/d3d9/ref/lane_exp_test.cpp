// Fog's e^x is worked out for a whole group of pixels at once; each lane must
// give what the C library's exp gives for that one value, to the bit, or
// fogged pictures would change with the group a pixel falls in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "d3d9/ref/kernels.h"

namespace {

// The values that differ from the library's.
std::vector<float> Mismatches(const d3d9::ref::Kernels& kernels, const std::vector<float>& values) {
    std::vector<float> e(values.size());
    kernels.expOfEach(values.data(), e.data(), values.size());
    std::vector<float> wrong;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float expected = std::exp(values[i]);
        if (std::bit_cast<std::uint32_t>(e[i]) != std::bit_cast<std::uint32_t>(expected)) wrong.push_back(values[i]);
    }
    return wrong;
}

TEST(LaneExp, MatchesTheLibraryToTheBit) {
    std::vector<float> values;
    // Every 331st float of each sign up to 128 in magnitude: normal results,
    // results too small for a normal float, zero and infinity.
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(128.0f);
    for (std::uint32_t bits = 0; bits <= limit; bits += 331) {
        values.push_back(std::bit_cast<float>(bits));
        values.push_back(-std::bit_cast<float>(bits));
    }
    // The edges of the fast range and of the float range, and what is no number.
    for (float edge : {-87.0f, 88.0f, -87.33654f, 88.72284f, -103.97208f, 0.0f, -0.0f}) {
        float below = edge, above = edge;
        for (int i = 0; i < 64; ++i) {
            values.push_back(below = std::nextafter(below, -1000.0f));
            values.push_back(above = std::nextafter(above, 1000.0f));
        }
    }
    for (float special : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
        values.push_back(special);
    }
    // Every instruction set this processor runs, each with its own width of group.
    for (d3d9::ref::Isa isa : d3d9::ref::kAllIsas) {
        if (!d3d9::ref::Runs(isa, d3d9::ref::FeaturesOfThisProcessor())) continue;
        const d3d9::ref::Kernels& kernels = d3d9::ref::KernelsFor(isa);
        const std::vector<float> wrong = Mismatches(kernels, values);
        ASSERT_TRUE(wrong.empty()) << kernels.name << ": " << wrong.size() << " of " << values.size()
                                   << " differ, the first at " << wrong.front();
    }
}

}  // namespace
