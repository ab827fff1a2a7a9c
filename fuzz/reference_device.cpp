// A sequence of calls on a fresh reference device, each chosen and filled
// from the input: states of every kind, transforms, viewports, clears, draws
// of fuzzed vertices (any bytes, so NaNs, infinities and denormals too),
// textures, locks, state blocks, resets and read-backs. Every call ends in an
// HRESULT, and no draw works outside its target.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d9/d3d9.h"
#include "fuzz/fuzz_window.h"

namespace {

// Bounds the work one input can ask for. Each call takes at least the byte that selects it, so a
// short input ends the loop before this count does.
constexpr int kMaxCalls = 48;

// The index may be one past the last choice, and that extra value stands for any 32-bit number
// cast to T. With six choices, 0 to 5 pick from the list and 6 takes four raw bytes instead, so
// values outside the enumeration get through too.
template <typename T>
T OneOf(FuzzedDataProvider& input, const std::vector<T>& choices) {
    const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, choices.size());
    return i < choices.size() ? choices[i] : static_cast<T>(input.ConsumeIntegral<std::uint32_t>());
}

// Mostly small values that states take, sometimes any 32-bit value (floats
// passed as their bits included).
DWORD StateValue(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<DWORD>(0, 16) : input.ConsumeIntegral<DWORD>();
}

// Copies the bits instead of converting the number, so every float pattern can occur: 0x3F800000
// becomes 1.0, 0x7F800000 becomes infinity. A cast would only give whole numbers.
float AnyFloat(FuzzedDataProvider& input) {
    const std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Makes one vertex buffer, fills it from the input and draws from it once. Format, stride, length
// and offset are chosen independently, so they need not fit each other. When the buffer cannot be
// made, nothing is bound or drawn and the sequence goes on.
void Draw(IDirect3DDevice9* device, FuzzedDataProvider& input) {
    const DWORD fvf = OneOf<DWORD>(input, {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                           D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                           D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFVF_XYZ | D3DFVF_TEX2,
                                           D3DFVF_XYZRHW | D3DFVF_TEX1});
    const UINT stride = input.ConsumeIntegralInRange<UINT>(0, 48);
    const UINT length = input.ConsumeIntegralInRange<UINT>(0, 2048);
    const D3DPOOL pool = input.ConsumeBool() ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
    // Direct3D 9 takes dynamic usage in the default pool but not in the managed one. The lock
    // below tests the pool again, because D3DLOCK_DISCARD goes only with a dynamic buffer.
    const DWORD usage = pool == D3DPOOL_DEFAULT ? D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC : 0;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(length, usage, 0, pool, &buffer, nullptr))) return;
    void* bits = nullptr;
    if (SUCCEEDED(buffer->Lock(0, 0, &bits, pool == D3DPOOL_DEFAULT ? D3DLOCK_DISCARD : 0))) {
        // ConsumeBytes gives at most what is left of the input, so the copy goes by the vector's
        // size and not by length. The rest of the buffer keeps what the lock returned.
        const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(length);
        if (!bytes.empty()) std::memcpy(bits, bytes.data(), bytes.size());
        buffer->Unlock();
    }
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, input.ConsumeIntegralInRange<UINT>(0, 64), stride);
    const auto type = OneOf<D3DPRIMITIVETYPE>(input, {D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN});
    device->BeginScene();
    // The count is up to 64 half the time and any 32-bit number otherwise, so a draw can ask for
    // more vertices than the buffer holds: 64 listed triangles take 192 vertices, at a stride of
    // 48 that is 9216 bytes, while the buffer has at most 2048.
    device->DrawPrimitive(type, input.ConsumeIntegralInRange<UINT>(0, 8),
                          input.ConsumeBool() ? input.ConsumeIntegralInRange<UINT>(0, 64) : input.ConsumeIntegral<UINT>());
    device->EndScene();
    // Gives up only the reference that creation returned. Stream 0 is not unbound here, so later
    // calls run with the binding SetStreamSource made.
    buffer->Release();
}

// Makes a managed texture, fills its levels and sets it on a stage. Sizes up to 70 take in zero,
// powers of two and sizes between them. A level count of 0 asks for the full chain, and 8 is one
// more than a 70-pixel side can have (70, 35, 17, 8, 4, 2, 1).
void MakeTexture(IDirect3DDevice9* device, FuzzedDataProvider& input) {
    const UINT width = input.ConsumeIntegralInRange<UINT>(0, 70);
    const UINT height = input.ConsumeIntegralInRange<UINT>(0, 70);
    const UINT levels = input.ConsumeIntegralInRange<UINT>(0, 8);
    const auto format = OneOf<D3DFORMAT>(input, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A4R4G4B4,
                                                 D3DFMT_R5G6B5});
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &texture, nullptr))) return;
    // The count is asked of the texture, since the requested one may have been 0.
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        // A level that cannot be locked ends the filling, but the texture is still set below with
        // the levels filled so far.
        if (FAILED(texture->GetLevelDesc(level, &desc)) || FAILED(texture->LockRect(level, &locked, nullptr, 0))) break;
        const std::size_t bytes = static_cast<std::size_t>(locked.Pitch) * desc.Height;
        const std::vector<std::uint8_t> fill = input.ConsumeBytes<std::uint8_t>(bytes);
        if (!fill.empty()) std::memcpy(locked.pBits, fill.data(), fill.size());
        texture->UnlockRect(level);
    }
    // Stage 8 lies just past the eight texture stages, 0 to 7.
    device->SetTexture(input.ConsumeIntegralInRange<DWORD>(0, 8), texture);
    texture->Release();
}

// Resets to a windowed back buffer of 0 to 200 pixels a side, where Direct3D 9 reads 0 as the
// window's own size. The sample types run from none to 17, one past the last defined type. The
// result is not looked at, so the calls that follow also run on a device whose reset failed.
void Reset(IDirect3DDevice9* device, FuzzedDataProvider& input) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = input.ConsumeIntegralInRange<UINT>(0, 200);
    params.BackBufferHeight = input.ConsumeIntegralInRange<UINT>(0, 200);
    params.BackBufferFormat = input.ConsumeBool() ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(input.ConsumeIntegralInRange(0, 17));
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = fuzzing::Window();
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = input.ConsumeBool();
    params.AutoDepthStencilFormat = input.ConsumeBool() ? D3DFMT_D24X8 : D3DFMT_D16;
    device->Reset(&params);
}

void ReadBack(IDirect3DDevice9* device) {
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData wants a system memory surface of the same size and format as its source.
    // Both come from the back buffer's description, because an earlier reset may have changed
    // them.
    if (SUCCEEDED(backBuffer->GetDesc(&desc)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr))) {
        // Read back as Direct3D 9 asks, resolving a multisampled back buffer
        // first; and straight from it, which must fail when multisampled.
        IDirect3DSurface9* resolved = nullptr;
        if (SUCCEEDED(device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                 &resolved, nullptr))) {
            if (SUCCEEDED(device->StretchRect(backBuffer, nullptr, resolved, nullptr, D3DTEXF_NONE)))
                device->GetRenderTargetData(resolved, copy);
            resolved->Release();
        }
        device->GetRenderTargetData(backBuffer, copy);
        copy->Release();
    }
    backBuffer->Release();
}

}  // namespace

// Plays one input as a sequence of calls on its own device, so no device state passes from one
// input to the next. Without a device the input counts as done.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IDirect3DDevice9* device = fuzzing::CreateReferenceDevice();
    if (device == nullptr) return 0;
    FuzzedDataProvider input(data, size);
    IDirect3DStateBlock9* block = nullptr;
    for (int call = 0; call < kMaxCalls && input.remaining_bytes() > 0; ++call) {
        // Eleven has no case of its own and reaches the default, the read-back.
        switch (input.ConsumeIntegralInRange(0, 11)) {
            case 0:
                // Goes past 209, the last render state Direct3D 9 defines, so unknown states are
                // set as well.
                device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(input.ConsumeIntegralInRange(0, 260)),
                                       StateValue(input));
                break;
            case 1:
                // Samplers 16 and 17 lie past the sixteen pixel samplers, and types 0, 14 and 15
                // lie outside the defined 1 to 13.
                device->SetSamplerState(input.ConsumeIntegralInRange<DWORD>(0, 17),
                                        static_cast<D3DSAMPLERSTATETYPE>(input.ConsumeIntegralInRange(0, 15)),
                                        StateValue(input));
                break;
            case 2:
                // Stages 8 and 9 and states 0, 33 and 34 are outside what Direct3D 9 defines.
                device->SetTextureStageState(
                    input.ConsumeIntegralInRange<DWORD>(0, 9),
                    static_cast<D3DTEXTURESTAGESTATETYPE>(input.ConsumeIntegralInRange(0, 34)), StateValue(input));
                break;
            case 3: {
                D3DMATRIX matrix;
                for (auto& row : matrix.m)
                    for (float& value : row) value = input.ConsumeBool() ? AnyFloat(input) : input.ConsumeFloatingPointInRange(-4.0f, 4.0f);
                device->SetTransform(OneOf<D3DTRANSFORMSTATETYPE>(input, {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION,
                                                                          D3DTS_TEXTURE0}),
                                     &matrix);
                break;
            }
            case 4: {
                // Braces evaluate from left to right, so the input bytes fill the members in
                // order. Edges up to 300 can overrun a back buffer of at most 200 a side.
                D3DVIEWPORT9 viewport{input.ConsumeIntegralInRange<DWORD>(0, 300),
                                      input.ConsumeIntegralInRange<DWORD>(0, 300),
                                      input.ConsumeIntegralInRange<DWORD>(0, 300),
                                      input.ConsumeIntegralInRange<DWORD>(0, 300), AnyFloat(input), AnyFloat(input)};
                device->SetViewport(&viewport);
                break;
            }
            case 5: {
                std::vector<D3DRECT> rects(input.ConsumeIntegralInRange<std::size_t>(0, 3));
                for (D3DRECT& r : rects)
                    r = {input.ConsumeIntegral<LONG>(), input.ConsumeIntegral<LONG>(), input.ConsumeIntegral<LONG>(),
                         input.ConsumeIntegral<LONG>()};
                // The array holds the count it is passed with; a null array may come with any count.
                const bool none = rects.empty() || input.ConsumeBool();
                // With three rectangles the count is 0 to 3, so Clear is not told of more than the
                // vector holds. Flags 0 to 7 below give each combination of target, depth and
                // stencil.
                const DWORD count = input.ConsumeIntegralInRange<DWORD>(0, none ? 2 : static_cast<DWORD>(rects.size()));
                device->Clear(count, none ? nullptr : rects.data(), input.ConsumeIntegralInRange<DWORD>(0, 7),
                              input.ConsumeIntegral<D3DCOLOR>(), AnyFloat(input), 0);
                break;
            }
            case 6:
                Draw(device, input);
                break;
            case 7:
                MakeTexture(device, input);
                break;
            case 8:
                Reset(device, input);
                break;
            case 9:
                // The first time, this records a block holding one render state; once a block
                // exists, it captures or applies it. If recording fails, block stays null and the
                // next such call tries again.
                if (block == nullptr) {
                    if (SUCCEEDED(device->BeginStateBlock())) {
                        device->SetRenderState(D3DRS_ZENABLE, StateValue(input));
                        device->EndStateBlock(&block);
                    }
                } else {
                    input.ConsumeBool() ? block->Capture() : block->Apply();
                }
                break;
            case 10:
                device->Present(nullptr, nullptr, nullptr, nullptr);
                break;
            default:
                ReadBack(device);
                break;
        }
    }
    // The block was made by the device, so it goes first.
    if (block != nullptr) block->Release();
    device->Release();
    return 0;
}
