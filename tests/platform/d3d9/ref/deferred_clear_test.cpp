// Clears are only recorded per band of rows and carried out by whichever draw
// or resolve first touches the band. Each case runs a sequence of clears,
// draws and read-backs and compares every pixel with the same sequence done
// at once on a plain model of the colour and depth of each pixel.
#include <string>

#include "ref_fixture.h"

namespace reftest {
namespace {

// Bands are 8 rows: three whole bands and a partial one.
constexpr int kWidth = 21;
constexpr int kHeight = 30;

// The right and bottom edges lie outside the area, as in D3DRECT, so kAll covers columns 0 to 20
// and rows 0 to 29.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kAll{0, 0, kWidth, kHeight};

// One flat record serves all three kinds: a draw leaves flags at 0, and a read uses none of the
// fields after kind.
struct Step {
    enum Kind { kClear, kDraw, kRead } kind;
    std::vector<Area> rects;  // clear: none means the whole viewport; draw: one area of whole pixels
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0;
    // Limits clears and draws alike, but reaches the backend by two ways: as an argument of Clear,
    // and through the device state for a draw.
    Area viewport = kAll;
};

Step Clear(DWORD flags, D3DCOLOR color, float z, std::vector<Area> rects = {}, Area viewport = kAll) {
    return {Step::kClear, std::move(rects), flags, color, z, viewport};
}
// Drawn with D3DCMP_LESSEQUAL and depth writes, the defaults.
Step Draw(Area area, D3DCOLOR color, float z, Area viewport = kAll) {
    // The braces around area make a list of exactly one, which Model::Apply and RunStep both rely
    // on when they take rects[0] of a draw.
    return {Step::kDraw, {area}, 0, color, z, viewport};
}
Step Read() { return {Step::kRead, {}}; }

constexpr DWORD kBoth = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;

// Areas that do not meet give a right edge at or left of the left one, or the same for the rows.
// ForEachPixel then visits nothing, so callers need no test for emptiness.
Area Intersect(const Area& a, const Area& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// What each pixel holds when every step is carried out at once. Depths are far
// enough apart that neither depth format's precision matters.
struct Model {
    // These starting values never decide a comparison: in every case a clear of both buffers over
    // the whole target comes before the first draw or read.
    std::vector<std::uint32_t> color = std::vector<std::uint32_t>(kWidth * kHeight, 0);
    std::vector<float> depth = std::vector<float>(kWidth * kHeight, 1.0f);

    void Apply(const Step& step) {
        if (step.kind == Step::kClear) {
            // No rectangles becomes the whole target here, and the intersection below cuts it down
            // to the viewport, which is what such a clear covers.
            const std::vector<Area> rects = step.rects.empty() ? std::vector<Area>{kAll} : step.rects;
            for (const Area& rect : rects) {
                ForEachPixel(Intersect(rect, step.viewport), [&](std::size_t i) {
                    // The top byte is dropped because FirstDifference compares only the low 24
                    // bits; clears here pass colours without alpha, draws with it.
                    if (step.flags & D3DCLEAR_TARGET) color[i] = step.color & 0xFFFFFF;
                    if (step.flags & D3DCLEAR_ZBUFFER) depth[i] = step.z;
                });
            }
        } else if (step.kind == Step::kDraw) {
            ForEachPixel(Intersect(step.rects[0], step.viewport), [&](std::size_t i) {
                // Equal depth passes, as with LESSEQUAL, and a failing pixel keeps both colour and
                // depth. In the first case the last draw, at 0.4, fails inside the rectangle
                // cleared to 0.3 but passes over the earlier draw at 0.5.
                if (step.z > depth[i]) return;
                color[i] = step.color & 0xFFFFFF;
                depth[i] = step.z;
            });
        }
    }

    template <typename F>
    static void ForEachPixel(const Area& a, F f) {
        // Cutting the area to the target keeps every index inside the two vectors, which hold the
        // rows one after another.
        for (int y = std::max(a.y0, 0); y < std::min(a.y1, kHeight); ++y)
            for (int x = std::max(a.x0, 0); x < std::min(a.x1, kWidth); ++x) f(static_cast<std::size_t>(y) * kWidth + x);
    }
};

// Turns corners into origin and size. The right and bottom edges must not be less than the left
// and top ones, or the unsigned sizes would wrap to huge values.
D3DVIEWPORT9 ViewportOf(const Area& a) {
    return {static_cast<DWORD>(a.x0), static_cast<DWORD>(a.y0), static_cast<DWORD>(a.x1 - a.x0),
            static_cast<DWORD>(a.y1 - a.y0), 0.0f, 1.0f};
}

// Does nothing for a read: the test itself calls dev.Read() so that it can compare the pixels.
void RunStep(Device& dev, const Step& step) {
    if (step.kind == Step::kClear) {
        std::vector<D3DRECT> rects;
        for (const Area& r : step.rects) rects.push_back({r.x0, r.y0, r.x1, r.y1});
        // Direct3D 9 wants a null pointer together with a count of 0 for a clear of the whole
        // viewport, so the empty vector's own pointer is not passed.
        dev.backend->Clear(static_cast<DWORD>(rects.size()), rects.empty() ? nullptr : rects.data(), step.flags,
                           step.color, step.z, ViewportOf(step.viewport));
    } else if (step.kind == Step::kDraw) {
        // Edges on pixel corners cover whole pixels at every sample position.
        const Area& a = step.rects[0];
        dev.state.viewport = ViewportOf(step.viewport);
        // Pixel centres lie at whole coordinates in Direct3D 9, so columns 2 to 14 of the area {2,
        // 3, 15, 20} reach from 1.5 to 14.5.
        dev.DrawRect(a.x0 - 0.5f, a.y0 - 0.5f, a.x1 - 0.5f, a.y1 - 0.5f, step.color, step.z);
        dev.state.viewport = ViewportOf(kAll);
    }
}

// Where the read-back first differs from the model, or empty.
std::string FirstDifference(const std::vector<std::uint32_t>& pixels, const Model& model) {
    // Stops at the first wrong pixel, so a failure prints one line and not up to 630. Index 45 is
    // reported as pixel 3,2, since 45 = 2 * 21 + 3.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if ((pixels[i] & 0xFFFFFF) != model.color[i]) {
            return "pixel " + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + " is " +
                   std::to_string(pixels[i] & 0xFFFFFF) + ", expected " + std::to_string(model.color[i]);
        }
    }
    return {};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Rectangles are placed against the 8-row bands: rows 6 to 26 begin inside the first band and end
// inside the last, while a viewport of rows 8 to 15 is exactly the second, leaving the clears of
// the others pending.
std::vector<Case> Cases() {
    // Every case ends with a read-back.
    return {
        {"clear, draw over part, clear a rectangle across bands, draw again",
         {Clear(kBoth, 0x102030, 1.0f), Draw({2, 3, 15, 20}, 0xFFFF0000, 0.5f),
          Clear(kBoth, 0x00FF00, 0.3f, {{5, 6, 19, 27}}), Draw(kAll, 0xFF0000FF, 0.4f), Read()}},
        {"draws that touch only some bands",
         {Clear(kBoth, 0xFFFFFF, 1.0f), Draw(kAll, 0xFFFF0000, 0.5f, {0, 8, kWidth, 16}),
          Clear(kBoth, 0x000000, 0.2f, {{3, 2, 10, 28}}), Draw(kAll, 0xFF0000FF, 0.6f, {0, 16, kWidth, kHeight}),
          Read()}},
        {"a clear read back before any draw, then drawn over",
         {Clear(kBoth, 0x0000FF, 0.5f), Read(), Draw({4, 4, 12, 26}, 0xFFFF0000, 0.7f),
          Draw({10, 1, 20, 9}, 0xFF00FF00, 0.3f), Read()}},
        {"clears limited by the viewport, with and without rectangles",
         {Clear(kBoth, 0x000000, 1.0f), Clear(kBoth, 0xFFFF00, 0.2f, {}, {3, 5, 13, 22}),
          Clear(kBoth, 0x00FFFF, 0.8f, {{0, 0, 8, 12}, {11, 20, kWidth, kHeight}}, {3, 5, 13, 22}), Read(),
          Draw(kAll, 0xFFFF0000, 0.5f), Read()}},
        {"colour-only and depth-only clears keep the other buffer",
         {Clear(kBoth, 0x000000, 1.0f), Draw(kAll, 0xFFFF0000, 0.5f), Clear(D3DCLEAR_TARGET, 0xFFFFFF, 0.0f), Read(),
          Clear(D3DCLEAR_ZBUFFER, 0x000000, 0.3f, {{0, 10, kWidth, 14}}), Draw(kAll, 0xFF00FF00, 0.4f), Read(),
          Clear(D3DCLEAR_ZBUFFER, 0x000000, 0.1f), Clear(D3DCLEAR_TARGET, 0x808080, 1.0f, {{0, 0, kWidth, 8}}),
          Read(), Draw(kAll, 0xFF0000FF, 0.2f), Read()}},
        {"a whole clear after rectangle clears replaces them",
         {Clear(kBoth, 0xFF0000, 0.1f, {{1, 1, 5, 5}}), Clear(kBoth, 0x00FF00, 0.05f, {{0, 8, kWidth, 16}}),
          Clear(kBoth, 0x0000FF, 0.9f), Draw({2, 0, 9, kHeight}, 0xFFFFFF00, 0.5f), Read()}},
        {"a clear under later ones that leave gaps of one pixel and overlap one another",
         {Clear(kBoth, 0x000000, 1.0f), Clear(kBoth, 0xFFFFFF, 0.2f, {{0, 0, 11, 13}}),
          Clear(kBoth, 0x00FF00, 0.6f, {{1, 0, 3, 20}, {4, 2, 6, 9}, {5, 1, 8, 30}, {9, 0, 10, 5}}),
          Clear(D3DCLEAR_TARGET, 0x0000FF, 0.0f, {{2, 3, 12, 4}, {13, 0, 14, kHeight}}),
          Clear(D3DCLEAR_ZBUFFER, 0x000000, 0.9f, {{0, 6, 2, 7}, {3, 6, 4, 7}}), Read(),
          Draw(kAll, 0xFFFF0000, 0.5f), Read()}},
    };
}

// Thin stripes cleared one by one, more of them than a band keeps recorded,
// at alternating depths; then one clear of many rectangles.
Case ManyClears() {
    Case c{"many rectangle clears in the same bands", {Clear(kBoth, 0x000000, 1.0f)}};
    for (int x = 0; x < kWidth; ++x) {
        // Each stripe has its own colour, and even the last factor, 21, gives 0xD2E7FC with no
        // carry between channels. Stripe 5 is 0x3C4248 at depth 0.2 over rows 2 to 28, so the ends
        // are ragged within the first and last bands.
        c.steps.push_back(Clear(kBoth, 0x0A0B0Cu * static_cast<D3DCOLOR>(x + 1), x % 2 ? 0.2f : 0.8f,
                                {{x, x % 3, x + 1, kHeight - x % 4}}));
    }
    std::vector<Area> squares;
    // 7 and 5 share no factor, so the 24 squares all fall on different places of a 7 by 5 grid,
    // each 2 wide and 4 high with gaps between them.
    for (int i = 0; i < 24; ++i) squares.push_back({i % 7 * 3, i % 5 * 6, i % 7 * 3 + 2, i % 5 * 6 + 4});
    // Colour only, so the stripes' depths still decide the next draw: at 0.5 it covers the even
    // columns and fails on the odd stripes at 0.2.
    c.steps.push_back(Clear(D3DCLEAR_TARGET, 0x123456, 0.0f, squares));
    c.steps.push_back(Draw(kAll, 0xFFFF0000, 0.5f));
    c.steps.push_back(Read());
    return c;
}

TEST(DeferredClear, ReadBackMatchesClearingAtOnce) {
    std::vector<Case> cases = Cases();
    cases.push_back(ManyClears());
    for (D3DFORMAT depth : {D3DFMT_D16, D3DFMT_D24X8}) {
        for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
            for (const Case& c : cases) {
                // A new device and model for each case keep clears still pending in one from
                // reaching the next.
                Device dev(kWidth, kHeight, samples, depth);
                Model model;
                for (std::size_t s = 0; s < c.steps.size(); ++s) {
                    RunStep(dev, c.steps[s]);
                    model.Apply(c.steps[s]);
                    // Compared at read steps only: a read-back after every step would carry out
                    // the recorded clears at once and leave nothing deferred to test.
                    if (c.steps[s].kind != Step::kRead) continue;
                    EXPECT_EQ(FirstDifference(dev.Read(), model), "")
                        << c.name << ", step " << s << ", depth " << depth << ", samples " << samples;
                }
            }
        }
    }
}

TEST(DeferredClear, NewTargetsStartFreshAndRefusedOnesKeepTheClear) {
    Device dev(kWidth, kHeight, D3DMULTISAMPLE_4_SAMPLES);
    dev.Clear(0xFFFF0000);
    // Only the sample type makes this description unacceptable; the same one with no multisampling
    // is accepted below.
    TargetDesc refused{kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONMASKABLE, true, D3DFMT_D24X8, nullptr, true};
    ASSERT_EQ(dev.backend->CreateTargets(refused), D3DERR_INVALIDCALL);
    // The clear was still pending when the targets were refused, so red here shows that neither
    // the old targets nor their record was dropped.
    for (std::uint32_t pixel : dev.Read()) ASSERT_EQ(pixel, 0xFFFF0000u);

    dev.Clear(0xFF00FF00);
    TargetDesc fresh = refused;
    fresh.samples = D3DMULTISAMPLE_NONE;
    ASSERT_EQ(dev.backend->CreateTargets(fresh), D3D_OK);
    // Green would mean that the clear recorded for the old targets was carried out on the new
    // ones, which must read as opaque black.
    for (std::uint32_t pixel : dev.Read()) ASSERT_EQ(pixel, 0xFF000000u);
}

}  // namespace
}  // namespace reftest
