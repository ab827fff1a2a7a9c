// The seam between the Direct3D 9 runtime (objects, state, resources, memory
// accounting) and the devices that turn draw calls into pixels: the reference
// rasterizer (ref/) and the OpenGL adapter device (hal/).
//
// The runtime owns every resource's memory and the current state; a backend
// owns the back buffer and the depth buffer, and sees the rest only through
// the read-only views below, for the duration of one call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "d3d9/d3d9.h"

namespace d3d9 {

constexpr UINT kMaxTextureLevels = 16;

// One texture in its real memory format, level 0 first.
struct TextureView {
    D3DFORMAT format;
    UINT levelCount;
    struct Level {
        UINT width;
        UINT height;
        UINT pitch;                // bytes from one row to the next
        const std::uint8_t* bits;  // top row first
    } levels[kMaxTextureLevels];
    std::uint64_t id;        // unique per texture object for the process's life
    std::uint64_t revision;  // changes whenever any level's contents change
};

// Vertex data of stream 0 as the draw call sees it.
struct StreamView {
    const std::uint8_t* data;  // start of the vertex buffer (offset not applied)
    UINT size;                 // bytes in the buffer
    UINT offset;               // bytes before vertex 0
    UINT stride;
    std::uint64_t id;
    std::uint64_t revision;    // changes on every Unlock
};

// Everything a draw depends on. Arrays are indexed by the state's number.
struct PipelineState {
    DWORD renderStates[D3D_RENDERSTATE_COUNT];
    DWORD stageStates[D3D_TEXTURESTAGE_COUNT][D3D_TEXTURESTAGESTATE_COUNT];
    DWORD samplerStates[D3D_SAMPLER_COUNT][D3D_SAMPLERSTATE_COUNT];
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    const TextureView* textures[D3D_TEXTURESTAGE_COUNT];  // null where none is bound
    D3DVIEWPORT9 viewport;
    DWORD fvf;
    StreamView stream0;
};

// The back buffer and depth buffer a backend must provide.
struct TargetDesc {
    UINT width;
    UINT height;
    D3DFORMAT colorFormat;          // D3DFMT_X8R8G8B8 or D3DFMT_A8R8G8B8
    D3DMULTISAMPLE_TYPE samples;    // 0 or 2 to 16
    bool depthBuffer;
    D3DFORMAT depthFormat;          // D3DFMT_D16 or D3DFMT_D24X8
    HWND window;
    bool windowed;
    // Present waits for the display's vertical retrace (intervals DEFAULT and
    // ONE); false for IMMEDIATE.
    bool waitForRetrace = false;
};

// What draws a device's pictures, for D3DADAPTER_IDENTIFIER9.
struct AdapterIdentity {
    std::string description;  // the renderer's own name
    std::string driver;
    std::uint64_t driverVersion = 0;  // major << 48 | minor << 32 | patch << 16
    DWORD vendorId = 0;               // PCI ids where known
    DWORD deviceId = 0;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    // Fixed properties of the device.
    virtual D3DDEVTYPE Type() const = 0;
    virtual DWORD MaxAnisotropy() const = 0;
    virtual DWORD MaxTextureSize() const = 0;
    virtual std::uint64_t MemoryBudget() const = 0;  // bytes of adapter memory
    virtual bool SupportsSampleCount(D3DMULTISAMPLE_TYPE samples) const = 0;
    virtual AdapterIdentity Identity() const = 0;

    // Replaces the back and depth buffers. On failure (for instance a sample
    // count this device does not offer) the old buffers stay untouched.
    virtual HRESULT CreateTargets(const TargetDesc& desc) = 0;
    // Bytes the back and depth buffers occupy, exactly as allocated.
    virtual std::uint64_t TargetBytes() const = 0;

    // Clears the back buffer (every sample) and/or the depth buffer inside the
    // viewport, limited to the rectangles when count > 0.
    virtual void Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                       const D3DVIEWPORT9& viewport) = 0;
    virtual void Draw(const PipelineState& state, D3DPRIMITIVETYPE type, UINT startVertex,
                      UINT primitiveCount) = 0;
    // Waits for the drawing so far (no-op for a synchronous device).
    virtual void Finish() {}

    // The resolved back buffer as X8R8G8B8 words, top row first.
    virtual void ReadBackBuffer(std::uint32_t* pixels, UINT pitchInPixels) = 0;
    // Shows the resolved back buffer in the window.
    virtual HRESULT Present(HWND window) = 0;
};

// The reference rasterizer. Never fails.
std::unique_ptr<DeviceBackend> CreateReferenceBackend();
// The adapter device on OpenGL for this window; null when no GL context can be had.
// The runtime also asks with a null window, only to read the fixed properties
// (IDirect3D9::GetDeviceCaps, CheckDeviceMultiSampleType); null then fails those queries.
std::unique_ptr<DeviceBackend> CreateAdapterBackend(HWND window);

}  // namespace d3d9
