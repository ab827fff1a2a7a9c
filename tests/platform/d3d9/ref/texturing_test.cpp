// Texturing: perspective-correct coordinates, level of detail and mip
// selection, each filter, anisotropic probes, and the texture formats read in
// their real memory layout.
#include <cmath>

#include "ref_fixture.h"

namespace reftest {
namespace {

// Stage 0 shows its texture as it is.
void ShowTexture(Device& dev, const TextureView& view, DWORD mag, DWORD min, DWORD mip) {
    DWORD* ts = dev.state.stageStates[0];
    ts[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    DWORD* ss = dev.state.samplerStates[0];
    ss[D3DSAMP_MAGFILTER] = mag;
    ss[D3DSAMP_MINFILTER] = min;
    ss[D3DSAMP_MIPFILTER] = mip;
    dev.state.textures[0] = &view;
}

// A screen rectangle from (0, 0) to (w, h) pixel edges with the texture corners
// (0, 0) to (u, v); rhw per row: top and bottom.
void DrawTexturedRect(Device& dev, float w, float h, float u, float v, float rhwTop = 1, float rhwBottom = 1,
                      float rhwRight = 0) {
    const float rr = rhwRight > 0 ? rhwRight : rhwTop;
    const float rb = rhwRight > 0 ? rhwRight : rhwBottom;
    dev.Draw(D3DPT_TRIANGLESTRIP,
             std::vector<ScreenVertex>{{-0.5f, -0.5f, 0.5f, rhwTop, 0xFFFFFFFF, 0, 0},
                                       {w - 0.5f, -0.5f, 0.5f, rr, 0xFFFFFFFF, u, 0},
                                       {-0.5f, h - 0.5f, 0.5f, rhwBottom, 0xFFFFFFFF, 0, v},
                                       {w - 0.5f, h - 0.5f, 0.5f, rb, 0xFFFFFFFF, u, v}},
             kScreenFvf);
}

double Fraction(double v) { return v - std::floor(v); }

TEST(Texturing, CoordinatesArePerspectiveCorrect) {
    // Eight stripes across u; the right side lies four times as far as the left.
    auto stripes = MakeTexture(8, 1, 1, [](UINT, UINT x, UINT) { return 0xFF000000u | (x * 0x1F1F1F); });
    Device dev(64, 2);
    ShowTexture(dev, stripes->view, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
    DrawTexturedRect(dev, 64, 2, 1, 1, 1.0f, 1.0f, 0.25f);
    const auto px = dev.Read();
    int checked = 0;
    for (int x = 0; x < 64; ++x) {
        const double t = (x + 0.5) / 64;
        const double u = t * 0.25 / ((1 - t) * 1.0 + t * 0.25);
        if (Fraction(u * 8) < 0.02 || Fraction(u * 8) > 0.98) continue;
        EXPECT_EQ(Red(px[x]), static_cast<std::uint32_t>(std::floor(u * 8)) * 0x1F) << "x " << x;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

const std::uint32_t kLevelColours[] = {0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFFFFFF00,
                                       0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF800000};

TEST(Texturing, MipLevelsAppearWhereTheLevelOfDetailSaysOnARecedingPlane) {
    auto coloured = MakeTexture(256, 256, 9, [](UINT l, UINT, UINT) { return kLevelColours[l]; });
    for (float bias : {0.0f, 1.0f, -0.5f}) {
        Device dev(64, 64);
        ShowTexture(dev, coloured->view, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT);
        dev.state.samplerStates[0][D3DSAMP_MIPMAPLODBIAS] = FloatBits(bias);
        // The plane's top row lies ten times as far as its bottom row.
        const double U = 0.25, V = 8, rt = 0.1, rb = 1.0, H = 64;
        DrawTexturedRect(dev, 64, 64, static_cast<float>(U), static_cast<float>(V), static_cast<float>(rt),
                         static_cast<float>(rb));
        const auto px = dev.Read();
        int checked = 0;
        for (int y = 0; y < 64; ++y) {
            // v(t) = V rb t / (rt + t (rb - rt)) along the rows, u = U s across them.
            const double t = (y + 0.5) / H;
            const double denominator = rt + t * (rb - rt);
            const double dvdy = V * rb * rt / (denominator * denominator) / H;
            const double dudx = U / 64;
            const double lod = std::log2(std::max(dvdy, dudx) * 256) + bias;
            const double clamped = std::clamp(lod, 0.0, 8.0);
            if (std::abs(Fraction(clamped) - 0.5) < 0.02) continue;
            const int level = static_cast<int>(std::floor(clamped + 0.5));
            for (int x = 0; x < 64; ++x) ASSERT_EQ(px[y * 64 + x], kLevelColours[level]) << "row " << y << " bias " << bias;
            ++checked;
        }
        EXPECT_GT(checked, 55);
    }
}

TEST(Texturing, FiltersWithinAndBetweenLevels) {
    struct Case {
        const char* name;
        UINT texWidth;         // level 0 is texWidth x texWidth
        float texelsPerPixel;  // in both directions
        DWORD mag, min, mip;
        std::uint32_t expectedRed[4];  // pixels 0 .. 3 of row 0
    };
    // Level 0: texels alternate black and white in u; levels 1 and up: level 1 red, level 2 dark red.
    const Case cases[] = {
        // Magnification: 2 texels over 8 pixels, point shows the texel under the centre.
        {"point magnification", 2, 0.25f, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, {0, 0, 0, 0}},
        // Linear: texel coordinate (x + 0.5) / 4 - 0.5 blends with the wrapped neighbour.
        {"linear magnification", 2, 0.25f, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_NONE, {96, 32, 32, 96}},
        // Minification by two without mipmaps: point takes texel 2x + 1, linear averages 2x and 2x + 1.
        {"point minification", 16, 2.0f, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, {255, 255, 255, 255}},
        {"linear minification", 16, 2.0f, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_NONE, {128, 128, 128, 128}},
        // Mipmapped: lod 1 is level 1; lod 1.5 blends levels 1 and 2 half and half; point mip rounds half up.
        {"point mip at lod 1", 64, 2.0f, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, {255, 255, 255, 255}},
        {"linear mip at lod 1.5", 64, 2.828427f, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR, {192, 192, 192, 192}},
        {"point mip at lod 1.5", 64, 2.83f, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        auto texture = MakeTexture(c.texWidth, c.texWidth, c.mip == D3DTEXF_NONE ? 1 : 3, [](UINT l, UINT x, UINT) {
            if (l == 0) return (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            return l == 1 ? 0xFFFF0000u : 0xFF800000u;
        });
        Device dev(8, 8);
        ShowTexture(dev, texture->view, c.mag, c.min, c.mip);
        const float span = 8 * c.texelsPerPixel / static_cast<float>(c.texWidth);
        DrawTexturedRect(dev, 8, 8, span, span);
        const auto px = dev.Read();
        for (int x = 0; x < 4; ++x) EXPECT_NEAR(Red(px[x]), c.expectedRed[x], 1.0) << c.name << " pixel " << x;
    }
}

TEST(Texturing, AnisotropicProbesFollowTheMajorAxis) {
    struct Case {
        DWORD maxAnisotropy;
        bool alongV;  // the footprint's long axis runs along v instead of u
        bool grey;    // level 0 averaged (enough probes) rather than the red of a smaller level
    };
    for (const Case& c : {Case{16, false, true}, Case{8, false, true}, Case{16, true, true}, Case{4, false, false},
                          Case{1, false, false}}) {
        // Level 0: one-texel stripes across the long axis; smaller levels red.
        const bool alongV = c.alongV;
        auto texture = MakeTexture(64, 64, 7, [alongV](UINT l, UINT x, UINT y) {
            if (l > 0) return 0xFFFF0000u;
            return ((alongV ? y : x) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        });
        Device dev(8, 8);
        ShowTexture(dev, texture->view, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR);
        dev.state.samplerStates[0][D3DSAMP_MAXANISOTROPY] = c.maxAnisotropy;
        // Eight texels per pixel along the long axis, one across it.
        DrawTexturedRect(dev, 8, 8, c.alongV ? 0.125f : 1.0f, c.alongV ? 1.0f : 0.125f);
        const std::uint32_t p = dev.Read()[3 * 8 + 3];
        if (c.grey) {
            EXPECT_NEAR(Red(p), 128, 1) << c.maxAnisotropy;
            EXPECT_NEAR(Green(p), 128, 1) << c.maxAnisotropy;
        } else {
            EXPECT_EQ(p, 0xFFFF0000u) << c.maxAnisotropy;
        }
    }
}

TEST(Texturing, FormatsAreReadInTheirMemoryLayout) {
    struct Case {
        D3DFORMAT format;
        std::vector<std::uint8_t> texel;  // bytes of one texel in memory
        std::uint32_t rgb;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x30, 0x40}, 0x302010, 0x40},
        {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x30, 0x00}, 0x302010, 0xFF},
        {D3DFMT_R8G8B8, {0x10, 0x20, 0x30}, 0x302010, 0xFF},
        {D3DFMT_A4R4G4B4, {0xC4, 0x78}, 0x88CC44, 0x77},
        {D3DFMT_R5G6B5, {0xF0, 0x07}, 0x00FF84, 0xFF},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFF0000, 0xFF},
    };
    for (const Case& c : cases) {
        // 3 x 2 texels with rows padded to show that the pitch is honoured.
        const UINT bpp = static_cast<UINT>(c.texel.size()), pitch = 3 * bpp + 5;
        std::vector<std::uint8_t> bytes(pitch * 2, 0xEE);
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 3; ++x) std::copy(c.texel.begin(), c.texel.end(), bytes.begin() + y * pitch + x * bpp);
        TextureView view{};
        view.format = c.format;
        view.levelCount = 1;
        view.levels[0] = {3, 2, pitch, bytes.data()};
        view.id = Texture::NextId();
        view.revision = 1;
        for (bool alphaMatches : {true, false}) {
            Device dev(4, 4);
            ShowTexture(dev, view, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
            dev.state.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
            dev.state.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_EQUAL;
            dev.state.renderStates[D3DRS_ALPHAREF] = alphaMatches ? c.alpha : c.alpha ^ 1;
            DrawTexturedRect(dev, 4, 4, 1, 1);
            const std::uint32_t p = dev.Read()[5];
            EXPECT_EQ(p, alphaMatches ? (0xFF000000u | c.rgb) : 0xFF000000u) << "format " << c.format;
        }
    }
}

TEST(Texturing, ChangedContentsAreSeenAtTheNextDraw) {
    auto texture = MakeTexture(1, 1, 1, [](UINT, UINT, UINT) { return 0xFF112233u; });
    texture->view.format = D3DFMT_X8R8G8B8;  // a decoded format, so the device keeps a copy
    Device dev(2, 2);
    ShowTexture(dev, texture->view, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
    DrawTexturedRect(dev, 2, 2, 1, 1);
    EXPECT_EQ(dev.Read()[0], 0xFF112233u);
    const std::uint32_t next = 0x00445566;
    std::memcpy(texture->levels[0].data(), &next, 4);
    ++texture->view.revision;
    DrawTexturedRect(dev, 2, 2, 1, 1);
    EXPECT_EQ(dev.Read()[0], 0xFF445566u);
}

TEST(Texturing, ContentsChangedBetweenDrawsOfOneFrameReachOnlyTheLaterDraws) {
    // The first draw of a frame runs while the caller goes on, the next ones
    // wait in a queue: a texture changed between two draws must not change
    // what the earlier ones show, whether they are in flight or queued.
    auto texture = MakeTexture(1, 1, 1, [](UINT, UINT, UINT) { return 0xFF112233u; });
    texture->view.format = D3DFMT_X8R8G8B8;  // a decoded format, so the device keeps a copy
    for (unsigned threads : {1u, 2u, 4u}) {
        Device dev(8, 64, D3DMULTISAMPLE_NONE, D3DFMT_D24X8, threads);
        dev.DrawRect(-0.5f, 47.5f, 7.5f, 63.5f, 0xFF0000FF);  // untextured, bottom quarter
        ShowTexture(dev, texture->view, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
        DrawTexturedRect(dev, 8, 16, 1, 1);  // top quarter, the old contents
        const std::uint32_t next = 0x00445566;
        std::memcpy(texture->levels[0].data(), &next, 4);
        ++texture->view.revision;
        DrawTexturedRect(dev, 4, 32, 1, 1);  // left half of the top half, the new contents
        const std::vector<std::uint32_t> pixels = dev.Read();
        EXPECT_EQ(pixels[8 * 0 + 6], 0xFF112233u) << threads << " threads";
        EXPECT_EQ(pixels[8 * 10 + 7], 0xFF112233u) << threads << " threads";
        EXPECT_EQ(pixels[8 * 0 + 1], 0xFF445566u) << threads << " threads";
        EXPECT_EQ(pixels[8 * 20 + 3], 0xFF445566u) << threads << " threads";
        EXPECT_EQ(pixels[8 * 20 + 5], 0xFF000000u) << threads << " threads";
        EXPECT_EQ(pixels[8 * 60 + 5], 0xFF0000FFu) << threads << " threads";
        // Back at the old contents for the next frame.
        std::memcpy(texture->levels[0].data(), "\x33\x22\x11\xFF", 4);
        ++texture->view.revision;
    }
}

}  // namespace
}  // namespace reftest
