// Per-pixel operations: depth precision, table fog, alpha test, blending, the
// colour write mask, texture stages without textures, and thread-independent pictures.
#include <cmath>

#include "ref_fixture.h"

namespace reftest {
namespace {

// Renders small pictures and compares pixels read back with values worked out by hand, or whole
// pictures with each other. Each case builds its own Device, so no state or depth carries over
// from one case to the next. State goes into dev.state before the draw that is to use it, and Read
// comes after the last draw. The 4 by 4 cases look at element 5, pixel (1, 1), which lies well
// inside quads that reach past the target, so edge rules play no part. The last test instead
// compares every pixel of one larger scene.
TEST(PixelOps, DepthTestKeepsTheFormatsPrecision) {
    struct Case {
        D3DFORMAT format;
        float gap;        // how much further the first quad lies
        bool nearerWins;  // with D3DCMP_LESS, the second (nearer) quad is drawn
    };
    // A 16-bit step is 1/65535, about 1.5e-5, so a gap of 4e-6 vanishes: 32767.5 and 32767.76 both
    // round to 32768, and LESS rejects the equal depth. In 24 bits the same gap is about 67 steps,
    // and 1/4096 is about 16 steps of 16 bits. The gap of 1e-8 is already lost in the float sum,
    // since floats just above 0.5 lie about 6e-8 apart.
    for (const Case& c : {Case{D3DFMT_D16, 4e-6f, false}, Case{D3DFMT_D24X8, 4e-6f, true},
                          Case{D3DFMT_D16, 1.0f / 4096, true}, Case{D3DFMT_D24X8, 1e-8f, false}}) {
        for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
            Device dev(4, 4, samples, c.format);
            dev.state.renderStates[D3DRS_ZFUNC] = D3DCMP_LESS;
            dev.DrawRect(-1, -1, 5, 5, 0xFF00FF00, 0.5f + c.gap);
            dev.DrawRect(-1, -1, 5, 5, 0xFFFF0000, 0.5f);
            EXPECT_EQ(dev.Read()[5], c.nearerWins ? 0xFFFF0000u : 0xFF00FF00u)
                << "format " << c.format << " gap " << c.gap << " samples " << samples;
        }
    }
}

TEST(PixelOps, DepthIsPerSampleAlongIntersections) {
    // Two quads that cross in depth along x = 2: left of it the red quad is in
    // front, right of it the green one, with a mixed pixel only where they cross.
    Device dev(4, 1, D3DMULTISAMPLE_4_SAMPLES);
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    auto quad = [&](float zLeft, float zRight, D3DCOLOR c) {
        dev.Draw(D3DPT_TRIANGLESTRIP,
                 std::vector<ScreenVertex>{{-0.5f, -1, zLeft, 1, c, 0, 0}, {3.5f, -1, zRight, 1, c, 0, 0},
                                           {-0.5f, 2, zLeft, 1, c, 0, 0}, {3.5f, 2, zRight, 1, c, 0, 0}},
                 kScreenFvf);
    };
    // Depth changes by 0.1 per pixel, so the quads meet at depth 0.4. At the centre of pixel 1 red
    // has 0.35 and green 0.45; at pixel 2 it is the other way round. Pixel centres are whole
    // numbers, so x = 1.5 is the border between the two pixels and each keeps a single colour in
    // all its samples.
    quad(0.2f, 0.6f, 0xFFFF0000);
    quad(0.6f, 0.2f, 0xFF00FF00);
    const auto px = dev.Read();
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[3], 0xFF00FF00u);
    // The crossing at x = 1.5 splits pixels 1 and 2 between the quads.
    EXPECT_EQ(px[1], 0xFFFF0000u);
    EXPECT_EQ(px[2], 0xFF00FF00u);
}

TEST(PixelOps, ExponentialTableFogAtKnownDepths) {
    // Pre-transformed quads at eye depth w = 1 / rhw; white fades to red by exp(-density * w).
    // Fog goes by w only under a projection that is not affine.
    for (float w : {1.0f, 20.0f, 55.0f, 150.0f}) {
        Device dev(4, 4);
        // Makes clip-space w follow z, which is what counts as not affine. The quad is already
        // transformed, so the matrix does not move it.
        dev.state.projection.m[2][3] = 1.0f;
        dev.state.projection.m[3][3] = 0.0f;
        dev.state.renderStates[D3DRS_FOGENABLE] = TRUE;
        dev.state.renderStates[D3DRS_FOGCOLOR] = 0x00FF0000;
        dev.state.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_EXP;
        // Render states are DWORDs, so the density is passed as the bit pattern of the float.
        dev.state.renderStates[D3DRS_FOGDENSITY] = FloatBits(0.0125f);
        const float rhw = 1.0f / w;
        dev.Draw(D3DPT_TRIANGLESTRIP,
                 std::vector<ScreenVertex>{{-1, -1, 0.5f, rhw, 0xFFFFFFFF, 0, 0}, {5, -1, 0.5f, rhw, 0xFFFFFFFF, 0, 0},
                                           {-1, 5, 0.5f, rhw, 0xFFFFFFFF, 0, 0}, {5, 5, 0.5f, rhw, 0xFFFFFFFF, 0, 0}},
                 kScreenFvf);
        // At w = 20 this is exp(-0.25) = 0.779, so green and blue come to about 199. The quad's z
        // is 0.5 for every w; fog taken from z would give about 253 each time and fail.
        const double f = std::exp(-0.0125 * w);
        const auto p = dev.Read()[5];
        // White and the fog colour both have full red, so red stays at 255 whatever the fog
        // factor.
        EXPECT_EQ(Red(p), 255u);
        EXPECT_NEAR(Green(p), 255 * f, 1.0) << "w " << w;
        EXPECT_NEAR(Blue(p), 255 * f, 1.0) << "w " << w;
    }
}

TEST(PixelOps, AlphaTestBlendAndWriteMask) {
    struct Case {
        const char* name;
        D3DCOLOR source;
        DWORD alphaTest, alphaRef, alphaFunc;
        DWORD blend, srcBlend, destBlend;
        DWORD writeMask;
        std::uint32_t expected;  // over a background of 0xFF204080
    };
    // For the half alpha case the source weighs 128/255 and the background 127/255: red is (255 *
    // 128 + 32 * 127) / 255 = 144 = 0x90. In the additive case even the smallest sum, 240 + 32 =
    // 272, passes 255. Expected values have alpha 0xFF even where a source of alpha 8 replaces the
    // pixel.
    const Case cases[] = {
        {"opaque replaces", 0xFFFFFFFF, FALSE, 0, D3DCMP_ALWAYS, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, 0xF, 0xFFFFFFFF},
        {"alpha 7 fails ref 8", 0x07FFFFFF, TRUE, 8, D3DCMP_GREATEREQUAL, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, 0xF,
         0xFF204080},
        {"alpha 8 passes ref 8", 0x08FFFFFF, TRUE, 8, D3DCMP_GREATEREQUAL, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, 0xF,
         0xFFFFFFFF},
        {"half alpha blends", 0x80FFFFFF, FALSE, 0, D3DCMP_ALWAYS, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xF,
         0xFF90A0C0},
        {"additive saturates", 0xFFF0F0F0, FALSE, 0, D3DCMP_ALWAYS, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, 0xF, 0xFFFFFFFF},
        {"red only", 0xFF000000, FALSE, 0, D3DCMP_ALWAYS, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO,
         D3DCOLORWRITEENABLE_RED, 0xFF004080},
        {"nothing written", 0xFFFFFFFF, FALSE, 0, D3DCMP_ALWAYS, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 0xFF204080},
    };
    for (const Case& c : cases) {
        Device dev(4, 4, D3DMULTISAMPLE_2_SAMPLES);
        dev.Clear(0xFF204080);
        DWORD* rs = dev.state.renderStates;
        rs[D3DRS_ALPHATESTENABLE] = c.alphaTest;
        rs[D3DRS_ALPHAREF] = c.alphaRef;
        rs[D3DRS_ALPHAFUNC] = c.alphaFunc;
        rs[D3DRS_ALPHABLENDENABLE] = c.blend;
        rs[D3DRS_SRCBLEND] = c.srcBlend;
        rs[D3DRS_DESTBLEND] = c.destBlend;
        rs[D3DRS_COLORWRITEENABLE] = c.writeMask;
        dev.DrawRect(-1, -1, 5, 5, c.source);
        EXPECT_EQ(dev.Read()[5], c.expected) << c.name;
    }
}

TEST(PixelOps, StagesWithoutTexturePassTheCurrentColour) {
    auto texture = MakeTexture(2, 2, 1, [](UINT, UINT, UINT) { return 0x8000FF00u; });
    struct Case {
        const char* name;
        bool bindStage1;
        DWORD colorOp0, alphaOp0;
        DWORD colorOp1, alphaOp1;
        std::uint32_t expected;  // diffuse is 0xFF0000FF drawn with SRCALPHA / INVSRCALPHA over black
    };
    // Blending makes the final alpha visible: the texture's green with its own alpha 0x80 gives
    // 0x80 over black, but with the diffuse alpha 0xFF it stays 0xFF. In the modulate case the
    // missing texture must leave the diffuse blue unchanged; sampled as black it would turn the
    // pixel black.
    const Case cases[] = {
        {"no textures anywhere", false, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1,
         0xFF0000FF},
        {"texture on stage 1 only", true, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1,
         0xFF008000},
        {"stage 1 alpha disabled keeps diffuse alpha", true, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1,
         D3DTOP_DISABLE, 0xFF00FF00},
        {"colour disable at stage 0 ends the chain", true, D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1,
         D3DTOP_SELECTARG1, 0xFF0000FF},
        {"modulate with missing texture", false, D3DTOP_MODULATE, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_DISABLE,
         0xFF0000FF},
    };
    for (const Case& c : cases) {
        Device dev(4, 4);
        DWORD* rs = dev.state.renderStates;
        rs[D3DRS_ALPHABLENDENABLE] = TRUE;
        rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
        rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
        // Stages 2 to 7 also select a texture they do not have, so a colour made at stage 1 has to
        // pass through all of them unchanged.
        for (DWORD s = 0; s < 8; ++s) {
            DWORD* ts = dev.state.stageStates[s];
            // The vertices carry one pair of texture coordinates, so every stage reads set 0.
            ts[D3DTSS_TEXCOORDINDEX] = 0;
            ts[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
            ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
            ts[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
            ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        }
        dev.state.stageStates[0][D3DTSS_COLOROP] = c.colorOp0;
        dev.state.stageStates[0][D3DTSS_ALPHAOP] = c.alphaOp0;
        dev.state.stageStates[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
        dev.state.stageStates[0][D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
        dev.state.stageStates[1][D3DTSS_COLOROP] = c.colorOp1;
        dev.state.stageStates[1][D3DTSS_ALPHAOP] = c.alphaOp1;
        if (c.bindStage1) dev.state.textures[1] = &texture->view;
        dev.DrawRect(-1, -1, 5, 5, 0xFF0000FF);
        EXPECT_EQ(dev.Read()[5], c.expected) << c.name;
    }
}

// A scene with every kind of work: perspective, texture, blending, multisampling.
std::vector<std::uint32_t> RenderScene(unsigned threads) {
    // Level 0 is a checkerboard of opaque and translucent squares four texels wide; each smaller
    // level is one flat colour, different from its neighbours', so a change in the chosen level
    // shows in the picture.
    auto texture = MakeTexture(64, 64, 7, [](UINT l, UINT x, UINT y) {
        return l == 0 ? (((x / 4 + y / 4) & 1) ? 0xFFFFFFFFu : 0x80102030u) : 0xFF000000u | (0x3F << (8 * (l % 3)));
    });
    // Neither 97 nor 61 divides by 2 or 3, so neither columns nor rows split evenly among the
    // thread counts compared.
    Device dev(97, 61, D3DMULTISAMPLE_5_SAMPLES, D3DFMT_D24X8, threads);
    dev.state.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    dev.state.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
    dev.state.renderStates[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    dev.state.renderStates[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    dev.state.textures[0] = &texture->view;
    dev.state.samplerStates[0][D3DSAMP_MINFILTER] = D3DTEXF_ANISOTROPIC;
    dev.state.samplerStates[0][D3DSAMP_MAGFILTER] = D3DTEXF_LINEAR;
    dev.state.samplerStates[0][D3DSAMP_MIPFILTER] = D3DTEXF_LINEAR;
    dev.state.samplerStates[0][D3DSAMP_MAXANISOTROPY] = 16;
    dev.state.projection = Perspective(0.8f, 1.5f, 1.0f, 100.0f);
    std::vector<WorldVertex> strip;
    // Thirteen steps of 0.5236, a twelfth of a turn, close a funnel whose last pair of vertices
    // meets the first. It narrows from radius 1.5 at depth 2.5 to 0.3 at depth 40, so the texture
    // is strongly minified towards the centre.
    for (int i = 0; i <= 12; ++i) {
        const float a = i * 0.5236f;
        strip.push_back({1.5f * std::sin(a), 1.5f * std::cos(a), 2.5f, 0xFFFFFFFF, i / 6.0f, 8});
        strip.push_back({0.3f * std::sin(a), 0.3f * std::cos(a), 40.0f, 0xFF808080, i / 6.0f, 0});
    }
    dev.Draw(D3DPT_TRIANGLESTRIP, strip, kWorldFvf);
    return dev.Read();
}

TEST(PixelOps, PicturesDoNotDependOnTheNumberOfThreads) {
    // The picture from one thread is the reference, and the comparison is exact: a single
    // differing pixel fails.
    const auto one = RenderScene(1);
    EXPECT_EQ(RenderScene(2), one);
    EXPECT_EQ(RenderScene(3), one);
}

}  // namespace
}  // namespace reftest
