/*
 * Answers what the adapter can do and judges what a device asks of it. MakeBackend picks the
 * backend, and CapsOf and CheckPresentParameters then take their limits from that backend.
 * CheckPresentParameters fills in defaults first, so that TargetsFor and TargetBytesOf can turn
 * the finished parameters into a size to hold against the memory budget.
 */
#include "d3d9/runtime/adapter.h"

#include <SDL.h>

#include "d3d9/runtime/formats.h"
#include "d3d9/runtime/inspect.h"
#include "win32/win32.h"

namespace d3d9 {
namespace {

// A function-local static is built on first use, so a factory can be set even during another
// file's static initialization.
inspect::BackendFactory& Factory() {
    static inspect::BackendFactory factory;
    return factory;
}

}  // namespace

namespace inspect {

void SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

}  // namespace inspect

HRESULT DesktopDisplayMode(D3DDISPLAYMODE* mode) {
    if (mode == nullptr) return D3DERR_INVALIDCALL;
    // SDL_InitSubSystem runs only when video is not up yet, so repeated calls do not pile up SDL's
    // subsystem reference count.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return D3DERR_NOTAVAILABLE;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_NOTAVAILABLE;
    *mode = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                           static_cast<UINT>(desktop.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

// A factory that has been set takes over for every device type. Otherwise types other than REF and
// HAL yield null, which callers must check.
std::unique_ptr<DeviceBackend> MakeBackend(D3DDEVTYPE type, HWND window) {
    if (Factory()) return Factory()(type, window);
    if (type == D3DDEVTYPE_REF) return CreateReferenceBackend();
    if (type == D3DDEVTYPE_HAL) return CreateAdapterBackend(window);
    return nullptr;
}

// Starts from zero, so a capability not assigned below is reported as absent.
D3DCAPS9 CapsOf(D3DDEVTYPE type, const DeviceBackend& backend) {
    D3DCAPS9 caps{};
    caps.DeviceType = type;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.MaxTextureWidth = backend.MaxTextureSize();
    caps.MaxTextureHeight = backend.MaxTextureSize();
    caps.MaxAnisotropy = backend.MaxAnisotropy();
    caps.MaxTextureBlendStages = D3D_TEXTURESTAGE_COUNT;
    caps.MaxSimultaneousTextures = D3D_TEXTURESTAGE_COUNT;
    caps.MaxPrimitiveCount = kMaxPrimitiveCount;
    caps.MaxStreamStride = 255;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    return caps;
}

// Writes defaults into params as it goes, also when a later check fails. Callers that must leave
// the application's structure alone on failure pass a copy, as Device::Create and Device::Reset
// do.
HRESULT CheckPresentParameters(D3DPRESENT_PARAMETERS& params, HWND deviceWindow, const DeviceBackend& backend) {
    if (deviceWindow == nullptr) return D3DERR_INVALIDCALL;
    if (params.BackBufferCount > 3) return D3DERR_INVALIDCALL;
    // The swap effects start at 1, so a structure left at zero is refused here.
    if (params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (params.BackBufferFormat == D3DFMT_UNKNOWN && params.Windowed) params.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!IsBackBufferFormat(params.BackBufferFormat)) return D3DERR_INVALIDCALL;
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        RECT client{};
        // Only a windowed device may leave out its size; full screen has to name both width and
        // height. Each dimension is filled in by itself, so a width of 800 with height 0 keeps the
        // 800.
        if (!params.Windowed || !GetClientRect(deviceWindow, &client)) return D3DERR_INVALIDCALL;
        if (params.BackBufferWidth == 0) params.BackBufferWidth = static_cast<UINT>(client.right - client.left);
        if (params.BackBufferHeight == 0) params.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
        if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    }
    // A back buffer is a render target: no larger than the device's textures.
    if (params.BackBufferWidth > backend.MaxTextureSize() || params.BackBufferHeight > backend.MaxTextureSize())
        return D3DERR_INVALIDCALL;
    if (params.EnableAutoDepthStencil && !IsDepthFormat(params.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    // Multisampling: 2 to 16 samples where the device offers them, one quality
    // level, and only with the discard swap effect. The non-maskable type is
    // not offered.
    const D3DMULTISAMPLE_TYPE samples = params.MultiSampleType;
    if (samples != D3DMULTISAMPLE_NONE) {
        if (samples < D3DMULTISAMPLE_2_SAMPLES || samples > D3DMULTISAMPLE_16_SAMPLES) return D3DERR_INVALIDCALL;
        if (params.SwapEffect != D3DSWAPEFFECT_DISCARD) return D3DERR_INVALIDCALL;
        if (!backend.SupportsSampleCount(samples)) return D3DERR_NOTAVAILABLE;
    }
    if (params.MultiSampleQuality != 0) return D3DERR_INVALIDCALL;
    // A present waits for one retrace or for none. Waiting for two to four is
    // not offered (the caps list ONE and IMMEDIATE only), and as drivers do
    // with an interval their caps leave out, asking for it fails.
    if (params.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT &&
        params.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
        params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    // Judged before anything is allocated: targets beyond the adapter's memory
    // would otherwise take gigabytes of the machine's.
    if (TargetBytesOf(TargetsFor(params, deviceWindow)) > backend.MemoryBudget()) return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

// 1920 by 1080 with 4 samples and a 32-bit depth format takes 4 * (4 + 4) + 4 = 36 bytes a pixel,
// 74,649,600 in all. Width is widened first so that the product is formed in 64 bits.
std::uint64_t TargetBytesOf(const TargetDesc& desc) {
    const std::uint64_t samples = desc.samples == D3DMULTISAMPLE_NONE ? 1 : static_cast<std::uint64_t>(desc.samples);
    const std::uint64_t depthBytes = !desc.depthBuffer ? 0 : desc.depthFormat == D3DFMT_D16 ? 2 : 4;
    const std::uint64_t resolveBytes = samples > 1 ? 4 : 0;
    return std::uint64_t{desc.width} * desc.height * (samples * (4 + depthBytes) + resolveBytes);
}

// Expects parameters that CheckPresentParameters has completed, since a size still at 0 would be
// passed on. The values must follow the field order of TargetDesc. The last one is true for the
// default interval as well as for ONE.
TargetDesc TargetsFor(const D3DPRESENT_PARAMETERS& params, HWND deviceWindow) {
    return TargetDesc{params.BackBufferWidth,
                      params.BackBufferHeight,
                      params.BackBufferFormat,
                      params.MultiSampleType,
                      params.EnableAutoDepthStencil != FALSE,
                      params.EnableAutoDepthStencil ? params.AutoDepthStencilFormat : D3DFMT_UNKNOWN,
                      deviceWindow,
                      params.Windowed != FALSE,
                      params.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE};
}

}  // namespace d3d9
