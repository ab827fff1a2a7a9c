// Both devices against what Direct3D 9 drivers do where the obvious reading of
// an operation differs: clears with odd rectangle arguments, viewports beyond
// the back buffer, the mip filter NONE, pre-transformed depths outside 0 .. 1
// and table fog's distance. Every case runs on the reference device and on the
// adapter device through the whole runtime, and is judged on read-back pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hal_test_support.h"
#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"

namespace {

using testsupport::TestDevice;

constexpr UINT kWidth = 32;
constexpr UINT kHeight = 24;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

struct SceneVertex {
    float x, y, z;
    D3DCOLOR color;
};

struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

const char* DeviceName(D3DDEVTYPE type) { return type == D3DDEVTYPE_HAL ? "Hal" : "Ref"; }

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// A projection that is not affine: w is the view-space z, and z / w = 1 - 1 / z,
// so a point at view z = 2 lies at depth 0.5 with w = 2.
D3DMATRIX Perspective() {
    D3DMATRIX m{};
    m.m[0][0] = 1.0f;
    m.m[1][1] = 1.0f;
    m.m[2][2] = 1.0f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -1.0f;
    return m;
}

DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// Channels of two 0x00RRGGBB colours differ by at most the tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    }
    return true;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// A device of either type with a cleared back buffer, and drawing helpers.
class Conformance {
public:
    explicit Conformance(D3DDEVTYPE type) : device_({.type = type, .width = kWidth, .height = kHeight}) {}
    ~Conformance() {
        for (IDirect3DVertexBuffer9* buffer : buffers_) buffer->Release();
    }

    // False (and the test is skipped) where the adapter device has no GL.
    bool Start() {
        if (!device_.ok()) return false;
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        return true;
    }

    IDirect3DDevice9* operator->() const { return device_.get(); }
    IDirect3DDevice9* get() const { return device_.get(); }

    template <typename Vertex>
    void Draw(DWORD fvf, const std::vector<Vertex>& vertices) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(device_->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        buffers_.push_back(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        device_->SetFVF(fvf);
        device_->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        device_->BeginScene();
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size() / 3)), D3D_OK);
        device_->EndScene();
    }

    testsupport::Image Read() const { return testsupport::ReadBackBuffer(device_.get()); }

private:
    TestDevice device_;
    std::vector<IDirect3DVertexBuffer9*> buffers_;
};

#define START_OR_SKIP(device)                                                    \
    do {                                                                         \
        if (!(device).Start()) GTEST_SKIP() << "no device of this type here"; \
    } while (0)

std::vector<ScreenVertex> ScreenQuad(float x0, float y0, float x1, float y1, float z, float rhw, D3DCOLOR color) {
    // Screen positions of pixel edges: pixel centres lie on integers.
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    return {{x0, y0, z, rhw, color}, {x1, y0, z, rhw, color}, {x0, y1, z, rhw, color},
            {x1, y0, z, rhw, color}, {x1, y1, z, rhw, color}, {x0, y1, z, rhw, color}};
}

std::vector<SceneVertex> SceneQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
    return {{x0, y1, z, color}, {x1, y1, z, color}, {x0, y0, z, color},
            {x1, y1, z, color}, {x1, y0, z, color}, {x0, y0, z, color}};
}

// Every pixel is `inside` within [x0, x1) x [y0, y1) and `outside` elsewhere.
void ExpectRegion(const testsupport::Image& image, int x0, int y0, int x1, int y1, std::uint32_t inside,
                  std::uint32_t outside) {
    ASSERT_EQ(image.width, kWidth);
    int wrong = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const bool in = int(x) >= x0 && int(x) < x1 && int(y) >= y0 && int(y) < y1;
            const std::uint32_t expected = in ? inside : outside;
            if (image.At(x, y) != expected && ++wrong <= 3) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << Hex(image.At(x, y)) << ", expected "
                              << Hex(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// --- Clear: the rectangle count and array ----------------------------------

struct ClearCase {
    const char* name;
    DWORD count;
    bool withArray;  // the array holds the whole back buffer
    HRESULT result;
    bool clearsViewport;  // the viewport (the top-left quarter) turns green, else nothing changes
};

class ClearArguments : public testing::TestWithParam<std::tuple<D3DDEVTYPE, ClearCase>> {};

TEST_P(ClearArguments, ClearAsDriversDo) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    const D3DVIEWPORT9 quarter{0, 0, kWidth / 2, kHeight / 2, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&quarter), D3D_OK);
    const D3DRECT whole{0, 0, LONG(kWidth), LONG(kHeight)};
    EXPECT_EQ(device->Clear(c.count, c.withArray ? &whole : nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), c.result);
    const int x1 = c.clearsViewport ? kWidth / 2 : 0, y1 = c.clearsViewport ? kHeight / 2 : 0;
    ExpectRegion(device.Read(), 0, 0, x1, y1, 0x00FF00, 0x000000);
}

const ClearCase kClearCases[] = {
    {"EmptyArrayClearsNothing", 0, true, D3D_OK, false},
    {"NoArrayWithACountClearsTheViewport", 1, false, D3D_OK, true},
    {"NoArrayClearsTheViewport", 0, false, D3D_OK, true},
    {"OneRectangleIsCutToTheViewport", 1, true, D3D_OK, true},
};

// --- Viewports reaching beyond the back buffer -------------------------------

struct ViewportCase {
    const char* name;
    D3DVIEWPORT9 viewport;
    float x0, y0, x1, y1;    // a quad in normalised coordinates
    int px0, py0, px1, py1;  // the pixels it covers
};

class LargeViewports : public testing::TestWithParam<std::tuple<D3DDEVTYPE, ViewportCase>> {};

TEST_P(LargeViewports, AreAcceptedAndDrawInsideTheTarget) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    ASSERT_EQ(device->SetViewport(&c.viewport), D3D_OK);
    // The clear covers what of the viewport lies in the back buffer.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    device.Draw(kSceneFvf, SceneQuad(c.x0, c.y0, c.x1, c.y1, 0.5f, 0xFFFFFFFF));
    const int vx0 = int(c.viewport.X), vy0 = int(c.viewport.Y);
    const testsupport::Image image = device.Read();
    ASSERT_EQ(image.width, kWidth);
    int wrong = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const int ix = int(x), iy = int(y);
            std::uint32_t expected = (ix >= vx0 && iy >= vy0) ? 0x0000FF : 0x000000;
            if (ix >= c.px0 && ix < c.px1 && iy >= c.py0 && iy < c.py1) expected = 0xFFFFFF;
            if (image.At(x, y) != expected && ++wrong <= 3) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << Hex(image.At(x, y)) << ", expected "
                              << Hex(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// No edge of a quad passes exactly through a pixel centre: which pixel owns
// such an edge is each GL driver's own tie-break (OpenGL promises only that
// one of two triangles sharing the edge draws it). Where a quad reaches the
// viewport's edge it reaches beyond it, so that the viewport cuts it.
const ViewportCase kViewportCases[] = {
    // Twice the back buffer: the top-left quarter of the view is the whole target.
    {"TwiceTheTarget", {0, 0, 2 * kWidth, 2 * kHeight, 0.0f, 1.0f}, -1.1f, 0.51f, -0.51f, 1.1f, 0, 0, 16, 12},
    {"TwiceTheTargetAllOfIt", {0, 0, 2 * kWidth, 2 * kHeight, 0.0f, 1.0f}, -1.1f, -1.1f, 1.1f, 1.1f, 0, 0, 32, 24},
    // From the middle on, as large as the target: only its top-left quarter shows.
    {"OverTheCorner", {kWidth / 2, kHeight / 2, kWidth, kHeight, 0.0f, 1.0f}, -1.1f, -1.1f, 1.1f, 1.1f, 16, 12, 32, 24},
    // The largest there can be: the back buffer is a small corner of it.
    {"LargestThereIs", {0, 0, 16384, 16384, 0.0f, 1.0f}, -1.1f, 0.99f, -0.99f, 1.1f, 0, 0, 32, 24},
};

// --- The mip filter NONE samples level 0 ----------------------------------

struct MipCase {
    const char* name;
    DWORD maxMipLevel;
    float size;  // the quad's side in pixels; the texture has 16 x 16 texels
};

class MipFilterNone : public testing::TestWithParam<std::tuple<D3DDEVTYPE, MipCase>> {};

TEST_P(MipFilterNone, SamplesLevelZeroWhateverTheMostDetailedLevel) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    // Levels of one colour each: red, green, blue, yellow, cyan.
    const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    for (UINT level = 0; level < 5; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT side = 16u >> level;
        for (UINT y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < side; ++x) row[x] = colours[level];
        }
        texture->UnlockRect(level);
    }
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
    const float e = c.size - 0.5f;
    device.Draw(kTexturedFvf, std::vector<TexturedVertex>{{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                                          {e, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                                          {-0.5f, e, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                                          {e, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                                          {e, e, 0.5f, 1, 0xFFFFFFFF, 1, 1},
                                                          {-0.5f, e, 0.5f, 1, 0xFFFFFFFF, 0, 1}});
    const int side = int(c.size);
    ExpectRegion(device.Read(), 0, 0, side, side, 0xFF0000, 0x000000);
    device->SetTexture(0, nullptr);
    texture->Release();
}

const MipCase kMipCases[] = {
    {"MinifiedMostDetailedLevel1", 1, 4.0f},
    {"MinifiedMostDetailedLevel3", 3, 2.0f},
    {"MagnifiedMostDetailedLevel2", 2, 20.0f},
    {"OneToOneMostDetailedLevel4", 4, 16.0f},
};

// --- Pre-transformed depths outside 0 .. 1 ---------------------------------

struct DepthCase {
    const char* name;
    float z;
    bool depthTest;
    float clearDepth;
    bool drawn;
};

class PreTransformedDepth : public testing::TestWithParam<std::tuple<D3DDEVTYPE, DepthCase>> {};

TEST_P(PreTransformedDepth, IsClampedNotClipped) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    device->SetRenderState(D3DRS_ZENABLE, c.depthTest ? D3DZB_TRUE : D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, c.clearDepth, 0), D3D_OK);
    device.Draw(kScreenFvf, ScreenQuad(4, 4, 12, 10, c.z, 1.0f, 0xFFFFFFFF));
    ExpectRegion(device.Read(), 4, 4, c.drawn ? 12 : 4, c.drawn ? 10 : 4, 0xFFFFFF, 0x000000);
}

const DepthCase kDepthCases[] = {
    {"BeyondFarWithoutDepthTest", 1.5f, false, 1.0f, true},
    {"BeforeNearWithoutDepthTest", -0.5f, false, 1.0f, true},
    {"FarBeyondFarWithoutDepthTest", 3.0f, false, 1.0f, true},
    // Clamped to 1: passes LESSEQUAL against a buffer at 1.
    {"BeyondFarClampedToOne", 1.5f, true, 1.0f, true},
    // Clamped to 0: passes against a buffer at 0.
    {"BeforeNearClampedToZero", -0.5f, true, 0.0f, true},
    // Clamped to 1: fails against a buffer at 0.5.
    {"BeyondFarClampedFailsNearer", 1.5f, true, 0.5f, false},
};

// --- Table fog: the distance, and linear fog of no width ---------------------

enum class Vertices { Transformed, PreTransformed };

struct FogCase {
    const char* name;
    Vertices vertices;
    bool affine;         // identity projection, else Perspective()
    float start, end;    // linear table fog
    float depth, w;      // of the quad: depth in 0 .. 1, eye-space w
    float fogFactor;     // 1 no fog .. 0 all fog
};

class TableFog : public testing::TestWithParam<std::tuple<D3DDEVTYPE, FogCase>> {};

TEST_P(TableFog, TakesTheDistanceTheProjectionChooses) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    const D3DMATRIX identity = Identity(), projection = c.affine ? Identity() : Perspective();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(c.start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(c.end));
    if (c.vertices == Vertices::PreTransformed) {
        device.Draw(kScreenFvf, ScreenQuad(4, 4, 12, 10, c.depth, 1.0f / c.w, 0xFFFFFFFF));
    } else if (c.affine) {
        // w stays 1 and depth is z.
        ASSERT_EQ(c.w, 1.0f);
        device.Draw(kSceneFvf, SceneQuad(-0.75f, 0.25f, -0.25f, 0.75f, c.depth, 0xFFFFFFFF));
    } else {
        // View z = w; x and y are divided by it.
        ASSERT_EQ(c.depth, 1.0f - 1.0f / c.w);
        device.Draw(kSceneFvf, SceneQuad(-0.75f * c.w, 0.25f * c.w, -0.25f * c.w, 0.75f * c.w, c.w, 0xFFFFFFFF));
    }
    const testsupport::Image image = device.Read();
    ASSERT_EQ(image.width, kWidth);
    const int level = int(std::lround(255.0 * c.fogFactor));
    const std::uint32_t expected = std::uint32_t(level) * 0x010101u;
    for (UINT y = 5; y < 9; ++y) {
        for (UINT x = 5; x < 11; ++x) {
            ASSERT_TRUE(Near(image.At(x, y), expected, 2))
                << "pixel " << x << ", " << y << " is " << Hex(image.At(x, y)) << ", expected " << Hex(expected);
        }
    }
}

// Linear fog: f = (end - d) / (end - start), d the depth under an affine
// projection and w otherwise.
const FogCase kFogCases[] = {
    {"PreTransformedAffineByDepth", Vertices::PreTransformed, true, 0.0f, 4.0f, 0.5f, 2.0f, (4.0f - 0.5f) / 4.0f},
    {"PreTransformedPerspectiveByW", Vertices::PreTransformed, false, 0.0f, 4.0f, 0.5f, 2.0f, (4.0f - 2.0f) / 4.0f},
    {"TransformedAffineByDepth", Vertices::Transformed, true, 0.0f, 4.0f, 0.5f, 1.0f, (4.0f - 0.5f) / 4.0f},
    {"TransformedPerspectiveByW", Vertices::Transformed, false, 0.0f, 4.0f, 0.5f, 2.0f, (4.0f - 2.0f) / 4.0f},
    // Start = end: nothing before that distance, everything from it on.
    {"NoWidthBeforeByDepth", Vertices::PreTransformed, true, 0.5f, 0.5f, 0.25f, 1.0f, 1.0f},
    {"NoWidthBeyondByDepth", Vertices::PreTransformed, true, 0.5f, 0.5f, 0.75f, 1.0f, 0.0f},
    {"NoWidthBeforeByW", Vertices::Transformed, false, 3.0f, 3.0f, 0.5f, 2.0f, 1.0f},
    {"NoWidthBeyondByW", Vertices::Transformed, false, 3.0f, 3.0f, 0.75f, 4.0f, 0.0f},
    {"NoWidthBeyondPreTransformedByW", Vertices::PreTransformed, false, 1.5f, 1.5f, 0.5f, 2.0f, 0.0f},
};

// --- Vertex fog: per vertex by the eye-space depth, or the specular alpha ----

struct VertexFogCase {
    const char* name;
    DWORD vertexMode;    // D3DRS_FOGVERTEXMODE
    DWORD tableMode;     // D3DRS_FOGTABLEMODE, which wins where set
    float eyeZ;          // of the quad, under Perspective() (w = z)
    float fogFactor;     // 1 no fog .. 0 all fog
};

class VertexFog : public testing::TestWithParam<std::tuple<D3DDEVTYPE, VertexFogCase>> {};

void ExpectFogLevel(const testsupport::Image& image, float fogFactor) {
    ASSERT_EQ(image.width, kWidth);
    // White under black fog: the level is the fog factor.
    const int level = int(std::lround(255.0 * fogFactor));
    const std::uint32_t expected = std::uint32_t(level) * 0x010101u;
    for (UINT y = 5; y < 9; ++y) {
        for (UINT x = 5; x < 11; ++x) {
            ASSERT_TRUE(Near(image.At(x, y), expected, 2))
                << "pixel " << x << ", " << y << " is " << Hex(image.At(x, y)) << ", expected " << Hex(expected);
        }
    }
}

void SetFog(Conformance& device, DWORD vertexMode, DWORD tableMode) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, vertexMode);
    device->SetRenderState(D3DRS_FOGTABLEMODE, tableMode);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(1.0f));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(5.0f));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.25f));
}

TEST_P(VertexFog, FollowsTheEyeSpaceDepthOfEachVertex) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    const D3DMATRIX identity = Identity(), projection = Perspective();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    SetFog(device, c.vertexMode, c.tableMode);
    const float z = c.eyeZ;
    device.Draw(kSceneFvf, SceneQuad(-0.75f * z, 0.25f * z, -0.25f * z, 0.75f * z, z, 0xFFFFFFFF));
    ExpectFogLevel(device.Read(), c.fogFactor);
}

// Start 1, end 5, density 0.25.
const VertexFogCase kVertexFogCases[] = {
    {"LinearNear", D3DFOG_LINEAR, D3DFOG_NONE, 2.0f, (5.0f - 2.0f) / 4.0f},
    {"LinearFar", D3DFOG_LINEAR, D3DFOG_NONE, 4.0f, (5.0f - 4.0f) / 4.0f},
    {"LinearBeforeStart", D3DFOG_LINEAR, D3DFOG_NONE, 1.5f, 0.875f},
    {"LinearBeyondEnd", D3DFOG_LINEAR, D3DFOG_NONE, 6.0f, 0.0f},
    {"ExpNear", D3DFOG_EXP, D3DFOG_NONE, 2.0f, float(std::exp(-0.5))},
    {"ExpFar", D3DFOG_EXP, D3DFOG_NONE, 4.0f, float(std::exp(-1.0))},
    {"Exp2Near", D3DFOG_EXP2, D3DFOG_NONE, 2.0f, float(std::exp(-0.25))},
    {"Exp2Far", D3DFOG_EXP2, D3DFOG_NONE, 4.0f, float(std::exp(-1.0))},
    {"NeitherModeNoFog", D3DFOG_NONE, D3DFOG_NONE, 4.0f, 1.0f},
    // Table fog, by w under this projection, takes precedence: (5 - 4) / 4.
    {"TableFogWins", D3DFOG_EXP2, D3DFOG_LINEAR, 4.0f, 0.25f},
};

struct SpecularVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
};

struct SceneSpecularVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
};

struct SpecularFogCase {
    const char* name;
    Vertices vertices;  // transformed ones under identity transforms, at eye-space z 0.5
    DWORD vertexMode;
    DWORD specular;     // of every vertex
    bool hasSpecular;   // in the vertex format
    float fogFactor;
};

class SpecularAlphaFog : public testing::TestWithParam<std::tuple<D3DDEVTYPE, SpecularFogCase>> {};

// Pre-transformed vertices pass no eye-space depth: with table fog off, the
// fog factor is their specular colour's alpha. So is it for transformed
// vertices when no fog formula is set at all.
TEST_P(SpecularAlphaFog, TakesTheFogFactorFromTheSpecularAlpha) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    SetFog(device, c.vertexMode, D3DFOG_NONE);
    const D3DMATRIX identity = Identity();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    if (c.vertices == Vertices::Transformed) {
        std::vector<SceneSpecularVertex> quad;
        for (const SceneVertex& v : SceneQuad(-0.75f, 0.25f, -0.25f, 0.75f, 0.5f, 0xFFFFFFFF)) {
            quad.push_back({v.x, v.y, v.z, v.color, c.specular});
        }
        if (c.hasSpecular) {
            device.Draw(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, quad);
        } else {
            device.Draw(kSceneFvf, SceneQuad(-0.75f, 0.25f, -0.25f, 0.75f, 0.5f, 0xFFFFFFFF));
        }
    } else if (c.hasSpecular) {
        std::vector<SpecularVertex> quad;
        for (const ScreenVertex& v : ScreenQuad(4, 4, 12, 10, 0.5f, 1.0f, 0xFFFFFFFF)) {
            quad.push_back({v.x, v.y, v.z, v.rhw, v.color, c.specular});
        }
        device.Draw(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, quad);
    } else {
        device.Draw(kScreenFvf, ScreenQuad(4, 4, 12, 10, 0.5f, 1.0f, 0xFFFFFFFF));
    }
    ExpectFogLevel(device.Read(), c.fogFactor);
}

const SpecularFogCase kSpecularFogCases[] = {
    {"Opaque", Vertices::PreTransformed, D3DFOG_NONE, 0xFF000000, true, 1.0f},
    {"Half", Vertices::PreTransformed, D3DFOG_NONE, 0x80FFFFFF, true, 128.0f / 255.0f},
    {"Quarter", Vertices::PreTransformed, D3DFOG_NONE, 0x40000000, true, 64.0f / 255.0f},
    {"Zero", Vertices::PreTransformed, D3DFOG_NONE, 0x00000000, true, 0.0f},
    // The vertex mode needs an eye-space depth these vertices do not have.
    {"VertexModeIgnored", Vertices::PreTransformed, D3DFOG_LINEAR, 0x40000000, true, 64.0f / 255.0f},
    {"NoSpecularNoFog", Vertices::PreTransformed, D3DFOG_NONE, 0, false, 1.0f},
    {"TransformedHalf", Vertices::Transformed, D3DFOG_NONE, 0x80FFFFFF, true, 128.0f / 255.0f},
    {"TransformedZero", Vertices::Transformed, D3DFOG_NONE, 0x00000000, true, 0.0f},
    {"TransformedNoSpecularNoFog", Vertices::Transformed, D3DFOG_NONE, 0, false, 1.0f},
    // A vertex mode is a formula of the eye-space depth, which wins: at 0.5,
    // before the start (1), no fog, where the alpha would give three quarters.
    {"TransformedVertexModeWins", Vertices::Transformed, D3DFOG_LINEAR, 0x40000000, true, 1.0f},
};

// Linear vertex fog whose start and end are one distance (0.5): the ramp has
// no width and an infinite slope, and Direct3D fogs every vertex fully,
// before the distance and beyond it, so that no triangle across it shows a
// ramp that is not there.
struct NoWidthCase {
    const char* name;
    float leftZ, rightZ;  // eye-space z of the quad's left and right vertices
};

class VertexFogWithoutWidth : public testing::TestWithParam<std::tuple<D3DDEVTYPE, NoWidthCase>> {};

TEST_P(VertexFogWithoutWidth, FogsFullyOnBothSidesOfTheDistance) {
    const auto& [type, c] = GetParam();
    Conformance device(type);
    START_OR_SKIP(device);
    const D3DMATRIX identity = Identity();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    SetFog(device, D3DFOG_LINEAR, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.5f));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(0.5f));
    std::vector<SceneVertex> quad = SceneQuad(-0.75f, 0.25f, -0.25f, 0.75f, 0.0f, 0xFFFFFFFF);
    for (SceneVertex& v : quad) v.z = v.x < -0.5f ? c.leftZ : c.rightZ;
    device.Draw(kSceneFvf, quad);
    ExpectFogLevel(device.Read(), 0.0f);
}

const NoWidthCase kNoWidthCases[] = {
    {"AcrossTheDistance", 0.25f, 0.75f},
    {"AllBefore", 0.25f, 0.25f},
    {"AllBeyond", 0.75f, 0.75f},
};

// --- Edges through pixel centres: Direct3D's top-left rule ------------------

// A pixel whose centre lies exactly on an edge belongs to the triangle when
// the edge is a left edge or a top edge, never a right or bottom one; OpenGL
// leaves that to each driver. Shapes whose edges all run through pixel
// centres, drawn adding a quarter grey: every pixel must be drawn exactly as
// often as the rule says (here once or not at all).
class TopLeftRule : public testing::TestWithParam<D3DDEVTYPE> {};

TEST_P(TopLeftRule, DecidesEdgesThroughPixelCentres) {
    Conformance device(GetParam());
    START_OR_SKIP(device);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    constexpr D3DCOLOR kQuarter = 0xFF404040;
    const auto at = [&](float x, float y) { return ScreenVertex{x, y, 0.5f, 1.0f, kQuarter}; };
    std::vector<ScreenVertex> v;
    // Four rectangles meeting at the centre (8, 8), their corners on centres.
    const float xs[] = {4, 8, 12}, ys[] = {4, 8, 12};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
            v.insert(v.end(), {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y0), at(x1, y1), at(x0, y1)});
        }
    }
    // Below a diagonal running down to the right through centres: it is the
    // triangle's right edge. Above one running up to the right: its left edge.
    v.insert(v.end(), {at(16, 2), at(24, 10), at(16, 10)});
    v.insert(v.end(), {at(16, 21), at(24, 13), at(24, 21)});
    device.Draw(kScreenFvf, v);
    // Transformed vertices under identity transforms: clip x = -1 runs
    // through the centres of column 0 (its left edge), y = +1 through row 0's.
    const D3DMATRIX identity = Identity();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    device.Draw(kSceneFvf, SceneQuad(-1.0f, -1.0f, -0.75f, 1.0f, 0.5f, kQuarter));

    const auto drawn = [](int x, int y) {
        const bool rectangles = x >= 4 && x < 12 && y >= 4 && y < 12;
        const bool belowDiagonal = x >= 16 && y < 10 && x - 16 < y - 2;
        const bool aboveDiagonal = x < 24 && y < 21 && x - 16 >= 21 - y;
        const bool clipQuad = x >= 0 && x < 4;
        return rectangles || belowDiagonal || aboveDiagonal || clipQuad;
    };
    const testsupport::Image image = device.Read();
    ASSERT_EQ(image.width, kWidth);
    int wrong = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const std::uint32_t expected = drawn(int(x), int(y)) ? 0x404040u : 0u;
            if (image.At(x, y) != expected && ++wrong <= 8) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << Hex(image.At(x, y)) << ", expected "
                              << Hex(expected);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Positions reach the pixels exactly enough that a quad mapping texels onto
// pixels one to one shows every texel once, point-sampled or filtered.
class TexelExactQuad : public testing::TestWithParam<D3DDEVTYPE> {};

TEST_P(TexelExactQuad, ShowsEveryTexelOnItsPixel) {
    constexpr UINT kSize = 16;
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        Conformance device(GetParam());
        START_OR_SKIP(device);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // A checkerboard of full contrast: a texel read off its centre under
        // linear filtering mixes in its neighbour.
        for (UINT y = 0; y < kSize; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < kSize; ++x) row[x] = (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
        }
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // Pixel edges of (4, 4) .. (20, 20): texel centres on pixel centres.
        const float x0 = 3.5f, y0 = 3.5f, x1 = x0 + kSize, y1 = y0 + kSize;
        device.Draw(kTexturedFvf, std::vector<TexturedVertex>{{x0, y0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                                             {x1, y0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                                             {x0, y1, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                                             {x1, y0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                                             {x1, y1, 0.5f, 1, 0xFFFFFFFF, 1, 1},
                                                             {x0, y1, 0.5f, 1, 0xFFFFFFFF, 0, 1}});
        const testsupport::Image image = device.Read();
        texture->Release();
        ASSERT_EQ(image.width, kWidth);
        int worst = 0;
        for (UINT y = 0; y < kSize; ++y) {
            for (UINT x = 0; x < kSize; ++x) {
                const int expected = (x + y) % 2 ? 255 : 0;
                worst = std::max(worst, std::abs(int(image.At(x + 4, y + 4) & 0xFF) - expected));
            }
        }
        std::printf("%s filter %lu: worst texel difference %d\n", DeviceName(GetParam()),
                    static_cast<unsigned long>(filter), worst);
        // Point sampling picks the texel. Filtering on the adapter reads
        // where the device moved the position (2/256 of a pixel across) and
        // weighs the neighbour in by that much, in 8-bit weights.
        EXPECT_LE(worst, filter == D3DTEXF_POINT ? 0 : 3) << "filter " << filter;
    }
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<D3DDEVTYPE, Case>>& info) {
    return std::string(DeviceName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

const D3DDEVTYPE kDevices[] = {D3DDEVTYPE_REF, D3DDEVTYPE_HAL};

INSTANTIATE_TEST_SUITE_P(Devices, ClearArguments,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kClearCases)),
                         CaseName<ClearCase>);
INSTANTIATE_TEST_SUITE_P(Devices, LargeViewports,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kViewportCases)),
                         CaseName<ViewportCase>);
INSTANTIATE_TEST_SUITE_P(Devices, MipFilterNone,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kMipCases)),
                         CaseName<MipCase>);
INSTANTIATE_TEST_SUITE_P(Devices, PreTransformedDepth,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kDepthCases)),
                         CaseName<DepthCase>);
INSTANTIATE_TEST_SUITE_P(Devices, TableFog,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kFogCases)),
                         CaseName<FogCase>);

INSTANTIATE_TEST_SUITE_P(Devices, VertexFog,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kVertexFogCases)),
                         CaseName<VertexFogCase>);
INSTANTIATE_TEST_SUITE_P(Devices, SpecularAlphaFog,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kSpecularFogCases)),
                         CaseName<SpecularFogCase>);
std::string DeviceCaseName(const testing::TestParamInfo<D3DDEVTYPE>& info) { return DeviceName(info.param); }

INSTANTIATE_TEST_SUITE_P(Devices, TopLeftRule, testing::ValuesIn(kDevices), DeviceCaseName);
INSTANTIATE_TEST_SUITE_P(Devices, TexelExactQuad, testing::ValuesIn(kDevices), DeviceCaseName);
INSTANTIATE_TEST_SUITE_P(Devices, VertexFogWithoutWidth,
                         testing::Combine(testing::ValuesIn(kDevices), testing::ValuesIn(kNoWidthCases)),
                         CaseName<NoWidthCase>);

}  // namespace
