// A backend that records what the runtime hands it, for tests of the
// runtime's own work (state, validation, forwarding). Install it with
// FakeBackendScope; every device created meanwhile uses a fresh FakeBackend,
// and the scope keeps a pointer to the last one made.
#pragma once

#include <vector>

#include "d3d9/backend.h"
#include "d3d9/runtime/inspect.h"

namespace testsupport {

struct RecordedDraw {
    d3d9::PipelineState state;
    std::vector<d3d9::TextureView> textures;  // copies of the views bound to stages 0 to 7, in stage order
    D3DPRIMITIVETYPE type;
    UINT startVertex;
    UINT primitiveCount;
    std::vector<std::uint8_t> firstVertex;  // the bytes of the first vertex drawn
};

struct RecordedClear {
    std::vector<D3DRECT> rects;
    DWORD flags;
    D3DCOLOR color;
    float z;
    D3DVIEWPORT9 viewport;
};

class FakeBackend : public d3d9::DeviceBackend {
public:
    explicit FakeBackend(D3DDEVTYPE type) : type_(type) {}

    D3DDEVTYPE Type() const override { return type_; }
    DWORD MaxAnisotropy() const override { return 4; }
    DWORD MaxTextureSize() const override { return 512; }
    std::uint64_t MemoryBudget() const override { return 1u << 20; }
    bool SupportsSampleCount(D3DMULTISAMPLE_TYPE samples) const override { return samples == 4; }
    d3d9::AdapterIdentity Identity() const override { return {"fake renderer", "fake driver", 0x0001000200030000, 0x1234, 0x5678}; }

    HRESULT CreateTargets(const d3d9::TargetDesc& desc) override {
        targets.push_back(desc);
        return D3D_OK;
    }
    std::uint64_t TargetBytes() const override {
        if (targets.empty()) return 0;
        const d3d9::TargetDesc& t = targets.back();
        const std::uint64_t samples = t.samples == 0 ? 1 : std::uint64_t{t.samples};
        return std::uint64_t{t.width} * t.height * 4 * (samples + (t.depthBuffer ? samples : 0));
    }
    void Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               const D3DVIEWPORT9& viewport) override {
        clears.push_back(RecordedClear{std::vector<D3DRECT>(rects, rects + count), flags, color, z, viewport});
    }
    void Draw(const d3d9::PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex,
              UINT primitiveCount) override {
        RecordedDraw draw{state, {}, type, startVertex, primitiveCount, {}};
        for (const d3d9::TextureView* view : state.textures)
            if (view != nullptr) draw.textures.push_back(*view);
        const std::uint8_t* first = state.stream0.data + state.stream0.offset + startVertex * state.stream0.stride;
        draw.firstVertex.assign(first, first + state.stream0.stride);
        draws.push_back(std::move(draw));
    }
    // Pixel (x, y) reads as x + 256 * y, top byte 0x5A, so a test can see each word landed where it belongs.
    void ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) override {
        const d3d9::TargetDesc& t = targets.back();
        for (UINT y = 0; y < t.height; ++y)
            for (UINT x = 0; x < t.width; ++x) pixels[y * pitchInPixels + x] = 0x5A000000u | (y << 8) | x;
    }
    HRESULT Present(HWND window) override {
        presentedTo.push_back(window);
        return D3D_OK;
    }

    std::vector<d3d9::TargetDesc> targets;
    std::vector<RecordedClear> clears;
    std::vector<RecordedDraw> draws;
    std::vector<HWND> presentedTo;

private:
    D3DDEVTYPE type_;
};

class FakeBackendScope {
public:
    FakeBackendScope() {
        d3d9::inspect::SetBackendFactory([this](D3DDEVTYPE type, HWND) {
            auto backend = std::make_unique<FakeBackend>(type);
            last = backend.get();
            return backend;
        });
    }
    ~FakeBackendScope() { d3d9::inspect::SetBackendFactory({}); }
    FakeBackendScope(const FakeBackendScope&) = delete;
    FakeBackendScope& operator=(const FakeBackendScope&) = delete;

    FakeBackend* last = nullptr;
};

}  // namespace testsupport
