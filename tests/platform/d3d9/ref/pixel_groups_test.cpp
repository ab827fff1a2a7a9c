// Neighbouring pixels of a row are shaded, depth tested and written together
// in groups that start where the row's drawing starts; a pixel's result must
// not depend on which group it falls in or on what its neighbours need. The
// same drawing, cut on the left by viewports that start at different columns
// (so that the groups start at every possible place), must give the same pixels.
#include "ref_fixture.h"

namespace reftest {
namespace {

constexpr UINT kWidth = 96, kHeight = 40;
// Columns from here on are inside every viewport; the viewports start at every
// place of the largest group, sixteen pixels.
constexpr int kCompared = 16;

struct Filters {
    const char* name;
    DWORD mag, min, mip;
    DWORD anisotropy;
};

// The texture modulated by the diffuse colour, alpha from the texture, drawn
// through a viewport from column `left` to the right edge.
void ModulatedTexture(Device& dev, const Texture& texture) {
    DWORD* ts = dev.state.stageStates[0];
    ts[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    ts[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    dev.state.textures[0] = &texture.view;
}

void TextureFrom(Device& dev, const Texture& texture, int left) {
    ModulatedTexture(dev, texture);
    dev.state.viewport.X = static_cast<DWORD>(left);
    dev.state.viewport.Width = kWidth - static_cast<DWORD>(left);
}

// Pixels that differ between two pictures, in the columns every viewport holds.
int DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int differing = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = kCompared; x < kWidth; ++x) differing += a[y * kWidth + x] != b[y * kWidth + x];
    }
    return differing;
}

std::vector<std::uint32_t> DrawPlaneFrom(int left, const Texture& texture, const Filters& f,
                                       D3DMULTISAMPLE_TYPE samples) {
    Device dev(kWidth, kHeight, samples);
    TextureFrom(dev, texture, left);
    DWORD* ss = dev.state.samplerStates[0];
    ss[D3DSAMP_MAGFILTER] = f.mag;
    ss[D3DSAMP_MINFILTER] = f.min;
    ss[D3DSAMP_MIPFILTER] = f.mip;
    ss[D3DSAMP_MAXANISOTROPY] = f.anisotropy;
    // Near on the left, ten times as far on the right and a little tilted, so
    // that along a row the texture goes from magnified to minified over
    // several levels and the footprint turns.
    const float x0 = -40.5f, x1 = 88.5f;
    dev.Draw(D3DPT_TRIANGLESTRIP,
             std::vector<ScreenVertex>{{x0, -0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                       {x1, -0.5f, 0.5f, 0.1f, 0xFF80C0FF, 1.0f, 0.1f},
                                       {x0, kHeight - 0.5f, 0.5f, 0.8f, 0xFFFF8040, 0.0f, 0.3f},
                                       {x1, kHeight - 0.5f, 0.5f, 0.12f, 0xFF4080FF, 1.0f, 0.45f}},
             kScreenFvf);
    return dev.Read();
}

TEST(PixelGroups, APixelsColourDoesNotDependOnWhereItsGroupStarts) {
    auto texture = MakeTexture(64, 64, 7, [](UINT level, UINT x, UINT y) {
        return 0xFF000000u | ((x * 37u + level * 50u) & 0xFFu) << 16 | ((y * 91u) & 0xFFu) << 8 | ((x ^ y) * 23u & 0xFFu);
    });
    const Filters filters[] = {
        {"point", D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, 1},
        {"linear", D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {"point up close, linear far away", D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {"linear up close, point far away", D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_POINT, 1},
        {"anisotropic", D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, 16},
    };
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
        for (const Filters& f : filters) {
            const auto reference = DrawPlaneFrom(0, *texture, f, samples);
            // Left edges 1 to 15 put every pixel at every place of a group of four, eight or sixteen.
            for (int left = 1; left < kCompared; ++left) {
                EXPECT_EQ(DifferingPixels(DrawPlaneFrom(left, *texture, f, samples), reference), 0) << f.name << ", viewport from column " << left << ", samples " << samples;
            }
        }
    }
}

// Columns of opaque and translucent texels, so that some pixels of a group
// blend and their neighbours replace.
std::unique_ptr<Texture> AlphaColumns() {
    return MakeTexture(16, 1, 1, [](UINT, UINT x, UINT) {
        const std::uint32_t alpha = x % 5 < 2 ? 0xFFu : 0x60u + 8 * x;
        return alpha << 24 | (x * 53u & 0xFFu) << 16 | 0x40u << 8 | (255u - x * 11u);
    });
}

struct Layering {
    const char* name;
    D3DFORMAT depth;
    bool blend;
    DWORD writeMask;  // D3DRS_COLORWRITEENABLE
};

// Two textured planes that cross in depth along a slanted line, so that
// pixels near it keep some samples of each, drawn over a cleared target.
std::vector<std::uint32_t> DrawCrossingPlanesFrom(int left, const Texture& texture, const Layering& c,
                                                  D3DMULTISAMPLE_TYPE samples) {
    Device dev(kWidth, kHeight, samples, c.depth);
    dev.Clear(0xFF3070B0);
    TextureFrom(dev, texture, left);
    DWORD* rs = dev.state.renderStates;
    rs[D3DRS_ALPHABLENDENABLE] = c.blend;
    rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    rs[D3DRS_COLORWRITEENABLE] = c.writeMask;
    const float x0 = -0.5f, x1 = kWidth - 0.5f, y0 = -0.5f, y1 = kHeight - 0.5f;
    dev.Draw(D3DPT_TRIANGLESTRIP,
             std::vector<ScreenVertex>{{x0, y0, 0.2f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                       {x1, y0, 0.8f, 1.0f, 0xFFFFC080, 7.0f, 0.0f},
                                       {x0, y1, 0.25f, 1.0f, 0xFF80FFC0, 0.0f, 0.0f},
                                       {x1, y1, 0.85f, 1.0f, 0xFFC0C0FF, 7.0f, 0.0f}},
             kScreenFvf);
    dev.Draw(D3DPT_TRIANGLESTRIP,
             std::vector<ScreenVertex>{{x0, y0, 0.9f, 1.0f, 0xFFFF4040, 3.3f, 0.0f},
                                       {x1, y0, 0.1f, 1.0f, 0xFF40FF40, 0.0f, 0.0f},
                                       {x0, y1, 0.6f, 1.0f, 0xFF4040FF, 3.3f, 0.0f},
                                       {x1, y1, 0.3f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f}},
             kScreenFvf);
    return dev.Read();
}

TEST(PixelGroups, DepthAndWritesOfAPixelDoNotDependOnWhereItsGroupStarts) {
    const auto texture = AlphaColumns();
    const Layering cases[] = {
        {"24-bit depth, replacing", D3DFMT_D24X8, false, 0xF},
        {"16-bit depth, replacing", D3DFMT_D16, false, 0xF},
        {"24-bit depth, blending the translucent texels", D3DFMT_D24X8, true, 0xF},
        {"16-bit depth, red and green written", D3DFMT_D16, false,
         D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN},
        {"24-bit depth, blending, blue written", D3DFMT_D24X8, true, D3DCOLORWRITEENABLE_BLUE},
    };
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
        for (const Layering& c : cases) {
            const auto reference = DrawCrossingPlanesFrom(0, *texture, c, samples);
            for (int left = 1; left < kCompared; ++left) {
                EXPECT_EQ(DifferingPixels(DrawCrossingPlanesFrom(left, *texture, c, samples), reference), 0)
                    << c.name << ", viewport from column " << left << ", samples " << samples;
            }
        }
    }
}

// A wedge whose rows end at every column, drawn over a slanted textured
// background and then covered by a plane that shows what the depth buffer
// holds. The last group of a row's span goes the vector way where the row
// holds all its lanes (with one sample; whole groups only with two to four);
// with the alpha test on (and passing everything) every pixel goes one by
// one. The two must give the same pixels: no lane past the span's end
// written, in colour or depth, and no covered pixel left out.
constexpr UINT kWedgeWidth = 70, kWedgeHeight = 48;  // not a whole number of groups wide

std::vector<std::uint32_t> DrawWedge(const Texture& texture, const Layering& c, D3DMULTISAMPLE_TYPE samples,
                                     bool pixelByPixel) {
    Device dev(kWedgeWidth, kWedgeHeight, samples, c.depth);
    dev.Clear(0xFF3070B0);
    ModulatedTexture(dev, texture);
    DWORD* rs = dev.state.renderStates;
    rs[D3DRS_ALPHATESTENABLE] = pixelByPixel;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    rs[D3DRS_COLORWRITEENABLE] = c.writeMask;
    const float x0 = -0.5f, x1 = kWedgeWidth - 0.5f, y0 = -0.5f, y1 = kWedgeHeight - 0.5f;
    // Background: every column its own texel and depth, nearer on the right.
    dev.Draw(D3DPT_TRIANGLESTRIP,
             std::vector<ScreenVertex>{{x0, y0, 0.7f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                       {x1, y0, 0.3f, 1.0f, 0xFFC0FFC0, 4.375f, 0.0f},
                                       {x0, y1, 0.7f, 1.0f, 0xFFFFC0C0, 0.0f, 0.0f},
                                       {x1, y1, 0.3f, 1.0f, 0xFFC0C0FF, 4.375f, 0.0f}},
             kScreenFvf);
    rs[D3DRS_ALPHABLENDENABLE] = c.blend;
    // The wedge: from column 1 to a right edge that crosses every column and
    // leaves the target; in front of the background on the left, behind it on the right.
    dev.Draw(D3DPT_TRIANGLELIST,
             std::vector<ScreenVertex>{{1.3f, y0, 0.2f, 1.0f, 0xFFFFFFFF, 0.1f, 0.0f},
                                       {kWedgeWidth + 9.7f, y1, 0.9f, 1.0f, 0xFF80FFFF, 5.3f, 0.0f},
                                       {1.3f, y1, 0.2f, 1.0f, 0xFFFFFF80, 0.1f, 0.0f}},
             kScreenFvf);
    // A plane at middle depth, drawn where the depth buffer holds something farther.
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    dev.DrawRect(x0, y0, x1, y1, 0xFF202020, 0.5f);
    return dev.Read();
}

TEST(PixelGroups, TheLastGroupOfARowWritesWhatPixelByPixelWritingWrites) {
    const auto texture = AlphaColumns();
    const Layering cases[] = {
        {"24-bit depth, replacing", D3DFMT_D24X8, false, 0xF},
        {"16-bit depth, replacing", D3DFMT_D16, false, 0xF},
        {"24-bit depth, blending the translucent texels", D3DFMT_D24X8, true, 0xF},
        {"16-bit depth, blending, red and green written", D3DFMT_D16, true,
         D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN},
    };
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES}) {
        for (const Layering& c : cases) {
            const auto byPixel = DrawWedge(*texture, c, samples, true);
            const auto byGroup = DrawWedge(*texture, c, samples, false);
            int differing = 0;
            for (std::size_t i = 0; i < byPixel.size(); ++i) differing += byPixel[i] != byGroup[i];
            EXPECT_EQ(differing, 0) << c.name << ", samples " << samples;
        }
    }
}

}  // namespace
}  // namespace reftest
