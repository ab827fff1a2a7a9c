// A device that passes every call to a real device, so that a test can lower
// the reported maximum texture width and watch the draw calls.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "d3d9/d3d9.h"
#include "overlay/overlay_font.h"

// Passes every call to the real Direct3D object, but can refuse every format check.
class ForwardingDirect3D : public IDirect3D9 {
public:
    // Borrows the real object without taking a reference, so it must outlive this wrapper.
    explicit ForwardingDirect3D(IDirect3D9* real) : real_(real) {}
    ~ForwardingDirect3D() override = default;

    // Affects CheckDeviceFormat alone; the multisample check and the other queries still answer
    // for the real adapter.
    bool refuseFormats = false;

    // Counts references to the wrapper only and leaves the real object's count alone. Reaching
    // zero deletes nothing, as the test owns the object.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }  // lives on the test's stack
    UINT GetAdapterCount() override { return real_->GetAdapterCount(); }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        return real_->GetAdapterDisplayMode(adapter, mode);
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override {
        if (refuseFormats) return D3DERR_NOTAVAILABLE;
        return real_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, format);
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples, DWORD* quality) override {
        return real_->CheckDeviceMultiSampleType(adapter, type, format, windowed, samples, quality);
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        return real_->GetDeviceCaps(adapter, type, caps);
    }
    HRESULT GetAdapterIdentifier(UINT adapter, D3DDEVTYPE type, DWORD flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override {
        return real_->GetAdapterIdentifier(adapter, type, flags, identifier);
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        // The device created here is the real one, not a ForwardingDevice, so its draws are not
        // recorded.
        return real_->CreateDevice(adapter, type, window, flags, parameters, device);
    }

    // Lets a test check that the code it ran gave back each reference it took: the count starts at
    // 1 and has to be 1 again afterwards.
    ULONG references() const { return references_; }

private:
    IDirect3D9* real_;
    ULONG references_ = 1;
};

// Rendering state and resources live in the real device; the wrapper adds a record of the draws, a
// hook before each one and two substitutions, for the texture width and for the Direct3D object.
// Setting either of those to its default brings back the real answer.
class ForwardingDevice : public IDirect3DDevice9 {
public:
    // One DrawPrimitive call with its arguments. The vertices are a copy, so they stay as drawn
    // even if the buffer is refilled later. The list is empty for anything but a triangle list and
    // when the stream could not be read.
    struct Draw {
        D3DPRIMITIVETYPE type;
        UINT startVertex;
        UINT primitiveCount;
        std::vector<OverlayVertex> vertices;  // read from stream 0 when its stride is an OverlayVertex's
    };

    // The real device is borrowed, as above: no reference is taken or released, and it must
    // outlive the wrapper.
    explicit ForwardingDevice(IDirect3DDevice9* real) : real_(real) {}
    ~ForwardingDevice() override = default;

    // 0 reports the real device's width.
    DWORD maxTextureWidth = 0;
    // When set, GetDirect3D hands out this object (with a reference) instead.
    ForwardingDirect3D* direct3D = nullptr;
    // Grows over the wrapper's whole life. Nothing here empties it, not even Reset, so a test that
    // wants the draws of one step has to clear it first.
    std::vector<Draw> draws;
    // Runs at each draw, before the draw reaches the real device.
    std::function<void()> onDraw;

    // As with ForwardingDirect3D, this count belongs to the wrapper and does not reach the real
    // device.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override { return --references_; }  // lives on the test's stack

    UINT GetAvailableTextureMem() override { return real_->GetAvailableTextureMem(); }
    HRESULT GetDirect3D(IDirect3D9** result) override {
        // Without a substitute the caller gets the real Direct3D object, and its format checks are
        // then not affected by refuseFormats.
        if (!direct3D) return real_->GetDirect3D(result);
        // A COM getter hands its caller a reference to release. Without this AddRef the caller's
        // Release would take the wrapper's count from 1 to 0, and a test that checks the balance
        // would see a false error.
        direct3D->AddRef();
        *result = direct3D;
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        HRESULT hr = real_->GetDeviceCaps(caps);
        // Changes the width only after the real call has filled in the structure. The other
        // limits, the maximum height among them, stay as the real device reports them.
        if (SUCCEEDED(hr) && maxTextureWidth) caps->MaxTextureWidth = maxTextureWidth;
        return hr;
    }
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override {
        return real_->GetDisplayMode(swapChain, mode);
    }
    // Goes straight to the real device; the draw list, the hook and the substitutions keep their
    // values across it.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override { return real_->Reset(parameters); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override {
        return real_->Present(source, dest, window, dirty);
    }
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override {
        return real_->GetBackBuffer(swapChain, index, type, surface);
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override {
        return real_->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override {
        // The caller gets the real buffer, which it later hands back through SetStreamSource;
        // ReadStream can therefore ask the real device for it and lock it directly.
        return real_->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override {
        return real_->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
    }
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality,
                               BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override {
        return real_->CreateRenderTarget(width, height, format, samples, quality, lockable, surface, shared);
    }
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override {
        return real_->StretchRect(source, sourceRect, dest, destRect, filter);
    }
    HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest) override {
        return real_->GetRenderTargetData(target, dest);
    }
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override {
        return real_->GetRenderTarget(index, target);
    }
    HRESULT BeginScene() override { return real_->BeginScene(); }
    HRESULT EndScene() override { return real_->EndScene(); }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override {
        return real_->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        return real_->SetTransform(state, matrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        return real_->GetTransform(state, matrix);
    }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override { return real_->SetViewport(viewport); }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override { return real_->GetViewport(viewport); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return real_->SetRenderState(state, value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        return real_->GetRenderState(state, value);
    }
    // State set through the wrapper reaches the real device call by call, so a block recorded
    // there holds what the caller set between Begin and End.
    HRESULT BeginStateBlock() override { return real_->BeginStateBlock(); }
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override { return real_->EndStateBlock(block); }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
        return real_->SetTexture(stage, texture);
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override {
        return real_->GetTexture(stage, texture);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        return real_->SetTextureStageState(stage, type, value);
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override {
        return real_->GetTextureStageState(stage, type, value);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
        return real_->SetSamplerState(sampler, type, value);
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        return real_->GetSamplerState(sampler, type, value);
    }
    // Records the draw, then runs the hook, then draws. During onDraw the current call is
    // therefore already the last entry of draws, and the device still has the state the draw is
    // about to use. A draw that fails stays in the list.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override {
        Draw draw{type, startVertex, primitiveCount, {}};
        // A triangle list uses three vertices for each primitive, so 2 triangles from startVertex
        // 6 read vertices 6 to 11. Other types share vertices between primitives or use fewer, so
        // this count would be wrong for them.
        if (type == D3DPT_TRIANGLELIST) draw.vertices = ReadStream(startVertex, 3 * primitiveCount);
        // The move comes after the vertices are filled in; draw must not be used below this line.
        draws.push_back(std::move(draw));
        if (onDraw) onDraw();
        return real_->DrawPrimitive(type, startVertex, primitiveCount);
    }
    HRESULT SetFVF(DWORD fvf) override { return real_->SetFVF(fvf); }
    HRESULT GetFVF(DWORD* fvf) override { return real_->GetFVF(fvf); }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return real_->SetVertexShader(shader); }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return real_->SetPixelShader(shader); }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
        return real_->SetStreamSource(stream, buffer, offset, stride);
    }
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override {
        return real_->GetStreamSource(stream, buffer, offset, stride);
    }

    // Every vertex drawn, in order.
    std::vector<OverlayVertex> DrawnVertices() const {
        std::vector<OverlayVertex> all;
        // Draws without readable vertices add nothing, so positions in the result do not map to
        // draw numbers unless each draw was a readable triangle list.
        for (const Draw& draw : draws) all.insert(all.end(), draw.vertices.begin(), draw.vertices.end());
        return all;
    }

private:
    // Copies count vertices, starting at first, from the buffer bound to stream 0 on the real
    // device. It returns an empty list if there is no buffer, the stride is another one or the
    // lock fails, so the draw itself still goes ahead.
    std::vector<OverlayVertex> ReadStream(UINT first, UINT count) {
        std::vector<OverlayVertex> vertices;
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0, stride = 0;
        // Nothing to release on this path, as no buffer was handed out.
        if (FAILED(real_->GetStreamSource(0, &buffer, &offset, &stride)) || !buffer) return vertices;
        void* data = nullptr;
        // A different stride means other vertex data, which must not be read as OverlayVertex. A
        // lock with offset and size 0 covers the whole buffer, so the position below is counted
        // from its start.
        if (stride == sizeof(OverlayVertex) && SUCCEEDED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)) && data) {
            // The stream's offset is in bytes and first is in vertices, so only first is
            // multiplied by the stride: first = 6 skips the offset and then six whole vertices.
            const auto* bytes = static_cast<const std::uint8_t*>(data) + offset + first * stride;
            vertices.resize(count);
            std::memcpy(vertices.data(), bytes, count * sizeof(OverlayVertex));
            // The buffer has to be unlocked before DrawPrimitive passes the call on, because the
            // real device is about to draw from it.
            buffer->Unlock();
        }
        // Gives back the reference GetStreamSource added. It stands outside the block so that it
        // also runs when the stride did not match or the lock failed; otherwise each such draw
        // would leak one.
        buffer->Release();
        return vertices;
    }

    IDirect3DDevice9* real_;
    ULONG references_ = 1;
};
