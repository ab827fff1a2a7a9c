// BuildGeometry: the buffers, their values, lazy creation and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/geometry.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;

// Checks BuildGeometry through the real device: SetUp opens the window, creates and resets a
// device on it, and the tests then build and read the vertices back out of the two global buffers.
// The expected numbers come from formulas worked out in the tests, so a change to the ring, the
// fan or their colours shows up here. State passes through globals, so a test sets flags such as
// g_animate or arms a fault before the build it should affect. The device steps must run in that
// order, after the base fixture has supplied the window.
class GeometryTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_EQ(CreateDevice(window), S_OK);
        ASSERT_EQ(ResetDevice(window), S_OK);
    }
    // Locks the whole buffer (offset and size 0) and copies the vertices out, so the result
    // survives Unlock and later builds can be compared with it. The lock is checked with EXPECT
    // because ASSERT needs a function returning void.
    template <class Vertex>
    std::vector<Vertex> Read(IDirect3DVertexBuffer9* buffer, UINT count) {
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
        auto first = static_cast<const Vertex*>(data);
        std::vector<Vertex> vertices(first, first + count);
        buffer->Unlock();
        return vertices;
    }
    std::vector<TubeVertex> Tube() { return Read<TubeVertex>(g_tubeVB, kTubeVertexCount); }
    std::vector<SpokeVertex> Spokes() { return Read<SpokeVertex>(g_spokesVB, kSpokeVertexCount); }
};

TEST_F(GeometryTest, BuffersAreStaticManagedWithTheirFormats) {
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    D3DVERTEXBUFFER_DESC tube{}, spokes{};
    g_tubeVB->GetDesc(&tube);
    g_spokesVB->GetDesc(&spokes);
    // 50 vertices of 24 bytes: position, diffuse and one texture coordinate pair, which is what
    // FVF 0x142 describes.
    EXPECT_EQ(tube.Size, 1200u);
    EXPECT_EQ(tube.FVF, 0x142u);
    EXPECT_EQ(tube.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(tube.Usage, 0u);
    // 60 triangles of three 20-byte vertices; FVF 0x44 is a pre-transformed position with rhw,
    // plus diffuse.
    EXPECT_EQ(spokes.Size, 3600u);
    EXPECT_EQ(spokes.FVF, 0x44u);
    EXPECT_EQ(spokes.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(spokes.Usage, 0u);
}

TEST_F(GeometryTest, TubeVertices) {
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    std::vector<TubeVertex> v = Tube();
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, -1.0f);
    EXPECT_FLOAT_EQ(v[0].z, 2.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[0].u, -0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 8.0f);
    EXPECT_FLOAT_EQ(v[1].x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].y, 32.0f);
    EXPECT_FLOAT_EQ(v[1].z, 0.8f);
    EXPECT_EQ(v[1].diffuse, 0xFF808080u);
    EXPECT_FLOAT_EQ(v[1].u, -0.5f);
    EXPECT_FLOAT_EQ(v[1].v, 4.0f);
    // Vertices come in pairs, 24 steps to a turn. Vertex 12 opens pair 6, a quarter turn: x = 1.5
    // * sin(90°) = 1.5 and u = 6 / 12 - 0.5 = 0.
    EXPECT_FLOAT_EQ(v[12].x, 1.5f);
    EXPECT_FLOAT_EQ(v[12].y, -1.0f);
    EXPECT_NEAR(v[12].z, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(v[12].u, 0.0f);
    // Pair 24 closes the ring on pair 0's position but needs its own vertices, because u has
    // advanced by 2, from -0.5 to 1.5.
    EXPECT_NEAR(v[48].x, v[0].x, 1e-6);
    EXPECT_FLOAT_EQ(v[48].y, v[0].y);
    EXPECT_NEAR(v[48].z, v[0].z, 1e-6);
    EXPECT_FLOAT_EQ(v[48].u, 1.5f);
    // 2 pi is the single-precision constant: sin(2 pi) is not 0 in double.
    EXPECT_EQ(v[48].x, static_cast<float>(1.5 * std::sin(static_cast<double>(6.2831855f))));
}

TEST_F(GeometryTest, SpokeFanAt800By600) {
    // The literals below hold only for this size: centre (400, 300), radius 600 / 2.1 = 285.714.
    ASSERT_EQ(g_width, 800);
    ASSERT_EQ(g_height, 600);
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    std::vector<SpokeVertex> v = Spokes();
    const float r = static_cast<float>(600.0 / 2.1);
    EXPECT_FLOAT_EQ(v[0].x, 400.0f);
    EXPECT_FLOAT_EQ(v[0].y, static_cast<float>(300.0 + 600.0 / 2.1 + 8.0));
    EXPECT_NEAR(v[0].y, 593.714f, 1e-3);
    EXPECT_FLOAT_EQ(v[1].x, 408.0f);
    EXPECT_NEAR(v[1].y, 577.714f, 1e-3);
    EXPECT_FLOAT_EQ(v[2].x, 400.0f);
    EXPECT_FLOAT_EQ(v[2].y, 300.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].diffuse, 0xFFFF0000u) << i;
        EXPECT_FLOAT_EQ(v[i].z, 0.5f);
        EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
    }
    // For triangle k the outer vertices have green 3k and blue 15k or 12k; the centre has red 255
    // - 3k, green 9k and blue 12k.
    EXPECT_EQ(v[3].diffuse, 0xFFFF030Fu);
    EXPECT_EQ(v[4].diffuse, 0xFFFF030Cu);
    EXPECT_EQ(v[5].diffuse, 0xFFFC090Cu);
    // Triangle 15 points to the right.
    EXPECT_NEAR(v[45].x, 400.0f + r, 1e-3);
    EXPECT_NEAR(v[45].x, 685.714f, 1e-3);
    EXPECT_NEAR(v[45].y, 308.0f, 1e-3);
    EXPECT_NEAR(v[46].x, 693.714f, 1e-3);
    EXPECT_NEAR(v[46].y, 292.0f, 1e-3);
    // At k = 59 the channels keep only their low byte: blue 15 * 59 = 885 becomes 117 (0x75), and
    // the centre's green 531 becomes 19 (0x13).
    EXPECT_EQ(v[177].diffuse, 0xFFFFB175u);
    EXPECT_EQ(v[178].diffuse, 0xFFFFB1C4u);
    EXPECT_EQ(v[179].diffuse, 0xFF4E13C4u);
    // The blue term of the first outer vertex wraps first at k = 18.
    EXPECT_EQ(v[3 * 17].diffuse & 0xFF, 255u);
    EXPECT_EQ(v[3 * 18].diffuse & 0xFF, 14u);
}

TEST_F(GeometryTest, PhaseMattersOnlyWhileAnimating) {
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    auto tubeStill = Tube();
    auto spokesStill = Spokes();
    ASSERT_EQ(BuildGeometry(123456.0), S_OK);
    auto tubeOther = Tube();
    auto spokesOther = Spokes();
    EXPECT_EQ(std::memcmp(tubeStill.data(), tubeOther.data(), kTubeBufferBytes), 0);
    EXPECT_EQ(std::memcmp(spokesStill.data(), spokesOther.data(), kSpokeBufferBytes), 0);

    g_animate = true;
    ASSERT_EQ(BuildGeometry(10000.0), S_OK);
    std::vector<TubeVertex> tube = Tube();
    std::vector<SpokeVertex> spokes = Spokes();
    // 10000 * 0.00005 is half a step of the ring, so vertex 0 moves 7.5 degrees.
    double theta = (0 + 10000.0 * 0.00005) * static_cast<double>(6.2831855f) / 24.0;
    EXPECT_EQ(tube[0].x, static_cast<float>(1.5 * std::sin(theta)));
    // Here the phase is one whole unit of 180 to the turn, 2 degrees, which puts x near 409.97.
    double phi = (0 + 10000.0 * 0.0001) * static_cast<double>(6.2831855f) / 180.0;
    EXPECT_EQ(spokes[0].x, static_cast<float>(400.0 + 600.0 / 2.1 * std::sin(phi)));
}

TEST_F(GeometryTest, BuffersAreCreatedOnceUntilReleased) {
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    IDirect3DVertexBuffer9* tube = g_tubeVB;
    IDirect3DVertexBuffer9* spokes = g_spokesVB;
    // With creation failing from here on, S_OK is possible only if the second build reuses both
    // buffers.
    testhooks::FailAlways(Fault::CreateVertexBuffer, true);
    EXPECT_EQ(BuildGeometry(0.0), S_OK);
    EXPECT_EQ(g_tubeVB, tube);
    EXPECT_EQ(g_spokesVB, spokes);
}

TEST_F(GeometryTest, Failures) {
    // Tube creation fails: the spoke buffer is not touched.
    g_renderBlocked = true;
    testhooks::FailNext(Fault::CreateVertexBuffer);
    EXPECT_EQ(BuildGeometry(0.0), E_FAIL);
    EXPECT_EQ(g_tubeVB, nullptr);
    EXPECT_EQ(g_spokesVB, nullptr);
    EXPECT_TRUE(g_renderBlocked);

    // Spoke creation fails: the freshly filled tube buffer stays.
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    // Clearing the pointer as well as releasing makes the next build create this buffer again,
    // while the tube buffer is kept, so the single armed fault hits the spokes.
    g_spokesVB->Release();
    g_spokesVB = nullptr;
    g_renderBlocked = true;
    testhooks::FailNext(Fault::CreateVertexBuffer);
    EXPECT_EQ(BuildGeometry(0.0), E_FAIL);
    EXPECT_NE(g_tubeVB, nullptr);
    EXPECT_EQ(g_spokesVB, nullptr);
    EXPECT_TRUE(g_renderBlocked);
    EXPECT_FLOAT_EQ(Tube()[1].y, 32.0f);

    // A failed lock.
    ASSERT_EQ(BuildGeometry(0.0), S_OK);
    g_renderBlocked = true;
    // The successful build above restored both buffers, so this build gets past creation and fails
    // at a lock.
    testhooks::FailNext(Fault::LockVertexBuffer);
    EXPECT_EQ(BuildGeometry(0.0), E_FAIL);
    EXPECT_TRUE(g_renderBlocked);
}

}  // namespace
