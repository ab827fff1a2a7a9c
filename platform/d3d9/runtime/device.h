// The device: the state model, resources and memory accounting of one
// Direct3D 9 device, drawing through a DeviceBackend.
#pragma once

#include <memory>

#include "d3d9/backend.h"
#include "d3d9/runtime/state.h"
#include "d3d9/runtime/surface.h"

namespace d3d9 {

class Direct3D;
class StateBlock;

class Device final : public IDirect3DDevice9 {
public:
    // Validates the parameters (writing back the ones Direct3D 9 fills in),
    // makes the targets and the device.
    static HRESULT Create(Direct3D& direct3D, D3DDEVTYPE type, std::unique_ptr<DeviceBackend> backend, HWND window,
                          DWORD behaviorFlags, D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device);

    ULONG AddRef() override;
    ULONG Release() override;

    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentParameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vertexBuffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vertexBuffer, UINT* offset,
                            UINT* stride) override;

    // For the runtime's other objects.
    DeviceBackend& Backend() { return *backend_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }
    DWORD BehaviorFlags() const { return behaviorFlags_; }
    HRESULT GetSelf(IDirect3DDevice9** device);
    // Default-pool bytes: whether the budget can still hold them, and keeping count.
    bool FitsDefaultPool(std::uint64_t bytes) const;
    void ChargeDefaultPool(std::uint64_t bytes);
    void UnchargeDefaultPool(std::uint64_t bytes);
    // State blocks: Capture reads the current values, Apply sets them (or
    // records them while a block is being recorded).
    void CaptureStates(const StateMask& mask, StateValues& into) const;
    void ApplyStates(const StateMask& mask, const StateValues& values);

private:
    Device(Direct3D& direct3D, D3DDEVTYPE type, std::unique_ptr<DeviceBackend> backend, HWND window,
           DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params);
    ~Device();

    // Where a Set* call goes: the block being recorded, or the current state.
    StateValues& Target() { return recording_ ? recording_->values : current_; }
    std::uint64_t UsedBytes() const;
    // The back buffer, resolved, into 32-bit words of its size; an
    // A8R8G8B8 back buffer reads opaque, as its alpha is not kept.
    void ResolveBackBufferInto(std::uint32_t* words, UINT pitchInWords);
    // The surface as a render target of this device: the back buffer, one
    // made by CreateRenderTarget, or neither (null, false).
    bool IsOwnBackBuffer(IDirect3DSurface9* surface) const;
    RenderTargetSurface* OwnRenderTarget(IDirect3DSurface9* surface);

    struct Recording {
        StateMask mask;
        StateValues values{};
    };

    ULONG references_ = 1;
    Direct3D& direct3D_;
    D3DDEVTYPE type_;
    std::unique_ptr<DeviceBackend> backend_;
    HWND window_;
    DWORD behaviorFlags_;
    D3DPRESENT_PARAMETERS params_;
    StateValues current_{};
    std::unique_ptr<Recording> recording_;
    bool inScene_ = false;
    std::uint64_t defaultPoolBytes_ = 0;
    BackBufferSurface backBuffer_;
};

}  // namespace d3d9
