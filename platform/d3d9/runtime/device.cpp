/*
 * Implements the device's creation, reset, presentation and memory accounting on top of a backend.
 * Create and Reset share one pattern: check a copy of the parameters, switch the window mode, make
 * the targets, and only then store anything, undoing the window switch if the targets fail. Memory
 * in use is the backend's targets plus the bytes charged to the default pool, and both resource
 * creation and Reset are held to the backend's budget. Methods that hand out an existing object
 * add a reference for the caller.
 */
#include "d3d9/runtime/device.h"

#include <algorithm>
#include <limits>

#include "d3d9/runtime/adapter.h"
#include "d3d9/runtime/direct3d.h"
#include "d3d9/runtime/texture.h"
#include "d3d9/runtime/vertex_buffer.h"
#include "testhooks/testhooks.h"
#include "win32/window_system.h"

namespace d3d9 {

IDirect3DDevice9& Interface(Device& device) { return device; }

namespace {

// Puts the window into the mode the parameters ask for; false when the
// window system refuses. `switched` tells whether anything changed.
bool EnterWindowMode(HWND window, bool wasWindowed, const D3DPRESENT_PARAMETERS& params, bool& switched) {
    // Calls the window system only on a real change between windowed and full screen. Callers keep
    // switched so that they can undo the change if a later step fails.
    const bool windowed = params.Windowed != FALSE;
    switched = windowed != wasWindowed;
    return !switched || win32::SetFullscreen(window, !windowed);
}

}  // namespace

HRESULT Device::Create(Direct3D& direct3D, D3DDEVTYPE type, std::unique_ptr<DeviceBackend> backend, HWND window,
                       DWORD behaviorFlags, D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device) {
    // All checks and defaults work on this copy; the caller's structure is written only after the
    // targets exist, so a failed call leaves it as it was.
    D3DPRESENT_PARAMETERS checked = params;
    if (HRESULT hr = CheckPresentParameters(checked, window, *backend); FAILED(hr)) return hr;
    bool switched = false;
    // No device has touched the window yet, so it is taken to be windowed; only a full-screen
    // request switches it.
    if (!EnterWindowMode(window, true, checked, switched)) return D3DERR_NOTAVAILABLE;
    if (HRESULT hr = backend->CreateTargets(TargetsFor(checked, window)); FAILED(hr)) {
        if (switched) win32::SetFullscreen(window, false);
        return hr;
    }
    params = checked;
    *device = new Device(direct3D, type, std::move(backend), window, behaviorFlags, checked);
    return D3D_OK;
}

Device::Device(Direct3D& direct3D, D3DDEVTYPE type, std::unique_ptr<DeviceBackend> backend, HWND window,
               DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params)
    : direct3D_(direct3D), type_(type), backend_(std::move(backend)), window_(window),
      behaviorFlags_(behaviorFlags), params_(params), backBuffer_(*this) {
    // Keeps the parent object alive as long as the device; the destructor gives this reference
    // back as its last step.
    direct3D_.AddRef();
    SetDefaultState(current_, params_.EnableAutoDepthStencil != FALSE, params_.BackBufferWidth,
                    params_.BackBufferHeight);
}

Device::~Device() {
    // Dropping the bindings may free released textures and buffers, which
    // give their bytes back to this device: do it while it is whole.
    recording_.reset();
    current_ = StateValues{};
    if (!params_.Windowed) win32::SetFullscreen(window_, false);
    backend_.reset();
    direct3D_.Release();
}

ULONG Device::AddRef() { return ++references_; }

ULONG Device::Release() {
    // The count is kept in a local because the member is gone once delete this has run.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT Device::GetSelf(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    AddRef();
    *device = this;
    return D3D_OK;
}

std::uint64_t Device::UsedBytes() const { return backend_->TargetBytes() + defaultPoolBytes_; }

UINT Device::GetAvailableTextureMem() {
    const std::uint64_t budget = backend_->MemoryBudget();
    const std::uint64_t used = UsedBytes();
    // The budget may already be used up or exceeded; subtracting then would wrap round to a huge
    // unsigned number.
    const std::uint64_t available = used < budget ? budget - used : 0;
    // The result has only 32 bits, so 6 GB free is reported as 4,294,967,295 bytes instead of
    // being cut down to 2 GB.
    return static_cast<UINT>(std::min<std::uint64_t>(available, std::numeric_limits<UINT>::max()));
}

// Only asks and reserves nothing; the bytes count once ChargeDefaultPool is called.
bool Device::FitsDefaultPool(std::uint64_t bytes) const {
    return UsedBytes() + bytes <= backend_->MemoryBudget();
}

void Device::ChargeDefaultPool(std::uint64_t bytes) { defaultPoolBytes_ += bytes; }

// Must be given the same figure that was charged, since the unsigned total would wrap below zero.
void Device::UnchargeDefaultPool(std::uint64_t bytes) { defaultPoolBytes_ -= bytes; }

HRESULT Device::GetDirect3D(IDirect3D9** direct3D) {
    if (direct3D == nullptr) return D3DERR_INVALIDCALL;
    direct3D_.AddRef();
    *direct3D = &direct3D_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = CapsOf(type_, *backend_);
    return D3D_OK;
}

// There is one swap chain, number 0, and its mode is the desktop's, also for a full-screen device.
HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0) return D3DERR_INVALIDCALL;
    return DesktopDisplayMode(mode);
}

// New targets first; only when the backend has them does the device take the
// new parameters and return to its default state. A failure changes nothing.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* presentParameters) {
    if (presentParameters == nullptr) return D3DERR_INVALIDCALL;
    if (testhooks::ShouldFail(testhooks::Fault::Reset)) return D3DERR_NOTAVAILABLE;
    D3DPRESENT_PARAMETERS checked = *presentParameters;
    // A reset may move the device to another window; with none named it stays on the current one.
    HWND window = checked.hDeviceWindow != nullptr ? checked.hDeviceWindow : window_;
    if (HRESULT hr = CheckPresentParameters(checked, window, *backend_); FAILED(hr)) return hr;
    if (testhooks::ResetFailsWithSamples(static_cast<int>(checked.MultiSampleType))) return D3DERR_NOTAVAILABLE;
    // The default-pool resources stay through a reset and keep their share.
    if (TargetBytesOf(TargetsFor(checked, window)) + defaultPoolBytes_ > backend_->MemoryBudget())
        return D3DERR_OUTOFVIDEOMEMORY;
    bool switched = false;
    const bool wasWindowed = params_.Windowed != FALSE;
    if (!EnterWindowMode(window, wasWindowed, checked, switched)) return D3DERR_NOTAVAILABLE;
    if (HRESULT hr = backend_->CreateTargets(TargetsFor(checked, window)); FAILED(hr)) {
        // Goes back to the mode before the reset, which may have been full screen, unlike in
        // Create, where it is always windowed.
        if (switched) win32::SetFullscreen(window, !wasWindowed);
        return hr;
    }
    *presentParameters = checked;
    // No step from here on reports an error, so the parameters, window and state change together
    // or not at all.
    params_ = checked;
    window_ = window;
    // A state recording in progress and an open scene do not survive a reset.
    recording_.reset();
    inScene_ = false;
    SetDefaultState(current_, params_.EnableAutoDepthStencil != FALSE, params_.BackBufferWidth,
                    params_.BackBufferHeight);
    return D3D_OK;
}

// The discard swap effect presents the whole back buffer; the dirty region is only a hint.
HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void*) {
    if (params_.SwapEffect == D3DSWAPEFFECT_DISCARD && (sourceRect != nullptr || destRect != nullptr))
        return D3DERR_INVALIDCALL;
    // The window given for this call wins over the device's own and is not remembered.
    return backend_->Present(destWindow != nullptr ? destWindow : window_);
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only back buffer 0 can be fetched, even when the parameters asked for up to three. The
    // result was set to null above, so a refused call does not leave a stale pointer behind.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
    if (testhooks::ShouldFail(testhooks::Fault::GetBackBuffer)) return D3DERR_INVALIDCALL;
    backBuffer_.AddRef();
    *surface = &backBuffer_;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) {
    if (renderTarget == nullptr) return D3DERR_INVALIDCALL;
    *renderTarget = nullptr;
    if (index != 0) return D3DERR_INVALIDCALL;
    // The render target is the back buffer itself, the same object that GetBackBuffer returns.
    backBuffer_.AddRef();
    *renderTarget = &backBuffer_;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle) {
    if (texture == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Texture::Create needs a Texture pointer, so a local takes the result and is converted to the
    // interface on success. The caller's pointer stays null on failure.
    Texture* made = nullptr;
    HRESULT hr = Texture::Create(*this, width, height, levels, usage, format, pool, &made);
    if (SUCCEEDED(hr)) *texture = made;
    return hr;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle) {
    if (vertexBuffer == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    *vertexBuffer = nullptr;
    // Same pattern as CreateTexture: the local receives the concrete type, and the interface
    // pointer is set only on success.
    VertexBuffer* made = nullptr;
    HRESULT hr = VertexBuffer::Create(*this, length, usage, fvf, pool, &made);
    if (SUCCEEDED(hr)) *vertexBuffer = made;
    return hr;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle) {
    if (surface == nullptr || sharedHandle != nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Plain surfaces are never managed.
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    const UINT maxSize = backend_->MaxTextureSize();
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || !IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    const std::uint64_t bytes = std::uint64_t{RowPitch(format, width)} * height;
    // The pool's current use counts here, not just the size of this surface. A default-pool
    // surface that passes also passes the next test, so E_OUTOFMEMORY is left to the system-memory
    // and scratch pools.
    if (pool == D3DPOOL_DEFAULT && !FitsDefaultPool(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
    // System-memory copies are bounded by the same figure as the adapter's.
    if (bytes > backend_->MemoryBudget()) return E_OUTOFMEMORY;
    *surface = new PlainSurface(*this, format, width, height, pool);
    return D3D_OK;
}

}  // namespace d3d9
