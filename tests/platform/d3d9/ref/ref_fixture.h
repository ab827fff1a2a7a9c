// Drives the reference rasterizer directly: a pipeline state with the
// Direct3D 9 defaults, vertices in the formats the program draws, and the
// resolved back buffer read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "d3d9/backend.h"
#include "d3d9/ref/reference_backend.h"
#include "tests/support/pipeline_defaults.h"

namespace reftest {

using namespace d3d9;

// Pre-transformed vertex with diffuse colour and one coordinate set (FVF 0x144).
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// World-space vertex with diffuse colour and one coordinate set (FVF 0x142).
struct WorldVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline float Bits(DWORD d) {
    float f;
    std::memcpy(&f, &d, sizeof f);
    return f;
}
inline DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

inline D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// A left-handed perspective projection (row vectors), as the program uses.
inline D3DMATRIX Perspective(float fovY, float aspect, float zn, float zf) {
    D3DMATRIX m{};
    const float s = 1.0f / std::tan(fovY / 2);
    m._11 = s / aspect;
    m._22 = s;
    m._33 = zf / (zf - zn);
    m._34 = 1;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

// A texture held in memory in its real format, with the view the device reads.
struct Texture {
    TextureView view{};
    std::vector<std::vector<std::uint8_t>> levels;

    // Texture ids are unique for the process's life.
    static std::uint64_t NextId() {
        static std::uint64_t id = 1000;
        return ++id;
    }
};

// A texture whose level L (size >> L) is filled by fill(level, x, y), in A8R8G8B8.
template <typename Fill>
std::unique_ptr<Texture> MakeTexture(UINT width, UINT height, UINT levelCount, Fill fill) {
    auto t = std::make_unique<Texture>();
    t->view.format = D3DFMT_A8R8G8B8;
    t->view.levelCount = levelCount;
    t->view.id = Texture::NextId();
    t->view.revision = 1;
    for (UINT l = 0; l < levelCount; ++l) {
        const UINT w = std::max(1u, width >> l), h = std::max(1u, height >> l);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const std::uint32_t c = fill(l, x, y);
                std::memcpy(&bytes[(static_cast<std::size_t>(y) * w + x) * 4], &c, 4);
            }
        t->levels.push_back(std::move(bytes));
        t->view.levels[l] = {w, h, w * 4, t->levels.back().data()};
    }
    return t;
}

class Device {
public:
    Device(UINT width, UINT height, D3DMULTISAMPLE_TYPE samples = D3DMULTISAMPLE_NONE,
           D3DFORMAT depth = D3DFMT_D24X8, unsigned threads = 2)
        : backend(d3d9::ref::CreateReferenceBackendWithThreads(threads)), width(width), height(height) {
        TargetDesc desc{width, height, D3DFMT_X8R8G8B8, samples, true, depth, nullptr, true};
        EXPECT_EQ(backend->CreateTargets(desc), D3D_OK);
        state = DefaultPipelineState(width, height);
        Clear(0xFF000000);
    }

    void Clear(D3DCOLOR color, float z = 1.0f) {
        backend->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, z, state.viewport);
    }

    template <typename Vertex>
    void Draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, DWORD fvf) {
        vertexData.assign(reinterpret_cast<const std::uint8_t*>(vertices.data()),
                          reinterpret_cast<const std::uint8_t*>(vertices.data() + vertices.size()));
        state.fvf = fvf;
        state.stream0 = {vertexData.data(), static_cast<UINT>(vertexData.size()), 0, sizeof(Vertex), 1, ++revision};
        const UINT n = static_cast<UINT>(vertices.size());
        backend->Draw(state, type, 0, type == D3DPT_TRIANGLELIST ? n / 3 : n - 2);
    }

    // Two triangles covering the screen rectangle, clockwise, diffuse colour only.
    void DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        Draw(D3DPT_TRIANGLELIST,
             std::vector<ScreenVertex>{{x0, y0, z, 1, color, 0, 0},
                                       {x1, y0, z, 1, color, 1, 0},
                                       {x0, y1, z, 1, color, 0, 1},
                                       {x1, y0, z, 1, color, 1, 0},
                                       {x1, y1, z, 1, color, 1, 1},
                                       {x0, y1, z, 1, color, 0, 1}},
             kScreenFvf);
    }

    std::vector<std::uint32_t> Read() {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        backend->ReadBackBuffer(pixels.data(), width);
        return pixels;
    }

    std::unique_ptr<DeviceBackend> backend;
    UINT width, height;
    PipelineState state{};
    std::vector<std::uint8_t> vertexData;
    std::uint64_t revision = 0;
};

inline std::uint32_t Red(std::uint32_t c) { return (c >> 16) & 0xFF; }
inline std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
inline std::uint32_t Blue(std::uint32_t c) { return c & 0xFF; }

}  // namespace reftest
