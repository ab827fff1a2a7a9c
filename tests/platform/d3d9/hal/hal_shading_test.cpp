// What colour the adapter device gives a pixel: texture formats, the
// texture-stage chain, alpha test, blending, write mask, fog and filtering,
// read back from real GL framebuffers.
#include <bit>
#include <cmath>
#include <vector>

#include "hal_test_support.h"

namespace haltest {
namespace {

constexpr D3DCOLOR kDiffuse = 0x80C08040;  // alpha 0x80
// Its alpha, 0xC0, differs from the diffuse 0x80, so the alpha read back shows which of the two a
// stage chose.
constexpr D3DCOLOR kTexel = 0xC040FF80;

// a x b per channel, rounded, as 8-bit colour arithmetic gives it.
std::uint32_t Modulate(std::uint32_t a, std::uint32_t b) {
    // Alpha goes through the same loop as the colours. For kTexel and kDiffuse, red is 0x40 x 0xC0
    // / 255 = 48.19, so 0x30; green is 0x80 and blue 0x20, which gives the colour 0x308020.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double v = (a >> shift & 0xFF) * (b >> shift & 0xFF) / 255.0;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// Gives each shading test a cleared target with alpha and a default state to alter. Tests change
// state_ and then draw. Settings stay in place between draws of one test, so a loop over cases
// must overwrite or reset whatever an earlier case set.
class HalShading : public HalTest {
protected:
    void SetUp() override {
        HalTest::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function. Without
        // this check the lines below would go on with a null backend_.
        if (IsSkipped() || HasFatalFailure()) return;
        // A back buffer with alpha, so the alpha channel can be read back too.
        ASSERT_EQ(MakeTargets(D3DMULTISAMPLE_NONE, D3DFMT_D24X8, D3DFMT_A8R8G8B8), D3D_OK);
        ClearAll(0x00000000);
        state_ = DefaultPipelineState(width_, height_);
        // With culling off, the winding of a rectangle cannot decide whether it is drawn.
        state_.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    }

    // A square of the texture mapped one texel to one pixel, over pixels 8 to
    // 11. Its edges lie between pixel centres: which pixel owns an edge
    // through a centre is each GL driver's own choice (OpenGL asks only that
    // two triangles sharing the edge do not both draw it).
    std::uint32_t DrawAndRead(D3DCOLOR diffuse, UINT x = 8, UINT y = 8) {
        // The target is not cleared here, so blending and rejected pixels see what the caller left
        // there. The result is the whole pixel, alpha included.
        Stream stream;
        stream.Set(ScreenRect(7.5f, 7.5f, 11.5f, 11.5f, diffuse));
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        const auto pixels = Read();
        // Rows are packed width_ pixels apart, top row first, so the default (8, 8) is the
        // square's top left pixel.
        return pixels[y * width_ + x];
    }

    // Every texel is the same, so the result does not depend on texture coordinates or filtering.
    // The level pointers are filled in only by View(), so call it on the returned object.
    static Texture Solid(D3DCOLOR color) {
        Texture texture(D3DFMT_A8R8G8B8, 4);
        texture.AddLevel(4, 4, std::vector<std::uint32_t>(16, color));
        return texture;
    }

    d3d9::PipelineState state_{};
};

// Draws a 2 x 2 texture of each format and compares all four texels with their A8R8G8B8
// equivalents. Formats without alpha must read back as opaque, whatever their unused bits hold.
TEST_F(HalShading, TexturesKeepTheirMemoryFormats) {
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        std::uint32_t texels[4];    // as they lie in memory, little-endian
        std::uint32_t expected[4];  // A8R8G8B8
    };
    // Narrow channels widen by repeating their top bits. In R5G6B5, 0x8410 holds 16, 32 and 16:
    // 10000 becomes 10000100 (0x84) and 100000 becomes 10000010 (0x82), hence 0xFF848284. In
    // A4R4G4B4 each digit doubles, so 0x1234 gives 0x11223344.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 4, {0x80FF0000, 0xFF00FF00, 0x400000FF, 0x00123456},
         {0x80FF0000, 0xFF00FF00, 0x400000FF, 0x00123456}},
        {D3DFMT_X8R8G8B8, 4, {0x00FF0000, 0x1200FF00, 0x000000FF, 0x00123456},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
        {D3DFMT_R8G8B8, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
        {D3DFMT_R5G6B5, 2, {0xF800, 0x07E0, 0x001F, 0x8410}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
        {D3DFMT_A4R4G4B4, 2, {0xFF00, 0x80F0, 0x000F, 0x1234}, {0xFFFF0000, 0x8800FF00, 0x000000FF, 0x11223344}},
        {D3DFMT_A1R5G5B5, 2, {0xFC00, 0x83E0, 0x001F, 0x8000}, {0xFFFF0000, 0xFF00FF00, 0x000000FF, 0xFF000000}},
    };
    // Takes the texel colour alone, so the vertex colour has no part in the result.
    state_.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    for (const Case& c : cases) {
        Texture texture(c.format, c.bytes);
        // Only the low c.bytes bytes of each word are stored and rows are not padded, so an R8G8B8
        // row here is 6 bytes long, not a multiple of four.
        texture.AddLevel(2, 2, {c.texels[0], c.texels[1], c.texels[2], c.texels[3]});
        state_.textures[0] = texture.View();
        ClearAll(0x00000000);
        Stream stream;
        // Pixels 8 and 9, each at a texel's centre; no edge through a pixel centre.
        stream.Set(ScreenRect(7.5f, 7.5f, 9.5f, 9.5f, 0xFFFFFFFF));
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        const auto pixels = Read();
        // Same order as the texels: left to right, then top to bottom.
        const std::uint32_t got[4] = {pixels[8 * width_ + 8], pixels[8 * width_ + 9], pixels[9 * width_ + 8],
                                      pixels[9 * width_ + 9]};
        // Near() looks at the three colour channels only, so alpha needs a comparison of its own.
        for (int i = 0; i < 4; ++i) {
            // GL expands 4-, 5- and 6-bit channels by rounding, Direct3D by
            // repeating the bits: they differ by at most one step.
            EXPECT_TRUE(Near(got[i], c.expected[i], 1) && std::abs(int(got[i] >> 24) - int(c.expected[i] >> 24)) <= 1)
                << "format " << c.format << " texel " << i << ": " << std::hex << got[i] << " expected "
                << c.expected[i];
        }
    }
}

// Each case alters a fresh default state and draws with the same diffuse colour. The defaults
// multiply texture and current colour at stage 0 and take alpha from the texture, so a case sets
// only what differs from that.
TEST_F(HalShading, TextureStagesCombineTheirArguments) {
    Texture tex0 = Solid(kTexel);
    Texture tex1 = Solid(0xFF204060);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the textures
        // reach them as arguments.
        void (*setup)(d3d9::PipelineState&, const d3d9::TextureView*, const d3d9::TextureView*);
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"modulate texture and diffuse",
         [](d3d9::PipelineState& s, const d3d9::TextureView* t0, const d3d9::TextureView*) { s.textures[0] = t0; },
         (Modulate(kTexel, kDiffuse) & 0x00FFFFFF) | (kTexel & 0xFF000000)},
        {"no texture passes the diffuse colour", [](d3d9::PipelineState&, const d3d9::TextureView*,
                                                    const d3d9::TextureView*) {},
         kDiffuse},
        {"select argument 2 (diffuse)",
         [](d3d9::PipelineState& s, const d3d9::TextureView* t0, const d3d9::TextureView*) {
             // The texture stays bound although the colour ignores it: alpha still comes from the
             // texel, so the pixel is 0xC0C08040.
             s.textures[0] = t0;
             s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG2;
             s.stageStates[0][D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
         },
         (kDiffuse & 0x00FFFFFF) | (kTexel & 0xFF000000)},
        {"alpha disabled keeps the current alpha",
         [](d3d9::PipelineState& s, const d3d9::TextureView* t0, const d3d9::TextureView*) {
             s.textures[0] = t0;
             s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
             // Only alpha is switched off at this stage, so the texel's colour arrives with the
             // diffuse alpha: 0x8040FF80.
             s.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
         },
         (kTexel & 0x00FFFFFF) | (kDiffuse & 0xFF000000)},
        {"colour disabled at stage 0 ends the chain",
         [](d3d9::PipelineState& s, const d3d9::TextureView* t0, const d3d9::TextureView* t1) {
             s.textures[0] = t0;
             s.textures[1] = t1;
             s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_DISABLE;
             // Stage 1 would show the second texture if it were reached. Getting the diffuse
             // colour proves that the chain stopped at stage 0.
             s.stageStates[1][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
         },
         kDiffuse},
        {"stage 1 carries the texture, stage 0 has none",
         [](d3d9::PipelineState& s, const d3d9::TextureView*, const d3d9::TextureView* t1) {
             s.textures[1] = t1;
             for (DWORD i : {0u, 1u}) {
                 s.stageStates[i][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
                 s.stageStates[i][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
                 // The vertices carry a single set of texture coordinates, while stage 1 by
                 // default reads set 1. Both stages are therefore pointed at set 0.
                 s.stageStates[i][D3DTSS_TEXCOORDINDEX] = 0;
             }
         },
         0xFF204060},
        {"every stage enabled without textures (the spoke fan)",
         [](d3d9::PipelineState& s, const d3d9::TextureView*, const d3d9::TextureView*) {
             // Every stage selects its texture argument with no texture bound, and the diffuse
             // colour must still come through unchanged.
             for (DWORD i = 0; i < D3D_TEXTURESTAGE_COUNT; ++i) {
                 s.stageStates[i][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
                 s.stageStates[i][D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
             }
             s.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
         },
         kDiffuse},
        {"complemented texture factor",
         [](d3d9::PipelineState& s, const d3d9::TextureView*, const d3d9::TextureView*) {
             // The complement turns 0x204080 into 0xDFBF7F. Alpha is taken from the diffuse 0x80,
             // so neither the factor's 0x30 nor its complement may appear in the result.
             s.renderStates[D3DRS_TEXTUREFACTOR] = 0x30204080;
             s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
             s.stageStates[0][D3DTSS_COLORARG1] = D3DTA_TFACTOR | D3DTA_COMPLEMENT;
             s.stageStates[0][D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
         },
         0x80DFBF7F},
    };
    for (const Case& c : cases) {
        // Starts over for each case, so that textures and stage settings of the previous one
        // cannot leak into it.
        state_ = DefaultPipelineState(width_, height_);
        state_.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
        c.setup(state_, tex0.View(), tex1.View());
        ClearAll(0x00000000);
        const std::uint32_t got = DrawAndRead(kDiffuse);
        EXPECT_TRUE(Near(got, c.expected, 1) && std::abs(int(got >> 24) - int(c.expected >> 24)) <= 1)
            << c.name << ": " << std::hex << got << " expected " << c.expected;
    }
}

// Apart from NEVER, the cases lie at the reference 0x08 or one step beside it, so an alpha that is
// off by a single step can turn a result round.
TEST_F(HalShading, AlphaTestComparesAtEightBits) {
    struct Case {
        DWORD func;
        DWORD alpha;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCMP_GREATEREQUAL, 0x07, false}, {D3DCMP_GREATEREQUAL, 0x08, true}, {D3DCMP_LESS, 0x07, true},
        {D3DCMP_LESS, 0x08, false},         {D3DCMP_EQUAL, 0x08, true},        {D3DCMP_NEVER, 0xFF, false},
        {D3DCMP_NOTEQUAL, 0x08, false},     {D3DCMP_GREATER, 0x09, true},
    };
    for (const Case& c : cases) {
        state_.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
        state_.renderStates[D3DRS_ALPHAREF] = 0x08;
        state_.renderStates[D3DRS_ALPHAFUNC] = c.func;
        ClearAll(0x00000000);
        // White over a target cleared to zero: any colour left in the pixel means the test let it
        // through. The alpha itself is not compared.
        const std::uint32_t got = DrawAndRead((c.alpha << 24) | 0x00FFFFFF);
        EXPECT_EQ((got & 0xFFFFFF) != 0, c.drawn) << "func " << c.func << " alpha " << c.alpha;
    }
}

// Draws 0x80FF0000 over white with different factors, masks and back buffer formats, and checks
// alpha along with the colour.
TEST_F(HalShading, BlendingAndWriteMask) {
    struct Case {
        DWORD src, dest, mask;
        // Holds a D3DFORMAT value in spite of its type; it is cast back where the targets are
        // made.
        D3DCOLOR target;  // back buffer format
        std::uint32_t expected;
    };
    // A half-transparent red (alpha 0x80) over opaque white.
    const Case cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xF, D3DFMT_A8R8G8B8, 0xBFFF7F7F},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xF, D3DFMT_A8R8G8B8, 0x80FF0000},
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DCOLORWRITEENABLE_GREEN, D3DFMT_A8R8G8B8, 0xFFFF00FF},
        // Without alpha in the back buffer, destination alpha reads as 1.
        {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, 0xF, D3DFMT_X8R8G8B8, 0xFFFFFFFF},
    };
    // In the first case green and blue are 0 + 255 x (1 - 128/255) = 127, or 0x7F. Alpha blends by
    // the same factors: 128 x 128/255 + 127 = 191, or 0xBF. The green mask lets only the source's
    // zero green through, leaving 0xFFFF00FF.
    for (const Case& c : cases) {
        // The format changes from case to case, so the targets are made anew, and the white clear
        // has to come after that.
        ASSERT_EQ(MakeTargets(D3DMULTISAMPLE_NONE, D3DFMT_D24X8, static_cast<D3DFORMAT>(c.target)), D3D_OK);
        ClearAll(0xFFFFFFFF);
        state_.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
        state_.renderStates[D3DRS_SRCBLEND] = c.src;
        state_.renderStates[D3DRS_DESTBLEND] = c.dest;
        state_.renderStates[D3DRS_COLORWRITEENABLE] = c.mask;
        const std::uint32_t got = DrawAndRead(0x80FF0000);
        EXPECT_TRUE(Near(got, c.expected, 1) && std::abs(int(got >> 24) - int(c.expected >> 24)) <= 1)
            << "blend " << c.src << "/" << c.dest << " mask " << c.mask << ": " << std::hex << got << " expected "
            << c.expected;
    }
}

TEST_F(HalShading, TableFogFollowsTheDepthW) {
    struct Case {
        DWORD mode;
        float w;
        // The share of the surface colour that remains: 1 is no fog, 0 is fog only.
        float f;
    };
    // Times a w of 40 this is 0.5, so EXP leaves exp(-0.5), about 0.61, and EXP2 leaves
    // exp(-0.25), about 0.78.
    const float density = 0.0125f;
    const Case cases[] = {
        {D3DFOG_EXP, 40.0f, std::exp(-density * 40.0f)},
        {D3DFOG_EXP, 1.0f, std::exp(-density)},
        {D3DFOG_EXP2, 40.0f, std::exp(-(density * 40.0f) * (density * 40.0f))},
        {D3DFOG_LINEAR, 30.0f, (50.0f - 30.0f) / (50.0f - 10.0f)},
        {D3DFOG_NONE, 40.0f, 1.0f},
    };
    // Fog goes by w only under a projection that is not affine.
    state_.projection.m[2][3] = 1.0f;
    // An affine matrix has 0, 0, 0, 1 as its last column. Moving the 1 up to the third row makes w
    // follow depth, as in a perspective projection.
    state_.projection.m[3][3] = 0.0f;
    for (const Case& c : cases) {
        state_.renderStates[D3DRS_FOGENABLE] = TRUE;
        state_.renderStates[D3DRS_FOGTABLEMODE] = c.mode;
        state_.renderStates[D3DRS_FOGCOLOR] = 0x00FF0000;
        // Render states are DWORDs, so float settings are passed as their bit patterns; a plain
        // conversion would turn 0.0125 into 0.
        state_.renderStates[D3DRS_FOGDENSITY] = std::bit_cast<DWORD>(density);
        state_.renderStates[D3DRS_FOGSTART] = std::bit_cast<DWORD>(10.0f);
        state_.renderStates[D3DRS_FOGEND] = std::bit_cast<DWORD>(50.0f);
        std::vector<ScreenVertex> rect = ScreenRect(8, 8, 12, 12, 0xFFFFFFFF);
        // Pretransformed vertices carry 1/w. All six get the same value, so w is constant over the
        // rectangle, while z stays 0.5 in every case and cannot explain the differences.
        for (ScreenVertex& v : rect) v.rhw = 1.0f / c.w;
        Stream stream;
        stream.Set(rect);
        ClearAll(0x00000000);
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        const std::uint32_t got = Read()[9 * width_ + 9];
        // White under red fog keeps red at 255 and leaves green and blue at 255 x f. The linear
        // case has f = 20/40 = 0.5, so 127.5 rounds to 128 and the pixel is 0xFF8080.
        const auto g = static_cast<std::uint32_t>(std::lround(255.0 * c.f));
        EXPECT_TRUE(Near(got, 0xFF0000 | g << 8 | g, 1)) << "mode " << c.mode << " w " << c.w << ": " << std::hex << got;
    }
}

TEST_F(HalShading, ChangedTexelsAreUploadedAgain) {
    Texture texture = Solid(0xFF00FF00);
    state_.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    state_.textures[0] = texture.View();
    EXPECT_EQ(DrawAndRead(0xFFFFFFFF) & 0xFFFFFF, 0x00FF00u);
    // The bytes lie as blue, green, red, alpha, so every fourth one from 0 is blue, and green
    // turns into cyan.
    for (std::size_t i = 0; i < texture.Bits(0).size(); i += 4) texture.Bits(0)[i] = 0xFF;  // blue on
    // The texture keeps its id, so the raised revision is what marks the texels as new.
    texture.Changed();
    state_.textures[0] = texture.View();
    EXPECT_EQ(DrawAndRead(0xFFFFFFFF) & 0xFFFFFF, 0x00FFFFu);
}

// An 8 x 8 texture whose levels are red, green, blue, white, drawn into an
// 8 x 8, 4 x 4 or 2 x 2 square, picks its level as the filters say.
TEST_F(HalShading, MipFiltersPickTheLevelOfDetail) {
    Texture texture(D3DFMT_A8R8G8B8, 4);
    const std::uint32_t levelColor[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (UINT level = 0; level < 4; ++level) {
        // Sizes run 8, 4, 2, 1, a complete chain.
        const UINT size = 8 >> level;
        texture.AddLevel(size, size, std::vector<std::uint32_t>(size * size, levelColor[level]));
    }
    struct Case {
        DWORD mip;
        float size;
        DWORD lodBias;
        std::uint32_t expected;
    };
    // The level is log2 of texels per pixel: size 8 gives 0, size 4 gives 1, size 2 gives 2.
    // Without a mip filter the top level is used even when shrunk, and a bias of 1.0 moves size 8
    // on to level 1.
    const Case cases[] = {
        {D3DTEXF_POINT, 8, 0, 0xFF0000},  {D3DTEXF_POINT, 4, 0, 0x00FF00},
        {D3DTEXF_POINT, 2, 0, 0x0000FF},  {D3DTEXF_NONE, 2, 0, 0xFF0000},
        {D3DTEXF_POINT, 8, std::bit_cast<DWORD>(1.0f), 0x00FF00},
    };
    state_.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    state_.textures[0] = texture.View();
    for (const Case& c : cases) {
        state_.samplerStates[0][D3DSAMP_MIPFILTER] = c.mip;
        state_.samplerStates[0][D3DSAMP_MIPMAPLODBIAS] = c.lodBias;
        Stream stream;
        stream.Set(ScreenRect(16, 16, 16 + c.size, 16 + c.size, 0xFFFFFFFF));
        ClearAll(0x00000000);
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        // Pixel (17, 17) lies inside even the 2 x 2 square, whose edges run through 16 and 18.
        EXPECT_EQ(Read()[17 * width_ + 17] & 0xFFFFFF, c.expected) << "mip " << c.mip << " size " << c.size;
    }
}

TEST_F(HalShading, MagnificationFilters) {
    // Two texels, black and white, stretched over 16 pixels.
    Texture texture(D3DFMT_A8R8G8B8, 4);
    texture.AddLevel(2, 1, {0xFF000000, 0xFFFFFFFF});
    state_.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    // Wrapping would blend the outer pixels with the texel at the opposite end and add greys
    // there. Clamping leaves only the ramp in the middle.
    state_.samplerStates[0][D3DSAMP_ADDRESSU] = D3DTADDRESS_CLAMP;
    state_.textures[0] = texture.View();
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        state_.samplerStates[0][D3DSAMP_MAGFILTER] = filter;
        Stream stream;
        stream.Set(ScreenRect(16, 16, 32, 20, 0xFFFFFFFF));
        ClearAll(0x00000000);
        Draw(state_, stream, kScreenFvf, D3DPT_TRIANGLELIST, 2);
        const auto pixels = Read();
        int between = 0;
        for (UINT x = 16; x < 32; ++x) {
            // Black, white and their blends have equal channels, so green alone tells a grey from
            // a pure texel.
            const std::uint32_t g = pixels[17 * width_ + x] >> 8 & 0xFF;
            if (g != 0 && g != 0xFF) ++between;
        }
        if (filter == D3DTEXF_POINT) {
            EXPECT_EQ(between, 0);
        } else {
            // The texel centres fall 4 and 12 pixels into the 16, so about seven pixels between
            // them are grey; six leaves room for sampling differences.
            EXPECT_GE(between, 6);
        }
    }
}

}  // namespace
}  // namespace haltest
