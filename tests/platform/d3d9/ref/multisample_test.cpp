// Multisampling: the sample patterns, coverage against exact area for every
// sample count, resolve, the sample mask, the memory the targets take, and
// pictures that do not depend on the number of threads.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "d3d9/ref/sample_patterns.h"
#include "ref_fixture.h"

namespace reftest {
namespace {

using d3d9::ref::SamplePatternFor;

constexpr D3DMULTISAMPLE_TYPE kAllTypes[] = {
    D3DMULTISAMPLE_NONE,
    D3DMULTISAMPLE_2_SAMPLES,
    D3DMULTISAMPLE_3_SAMPLES,
    D3DMULTISAMPLE_4_SAMPLES,
    D3DMULTISAMPLE_5_SAMPLES,
    D3DMULTISAMPLE_6_SAMPLES,
    D3DMULTISAMPLE_7_SAMPLES,
    D3DMULTISAMPLE_8_SAMPLES,
    D3DMULTISAMPLE_9_SAMPLES,
    static_cast<D3DMULTISAMPLE_TYPE>(10),
    static_cast<D3DMULTISAMPLE_TYPE>(11),
    static_cast<D3DMULTISAMPLE_TYPE>(12),
    static_cast<D3DMULTISAMPLE_TYPE>(13),
    static_cast<D3DMULTISAMPLE_TYPE>(14),
    static_cast<D3DMULTISAMPLE_TYPE>(15),
    D3DMULTISAMPLE_16_SAMPLES,
};

UINT Count(D3DMULTISAMPLE_TYPE t) { return t < 2 ? 1 : static_cast<UINT>(t); }

TEST(SamplePatterns, StandardPatternsAndRookProperty) {
    // The standard 4-sample pattern, in sixteenths.
    const auto& four = SamplePatternFor(4);
    const std::array<std::pair<int, int>, 4> expected = {{{6, 2}, {14, 6}, {2, 10}, {10, 14}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four.positions[i].sx, expected[i].first);
        EXPECT_EQ(four.positions[i].sy, expected[i].second);
    }
    for (UINT n = 1; n <= 16; ++n) {
        const auto& p = SamplePatternFor(n);
        ASSERT_EQ(p.count, n);
        std::set<int> rows, columns;
        for (UINT i = 0; i < n; ++i) {
            ASSERT_LT(p.positions[i].sx, 16);
            ASSERT_LT(p.positions[i].sy, 16);
            rows.insert(p.positions[i].sy);
            columns.insert(p.positions[i].sx);
        }
        EXPECT_EQ(rows.size(), n) << n << " samples: one per row";
        EXPECT_EQ(columns.size(), n) << n << " samples: one per column";
    }
}

// Area of the unit pixel square [x - 0.5, x + 0.5] x [y - 0.5, y + 0.5] on the
// inside (nx * px + ny * py >= c) of a line.
double CoveredArea(double x, double y, double nx, double ny, double c) {
    std::vector<std::array<double, 2>> poly = {{x - 0.5, y - 0.5}, {x + 0.5, y - 0.5}, {x + 0.5, y + 0.5}, {x - 0.5, y + 0.5}};
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const double da = nx * a[0] + ny * a[1] - c, db = nx * b[0] + ny * b[1] - c;
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    double area = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        area += out[i][0] * out[(i + 1) % out.size()][1] - out[i][1] * out[(i + 1) % out.size()][0];
    }
    return std::abs(area) / 2;
}

struct CoverageError {
    double mean;
    double worst;
};

// Draws white half-planes with straight edges at many angles and offsets over
// black and compares each edge pixel's resolved brightness with the exact area.
CoverageError MeasureCoverage(D3DMULTISAMPLE_TYPE type) {
    constexpr UINT kSize = 48;
    double sum = 0, worst = 0;
    int pixels = 0;
    for (int angle = 0; angle < 40; ++angle) {
        Device dev(kSize, kSize, type);
        dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
        const double theta = (angle + 0.37) * 2 * M_PI / 40;
        // The edge passes near the centre at an offset that changes with the angle; points on the 1/256 grid.
        auto snap = [](double v) { return std::round(v * 256) / 256; };
        const double dx = std::cos(theta), dy = std::sin(theta);
        const double cx = snap(kSize / 2.0 + 0.3 * std::sin(angle * 1.7)), cy = snap(kSize / 2.0 + 0.3 * std::cos(angle * 2.3));
        const double px = snap(cx - 200 * dx), py = snap(cy - 200 * dy), qx = snap(cx + 200 * dx), qy = snap(cy + 200 * dy);
        const double rx = snap(cx - 200 * dy), ry = snap(cy + 200 * dx);
        dev.Draw(D3DPT_TRIANGLELIST,
                 std::vector<ScreenVertex>{{static_cast<float>(px), static_cast<float>(py), 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                           {static_cast<float>(qx), static_cast<float>(qy), 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                           {static_cast<float>(rx), static_cast<float>(ry), 0.5f, 1, 0xFFFFFFFF, 0, 0}},
                 kScreenFvf);
        const auto image = dev.Read();
        // Inside is the side of r.
        double nx = -(qy - py), ny = qx - px;
        double c = nx * px + ny * py;
        if (nx * rx + ny * ry < c) nx = -nx, ny = -ny, c = -c;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x) {
                const double area = CoveredArea(x, y, nx, ny, c);
                if (area <= 0 || area >= 1) continue;
                const double error = std::abs(Red(image[y * kSize + x]) / 255.0 - area);
                sum += error;
                worst = std::max(worst, error);
                ++pixels;
            }
    }
    return {sum / pixels, worst};
}

TEST(Multisampling, CoverageErrorFallsAsTheSampleCountGrows) {
    std::vector<CoverageError> errors;
    for (D3DMULTISAMPLE_TYPE t : kAllTypes) {
        errors.push_back(MeasureCoverage(t));
        RecordProperty("mean_error_" + std::to_string(Count(t)), std::to_string(errors.back().mean));
    }
    for (size_t i = 0; i < errors.size(); ++i) {
        const UINT n = Count(kAllTypes[i]);
        // Every count beats every count of at most half as many samples, on average and at worst.
        for (size_t j = 0; j < i; ++j) {
            const UINT m = Count(kAllTypes[j]);
            if (2 * m > n) continue;
            EXPECT_LT(errors[i].mean, errors[j].mean) << n << " samples against " << m;
            EXPECT_LT(errors[i].worst, errors[j].worst + 0.01) << n << " samples against " << m;
        }
        // No pattern is much worse than the pattern with one sample fewer.
        if (i > 0) {
            EXPECT_LT(errors[i].mean, errors[i - 1].mean * 1.25) << n << " samples";
        }
        // The error of a pattern is bounded by its worst half-plane discrepancy (about 1 / N for good patterns).
        EXPECT_LT(errors[i].worst, 1.8 / n + 0.05) << n << " samples";
    }
}

TEST(Multisampling, EveryPatternGivesNStepsOnNearHorizontalAndVerticalEdges) {
    for (D3DMULTISAMPLE_TYPE t : kAllTypes) {
        const UINT n = Count(t);
        for (bool vertical : {false, true}) {
            Device dev(72, 72, t);
            // Column c holds a bar whose edge crosses pixel row 2 at 1.5 + c / 64.
            for (int c = 0; c <= 64; ++c) {
                const float edge = 1.5f + c / 64.0f;
                if (vertical) {
                    dev.DrawRect(-1, static_cast<float>(c), edge, static_cast<float>(c + 1), 0xFFFFFFFF);
                } else {
                    dev.DrawRect(static_cast<float>(c), -1, static_cast<float>(c + 1), edge, 0xFFFFFFFF);
                }
            }
            const auto image = dev.Read();
            std::set<std::uint32_t> levels;
            for (int c = 0; c <= 64; ++c) levels.insert(Red(image[vertical ? c * 72 + 2 : 2 * 72 + c]));
            EXPECT_EQ(levels.size(), n + 1) << n << " samples, " << (vertical ? "vertical" : "horizontal");
        }
    }
}

TEST(Multisampling, ResolveAveragesTheSamplesThatTheMaskLets) {
    struct Case {
        D3DMULTISAMPLE_TYPE type;
        DWORD mask;
        std::uint32_t red;
    };
    for (const Case& c : {Case{D3DMULTISAMPLE_4_SAMPLES, 0x3, 128}, Case{D3DMULTISAMPLE_4_SAMPLES, 0x1, 64},
                          Case{D3DMULTISAMPLE_3_SAMPLES, 0x1, 85}, Case{D3DMULTISAMPLE_16_SAMPLES, 0xFFFF, 255},
                          Case{D3DMULTISAMPLE_NONE, 0x0, 255}}) {
        Device dev(4, 4, c.type);
        dev.state.renderStates[D3DRS_MULTISAMPLEMASK] = c.mask;
        dev.DrawRect(-1, -1, 5, 5, 0xFFFF0000);
        for (std::uint32_t p : dev.Read()) ASSERT_EQ(p, 0xFF000000u | (c.red << 16)) << c.type << " mask " << c.mask;
    }
}

// Every count, every number of samples drawn over a cleared background, with
// channel values whose sums round up, down and exactly: each resolved channel
// is the nearest whole number to the mean of its samples (halves round up).
TEST(Multisampling, ResolveRoundsTheMeanOfEverySampleCount) {
    const std::uint32_t drawn = 0xFFC8017F, background = 0xFF0D007E;
    for (UINT n = 2; n <= 16; ++n) {
        Device dev(24, 2, static_cast<D3DMULTISAMPLE_TYPE>(n));
        for (UINT k = 0; k <= n; ++k) {
            dev.Clear(background);
            dev.state.renderStates[D3DRS_MULTISAMPLEMASK] = (1u << k) - 1;
            dev.DrawRect(-1, -1, 25, 3, drawn);
            const std::vector<std::uint32_t> pixels = dev.Read();
            std::uint32_t expected = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t sum = k * ((drawn >> shift) & 0xFF) + (n - k) * ((background >> shift) & 0xFF);
                expected |= ((sum + n / 2) / n) << shift;
            }
            // Every place of a row, so that pixels resolved in groups and one by one are both seen.
            for (std::uint32_t p : pixels) ASSERT_EQ(p, expected) << n << " samples, " << k << " drawn";
        }
    }
}

TEST(Multisampling, ColourIsTakenOncePerPixelAtItsCentre) {
    // Red grows from 0 at y = 0 to 255 at y = 4; the rectangle ends at x = 2.75,
    // so pixel (3, 1) has one covered sample of four and its centre outside.
    Device dev(4, 4, D3DMULTISAMPLE_4_SAMPLES);
    const D3DCOLOR top = 0xFF000000, bottom = 0xFFFF0000;
    dev.Draw(D3DPT_TRIANGLELIST,
             std::vector<ScreenVertex>{{0, 0, 0.5f, 1, top, 0, 0}, {2.75f, 0, 0.5f, 1, top, 0, 0},
                                       {0, 4, 0.5f, 1, bottom, 0, 0}, {2.75f, 0, 0.5f, 1, top, 0, 0},
                                       {2.75f, 4, 0.5f, 1, bottom, 0, 0}, {0, 4, 0.5f, 1, bottom, 0, 0}},
             kScreenFvf);
    const auto px = dev.Read();
    const std::uint32_t centre = 64;  // 255 * 1 / 4, rounded
    EXPECT_EQ(Red(px[1 * 4 + 2]), centre);
    const auto& pattern = SamplePatternFor(4);
    std::uint32_t covered = 0;
    for (int i = 0; i < 4; ++i) covered += 2.5 + pattern.positions[i].sx / 16.0 < 2.75;
    ASSERT_EQ(covered, 1u);
    EXPECT_EQ(Red(px[1 * 4 + 3]), (centre * covered + 2) / 4);
}

TEST(Multisampling, TargetBytesAreColourDepthAndResolveBuffers) {
    struct Case {
        D3DMULTISAMPLE_TYPE type;
        D3DFORMAT depth;
        std::uint64_t bytesPerPixel;
    };
    // Per sample 4 bytes of colour and 2 (D16) or 4 (D24X8) of depth; a
    // multisampled target adds a 4-byte resolved pixel.
    for (const Case& c : {Case{D3DMULTISAMPLE_NONE, D3DFMT_D16, 6}, Case{D3DMULTISAMPLE_NONE, D3DFMT_D24X8, 8},
                          Case{D3DMULTISAMPLE_4_SAMPLES, D3DFMT_D16, 4 * 6 + 4},
                          Case{D3DMULTISAMPLE_9_SAMPLES, D3DFMT_D24X8, 9 * 8 + 4}}) {
        Device dev(800, 600, c.type, c.depth, 1);
        EXPECT_EQ(dev.backend->TargetBytes(), 800ull * 600 * c.bytesPerPixel) << c.type;
    }
}

TEST(Multisampling, UnsupportedCountsAreRefusedAndKeepTheOldTargets) {
    Device dev(8, 8, D3DMULTISAMPLE_4_SAMPLES);
    const std::uint64_t before = dev.backend->TargetBytes();
    TargetDesc desc{8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, true, D3DFMT_D16, nullptr, true};
    EXPECT_NE(dev.backend->CreateTargets(desc), D3D_OK);
    desc.samples = static_cast<D3DMULTISAMPLE_TYPE>(17);
    EXPECT_NE(dev.backend->CreateTargets(desc), D3D_OK);
    EXPECT_EQ(dev.backend->TargetBytes(), before);
    for (D3DMULTISAMPLE_TYPE t : kAllTypes) EXPECT_TRUE(dev.backend->SupportsSampleCount(t));
    EXPECT_FALSE(dev.backend->SupportsSampleCount(D3DMULTISAMPLE_NONMASKABLE));
}

}  // namespace
}  // namespace reftest
