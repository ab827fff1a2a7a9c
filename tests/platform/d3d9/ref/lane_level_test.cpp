// Without a blend of two mip levels the sampler picks a lane's level without
// log2f where the level cannot depend on log2f's last bits. Where it does so,
// the stand-in must choose what the library's value chooses: the same side
// of 0 (minified or not) and the same level, or point-sampled pictures would
// change with the lanes that happened to need the library.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "d3d9/ref/kernels.h"

namespace {

// The level as the point mip filter picks it from a level of detail, among 16 levels.
int Level(float lod) {
    const float clamped = std::fmin(std::fmax(lod, 0.0f), 15.0f);
    return static_cast<int>(std::floor(clamped + 0.5f));
}

struct Outcome {
    long sure = 0, wrong = 0;
    float firstWrong = 0.0f;
};

Outcome Compare(const d3d9::ref::Kernels& kernels, const std::vector<float>& values, float bias) {
    Outcome o;
    std::vector<float> lod(values.size());
    std::vector<unsigned char> sure(values.size());
    kernels.levelOfDetailOfEach(values.data(), values.size(), bias, lod.data(), sure.data());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!sure[i]) continue;
        ++o.sure;
        const float exact = 0.5f * std::log2(values[i]) + bias;
        if ((exact > 0.0f) != (lod[i] > 0.0f) || Level(exact) != Level(lod[i])) {
            if (o.wrong++ == 0) o.firstWrong = values[i];
        }
    }
    return o;
}

TEST(LaneLevel, ChoosesTheLevelTheLibraryChooses) {
    std::vector<float> values;
    // Every 331st float from the smallest normal one to 2^40, and the lanes
    // that must go to the library: zero, below normal, infinite, no number.
    const std::uint32_t limit = std::bit_cast<std::uint32_t>(1099511627776.0f);
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(1.17549435e-38f); bits <= limit; bits += 331) {
        values.push_back(std::bit_cast<float>(bits));
    }
    // Around the points between levels, where the library's last bits decide.
    for (int k = -8; k <= 40; ++k) {
        float below = std::exp2(static_cast<float>(k) + 0.5f), above = below;
        for (int i = 0; i < 2000; ++i) {
            values.push_back(below = std::nextafter(below, 0.0f));
            values.push_back(above = std::nextafter(above, 1e30f));
        }
    }
    for (float special : {0.0f, 1e-40f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 1.0f, 4.0f, 2.0f}) {
        values.push_back(special);
    }
    // Every instruction set this processor runs, each with its own width of group.
    for (d3d9::ref::Isa isa : d3d9::ref::kAllIsas) {
        if (!d3d9::ref::Runs(isa, d3d9::ref::FeaturesOfThisProcessor())) continue;
        const d3d9::ref::Kernels& kernels = d3d9::ref::KernelsFor(isa);
        SCOPED_TRACE(kernels.name);
        for (float bias : {0.0f, -0.25f, 0.5f, -1.0f, 1.75f, -3.3f, 63.0f}) {
            const Outcome o = Compare(kernels, values, bias);
            EXPECT_EQ(o.wrong, 0) << "bias " << bias << ": " << o.wrong << " of " << o.sure
                                  << " lanes choose otherwise, the first at " << o.firstWrong;
            // Most lanes are decided without the library.
            EXPECT_GT(o.sure, static_cast<long>(values.size() * 9 / 10)) << "bias " << bias;
        }
        // A bias beyond the range the margin covers leaves every lane to the library.
        EXPECT_EQ(Compare(kernels, values, 100.0f).sure, 0);
    }
}

}  // namespace
