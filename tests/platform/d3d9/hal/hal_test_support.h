// Drawing through the adapter device's backend directly: a GL window, the
// Direct3D 9 default states, vertex streams and textures the tests build, and
// reading the back buffer.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/backend.h"
#include "tests/support/pipeline_defaults.h"

namespace haltest {

constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

struct SceneVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

// Vertex data with a stable id and a revision that the test bumps on change.
class Stream {
public:
    template <typename Vertex>
    void Set(const std::vector<Vertex>& vertices) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertices.data());
        bytes_.assign(bytes, bytes + vertices.size() * sizeof(Vertex));
        stride_ = sizeof(Vertex);
        ++revision_;
    }
    d3d9::StreamView View() const;

private:
    std::vector<std::uint8_t> bytes_;
    UINT stride_ = 0;
    std::uint64_t id_ = NextId();
    std::uint64_t revision_ = 0;
    static std::uint64_t NextId();
};

// A texture in memory: each level's bytes as the format lays them out.
class Texture {
public:
    Texture(D3DFORMAT format, UINT bytesPerTexel);
    // Appends a level filled with one texel value per texel, row by row.
    void AddLevel(UINT width, UINT height, const std::vector<std::uint32_t>& texels);
    void Changed() { ++view_.revision; }
    std::vector<std::uint8_t>& Bits(UINT level) { return levels_[level]; }
    const d3d9::TextureView* View();

private:
    UINT bytesPerTexel_;
    std::vector<std::vector<std::uint8_t>> levels_;
    d3d9::TextureView view_{};
};

std::uint64_t NewResourceId();

// SDL's video, started on first use for the whole test program.
bool VideoAvailable();
// Whether the current GL context is Mesa's software rasterizer.
bool RendererIsLlvmpipe();
// GL_RENDERER of the current GL context; empty without one.
std::string CurrentRenderer();
// Whether the adapter device offers this many samples (CheckDeviceMultiSampleType).
bool AdapterOffersSamples(D3DMULTISAMPLE_TYPE samples);

// A hidden GL window of its own and the backend drawing into it.
class HalTest : public testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // New back and depth buffers of the test's size.
    HRESULT MakeTargets(D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE, D3DFORMAT depth = D3DFMT_D24X8,
                        D3DFORMAT color = D3DFMT_X8R8G8B8);
    void ClearAll(D3DCOLOR color, float z = 1.0f);
    void Draw(d3d9::PipelineState state, const Stream& stream, DWORD fvf, D3DPRIMITIVETYPE type, UINT primitives);
    std::vector<std::uint32_t> Read();
    std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, UINT x, UINT y) const {
        return pixels[y * width_ + x] & 0x00FFFFFF;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<d3d9::DeviceBackend> backend_;
    UINT width_ = kWidth;
    UINT height_ = kHeight;
};

// A screen-space rectangle as two triangles (clockwise), with texture
// coordinates from (u0, v0) to (u1, v1).
std::vector<ScreenVertex> ScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f,
                                     float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);

// Colour channels differ by at most the tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance);

}  // namespace haltest
