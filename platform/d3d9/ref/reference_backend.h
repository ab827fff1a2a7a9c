// The reference rasterizer as a class, for the device factory and for tests
// that need a given number of threads.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "d3d9/backend.h"
#include "d3d9/ref/draw.h"
#include "d3d9/ref/render_target.h"
#include "d3d9/ref/texture_cache.h"
#include "d3d9/ref/worker_pool.h"
#include "win32/window_system.h"

namespace d3d9::ref {

class ReferenceBackend : public DeviceBackend {
public:
    // threads: how many threads draw, the caller's included (0: ThreadsToUse()).
    explicit ReferenceBackend(unsigned threads = 0);
    ~ReferenceBackend() override;

    D3DDEVTYPE Type() const override { return D3DDEVTYPE_REF; }
    DWORD MaxAnisotropy() const override { return 16; }
    DWORD MaxTextureSize() const override { return 4096; }
    std::uint64_t MemoryBudget() const override { return 256ull << 20; }
    bool SupportsSampleCount(D3DMULTISAMPLE_TYPE samples) const override;
    AdapterIdentity Identity() const override;

    HRESULT CreateTargets(const TargetDesc& desc) override;
    std::uint64_t TargetBytes() const override;

    void Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               const D3DVIEWPORT9& viewport) override;
    void Draw(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;

    // A draw runs on the other threads while the caller goes on; draws made
    // while it is in flight are queued and drawn together when the pixels are
    // needed. Every other call first waits for them.
    void Finish() override;
    void ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) override;
    // Intervals DEFAULT and ONE, where the display has a retrace, go through a
    // renderer that waits for it; IMMEDIATE, and displays with no retrace
    // (Xvfb, offscreen), go straight into the window surface, which cannot
    // wait and is the faster.
    HRESULT Present(HWND window) override;

    // Textures kept decoded for drawing; those not drawn with since the last
    // present or read-back of the back buffer are let go at the next.
    std::size_t TexturesKept() const { return textures_.Count(); }

private:
    // Rows are shared out among the threads in the target's bands.
    static constexpr int kBandRows = RenderTarget::kBandRows;
    static constexpr std::size_t kMostQueuedDraws = 64;
    // Resolves every band on the threads.
    void Resolve();
    // Waits for the draw in flight, then draws the queued ones, and resolves
    // into `resolveInto` where it is given.
    void DrawQueued(const win32::WindowPixels* resolveInto);
    bool WouldChangeTexturesInUse(const PipelineState& state) const;
    void ResolveInto(const win32::WindowPixels& pixels);
    // The synchronised present for this window, or null where it cannot or
    // need not wait (interval IMMEDIATE, no retrace, a driver that refuses).
    win32::RetracePresenter* RetracePresenterFor(HWND window);

    WorkerPool pool_;
    std::optional<RenderTarget> target_;
    TextureCache textures_;
    std::unique_ptr<PreparedDraw> inFlight_;  // the draw the threads are working on
    std::vector<std::unique_ptr<PreparedDraw>> queued_;  // to be drawn after it
    bool waitForRetrace_ = false;
    std::unique_ptr<win32::RetracePresenter> presenter_;
};

std::unique_ptr<DeviceBackend> CreateReferenceBackendWithThreads(unsigned threads);

}  // namespace d3d9::ref
