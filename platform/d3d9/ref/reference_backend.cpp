#include "d3d9/ref/reference_backend.h"

#include <algorithm>
#include <new>

#include "d3d9/ref/kernels.h"
#include "d3d9/ref/thread_count.h"
#include "testhooks/testhooks.h"

namespace d3d9 {

std::unique_ptr<DeviceBackend> CreateReferenceBackend() { return std::make_unique<ref::ReferenceBackend>(); }

namespace ref {

namespace {

// The viewport as a pixel area inside the target.
PixelRect ViewportRect(const D3DVIEWPORT9& vp, const RenderTarget& target) {
    const long long x0 = vp.X, y0 = vp.Y;
    const long long x1 = x0 + vp.Width, y1 = y0 + vp.Height;
    auto clampTo = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    return {clampTo(x0, target.Width()), clampTo(y0, target.Height()), clampTo(x1, target.Width()),
            clampTo(y1, target.Height())};
}

}  // namespace

std::unique_ptr<DeviceBackend> CreateReferenceBackendWithThreads(unsigned threads) {
    return std::make_unique<ReferenceBackend>(threads);
}

ReferenceBackend::ReferenceBackend(unsigned threads) : pool_(threads == 0 ? ThreadsToUse() : threads) {}

ReferenceBackend::~ReferenceBackend() {
    Finish();
    presenter_.reset();
}

void ReferenceBackend::Finish() { DrawQueued(nullptr); }

void ReferenceBackend::DrawQueued(const win32::WindowPixels* resolveInto) {
    pool_.Wait();
    inFlight_.reset();
    if (!target_ || (queued_.empty() && resolveInto == nullptr)) {
        queued_.clear();
        return;
    }
    // Band by band: each queued draw in turn, then the band's resolve, in one
    // batch, so the threads are woken once and the resolve reads the band's
    // pixels from the cache of the thread that drew them.
    pool_.Run(target_->BandCount(), [&](int band) {
        for (const std::unique_ptr<PreparedDraw>& draw : queued_) draw->DrawTargetBand(band);
        if (resolveInto != nullptr) target_->ResolveBandInto(band, resolveInto->pixels, resolveInto->pitchInPixels);
    });
    queued_.clear();
}

bool ReferenceBackend::WouldChangeTexturesInUse(const PipelineState& state) const {
    if (inFlight_ == nullptr && queued_.empty()) return false;
    for (const TextureView* view : state.textures) {
        if (view != nullptr && textures_.WouldReplace(*view)) return true;
    }
    return false;
}

bool ReferenceBackend::SupportsSampleCount(D3DMULTISAMPLE_TYPE samples) const {
    return samples == D3DMULTISAMPLE_NONE || (samples >= 2 && samples <= 16);
}

AdapterIdentity ReferenceBackend::Identity() const {
    AdapterIdentity identity;
    identity.description = "Serrivue reference rasterizer";
    // The instruction set whose kernels draw (kernels.h) and how many threads draw.
    const unsigned threads = pool_.Threads();
    identity.driver = std::string("Serrivue reference rasterizer, ") + ActiveKernels().name + " path, " +
                      std::to_string(threads) + (threads == 1 ? " thread" : " threads");
    return identity;
}

HRESULT ReferenceBackend::CreateTargets(const TargetDesc& desc) {
    if (!SupportsSampleCount(desc.samples) || desc.width == 0 || desc.height == 0 || desc.width > 16384 ||
        desc.height > 16384) {
        return D3DERR_INVALIDCALL;
    }
    if (desc.colorFormat != D3DFMT_X8R8G8B8 && desc.colorFormat != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    if (desc.depthBuffer && desc.depthFormat != D3DFMT_D16 && desc.depthFormat != D3DFMT_D24X8) {
        return D3DERR_INVALIDCALL;
    }
    Finish();
    // Interval 1 is asked of the renderer the synchronised present makes.
    waitForRetrace_ = desc.waitForRetrace;
    testhooks::RecordSwapInterval(D3DDEVTYPE_REF, waitForRetrace_ ? 1 : 0);
    if (!waitForRetrace_) presenter_.reset();
    // The new buffers are made beside the old ones, so a failure leaves the old in place.
    try {
        std::optional<RenderTarget> fresh;
        fresh.emplace(desc);
        target_.swap(fresh);
    } catch (const std::bad_alloc&) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

std::uint64_t ReferenceBackend::TargetBytes() const { return target_ ? target_->Bytes() : 0; }

void ReferenceBackend::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colorValue, float z,
                             const D3DVIEWPORT9& viewport) {
    Finish();
    if (!target_ || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))) return;
    const PixelRect area = ViewportRect(viewport, *target_);
    const bool color = (flags & D3DCLEAR_TARGET) != 0;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    // Only recorded here: each band is cleared by the task that next touches it.
    if (count == 0 || rects == nullptr) {
        target_->Clear(area, color, colorValue, depth, z);
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        const PixelRect r{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
        target_->Clear(Intersect(r, area), color, colorValue, depth, z);
    }
}

void ReferenceBackend::Draw(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex,
                            UINT primitiveCount) {
    if (!target_) return;
    // The draws in flight or queued read the decoded textures: one that this
    // draw would decode anew in their place waits until they are done.
    if (WouldChangeTexturesInUse(state)) Finish();
    std::unique_ptr<PreparedDraw> draw =
        PreparedDraw::Prepare(state, type, startVertex, primitiveCount, *target_, textures_, kBandRows);
    if (!draw) return;
    if (inFlight_ == nullptr && queued_.empty()) {
        // The caller goes on (the overlay builds its glyphs meanwhile) and
        // helps with the remaining bands at its next call.
        inFlight_ = std::move(draw);
        const PreparedDraw* started = inFlight_.get();
        pool_.Start(started->BandCount(), [started](int band) { started->DrawBand(band); });
        return;
    }
    // Later draws wait in the queue until the pixels are needed, and are then
    // drawn together (DrawQueued), with the resolve where one is asked for.
    queued_.push_back(std::move(draw));
    if (queued_.size() >= kMostQueuedDraws) Finish();
}

void ReferenceBackend::Resolve() {
    Finish();
    // Also carries out the clears no draw has touched, single-sampled too.
    pool_.Run(target_->BandCount(), [&](int band) { target_->ResolveBand(band); });
}

void ReferenceBackend::ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) {
    if (!target_ || pixels == nullptr) {
        Finish();
        return;
    }
    // Every thread resolves its bands straight into the caller's pixels, as a present does.
    ResolveInto(win32::WindowPixels{pixels, pitchInPixels});
    // A program that reads its pictures back instead of presenting them ends
    // its frames here: the textures it no longer draws with are let go.
    textures_.EndFrame();
}

win32::RetracePresenter* ReferenceBackend::RetracePresenterFor(HWND window) {
    if (!waitForRetrace_ || !win32::DisplayHasRetrace(window)) {
        presenter_.reset();
        return nullptr;
    }
    if (!presenter_ || presenter_->Window() != window) {
        presenter_.reset();
        presenter_ = std::make_unique<win32::RetracePresenter>(window);
    }
    return presenter_->Ready() ? presenter_.get() : nullptr;
}

void ReferenceBackend::ResolveInto(const win32::WindowPixels& pixels) {
    // Every thread resolves its bands straight into the window's pixels: no copy afterwards on one thread.
    DrawQueued(&pixels);
}

HRESULT ReferenceBackend::Present(HWND window) {
    if (!target_) {
        Finish();
        return D3DERR_INVALIDCALL;
    }
    const UINT width = static_cast<UINT>(target_->Width()), height = static_cast<UINT>(target_->Height());
    win32::WindowPixels direct;
    bool shown;
    win32::RetracePresenter* presenter = RetracePresenterFor(window);
    if (presenter != nullptr && presenter->Lock(width, height, direct)) {
        ResolveInto(direct);
        textures_.EndFrame();
        shown = presenter->Show();
        testhooks::RecordPresentPath(testhooks::PresentPath::Retrace);
        return shown ? D3D_OK : D3DERR_DEVICELOST;
    }
    if (win32::GetWindowPixels(window, width, height, direct)) {
        ResolveInto(direct);
        textures_.EndFrame();
        shown = win32::ShowWindowPixels(window);
    } else {
        Resolve();
        textures_.EndFrame();
        shown = win32::PresentPixels(window, target_->Resolved(), width, height, width);
    }
    testhooks::RecordPresentPath(testhooks::PresentPath::WindowSurface);
    return shown ? D3D_OK : D3DERR_DEVICELOST;
}

}  // namespace ref
}  // namespace d3d9
