// Texture creation from a picture file with fuzzed sizes, level counts,
// formats, pools, filters and colour keys, on the reference device; a texture
// that is made is saved as DDS and loaded again. Every call ends in an
// HRESULT, whatever the request.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "d3dx9/d3dx9.h"
#include "fuzz/fuzz_window.h"

namespace {

// Made at the first input and kept for the whole process, so device state carries over between
// inputs. A null result is kept as well: creation is not tried again, and each later input returns
// at once.
IDirect3DDevice9* Device() {
    static IDirect3DDevice9* device = fuzzing::CreateReferenceDevice();
    return device;
}

// The process id keeps fuzzers running side by side from writing over each other's files. An empty
// TMPDIR counts as unset. Process 1234 with ".pic" gets a name in the folder that ends in
// "-1234.pic".
std::string ScratchName(const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/serrivue-fuzz-" +
           std::to_string(::getpid()) + suffix;
}

// Mostly sizes a texture can have, sometimes any 32-bit value.
UINT Size(FuzzedDataProvider& input) {
    // Values 2 and 3 both reach the default, so about half the sizes are 0 to 300.
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: return D3DX_DEFAULT;
        case 1: return input.ConsumeIntegral<UINT>();
        default: return input.ConsumeIntegralInRange<UINT>(0, 300);
    }
}

template <typename T>
T OneOf(FuzzedDataProvider& input, const std::vector<T>& choices) {
    // An index equal to the number of choices stands for any 32-bit value, so requests outside the
    // listed names occur too.
    const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, choices.size());
    return i < choices.size() ? choices[i] : static_cast<T>(input.ConsumeIntegral<std::uint32_t>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IDirect3DDevice9* device = Device();
    if (device == nullptr) return 0;
    FuzzedDataProvider input(data, size);
    const UINT width = Size(input);
    const UINT height = Size(input);
    // Twenty is far more than a full chain needs: a side of 300 has nine levels.
    const UINT levels = input.ConsumeBool() ? D3DX_DEFAULT : input.ConsumeIntegralInRange<UINT>(0, 20);
    const DWORD usage = input.ConsumeBool() ? 0 : input.ConsumeIntegral<DWORD>();
    const auto format = OneOf<D3DFORMAT>(input, {D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,
                                                 D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, D3DFMT_D16, D3DFMT_D24X8});
    const auto pool = OneOf<D3DPOOL>(input, {D3DPOOL_MANAGED, D3DPOOL_DEFAULT, D3DPOOL_SYSTEMMEM, D3DPOOL_SCRATCH});
    const DWORD filter = OneOf<DWORD>(input, {D3DX_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR,
                                              D3DX_FILTER_TRIANGLE, D3DX_FILTER_BOX});
    const DWORD mipFilter = OneOf<DWORD>(input, {D3DX_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_POINT,
                                                 D3DX_FILTER_LINEAR, D3DX_FILTER_TRIANGLE, D3DX_FILTER_BOX});
    const D3DCOLOR colourKey = input.ConsumeBool() ? 0xFF000000 : input.ConsumeIntegral<D3DCOLOR>();
    // Has to come last, since it takes everything left; the choices above use the input first.
    const std::vector<std::uint8_t> picture = input.ConsumeRemainingBytes<std::uint8_t>();

    static const std::string pictureFile = ScratchName(".pic");
    static const std::string savedFile = ScratchName(".dds");
    // Opening with "wb" empties the file, so even an empty picture replaces the one from the input
    // before.
    std::FILE* file = std::fopen(pictureFile.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(picture.data(), 1, picture.size(), file);
    std::fclose(file);

    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The result and the pointer must agree: success has to come with a texture, failure with a
    // null pointer. Either mismatch traps, which the fuzzer reports as a crash.
    if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, pictureFile.c_str(), width, height, levels, usage, format,
                                               pool, filter, mipFilter, colourKey, &info, nullptr, &texture))) {
        if (texture == nullptr) __builtin_trap();
        // A failed save or reload is accepted. What is tested is that both calls return, and a
        // reloaded texture is released.
        if (SUCCEEDED(D3DXSaveTextureToFileA(savedFile.c_str(), D3DXIFF_DDS, texture, nullptr))) {
            IDirect3DTexture9* again = nullptr;
            if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, savedFile.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                       D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                       D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &again))) {
                again->Release();
            }
        }
        texture->Release();
    } else if (texture != nullptr) {
        __builtin_trap();
    }
    return 0;
}
