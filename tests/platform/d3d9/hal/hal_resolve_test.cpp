// Reading back a multisampled back buffer as Direct3D 9 asks, on both devices:
// GetRenderTargetData refuses it; StretchRect resolves it into a render
// target that is not multisampled, which then reads back as the averaged
// pixels; the target's memory is given back on release; and
// D3DXSaveSurfaceToFileA saves the same resolved picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "d3dx9/bmp_codec.h"
#include "d3dx9/d3dx9.h"
#include "d3dx9/file_io.h"
#include "tests/support/device_fixture.h"
#include "tests/support/white_band.h"

namespace {

using testsupport::TestDevice;

constexpr UINT kWidth = 12;
constexpr UINT kHeight = 6;

struct SampleCase {
    const char* name;
    D3DMULTISAMPLE_TYPE samples;
};

class ResolvedReadBack : public testing::TestWithParam<std::tuple<D3DDEVTYPE, SampleCase>> {
protected:
    D3DDEVTYPE Type() const { return std::get<0>(GetParam()); }
    D3DMULTISAMPLE_TYPE Samples() const { return std::get<1>(GetParam()).samples; }
};

// The surface's words (rows packed), through a system-memory copy; empty when a step fails.
std::vector<std::uint32_t> ReadTarget(IDirect3DDevice9* device, IDirect3DSurface9* target) {
    std::vector<std::uint32_t> words;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
        return words;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        words.resize(std::size_t{kWidth} * kHeight);
        for (UINT y = 0; y < kHeight; ++y)
            std::memcpy(&words[std::size_t{y} * kWidth],
                        static_cast<const std::uint8_t*>(locked.pBits) + std::size_t{y} * locked.Pitch, kWidth * 4);
        for (std::uint32_t& word : words) word &= 0x00FFFFFFu;
        copy->UnlockRect();
    }
    copy->Release();
    return words;
}

// Whether `value` is the average of `samples` values that are each 0 or 255,
// with one step of rounding either way. OpenGL leaves the sample positions to
// the driver, so the adapter device's edge pixel may be any such average;
// the reference device's four positions put two samples left of the centre.
bool IsAverageOfBlackAndWhite(int value, int samples) {
    for (int covered = 1; covered < samples; ++covered)
        if (std::abs(value * samples - 255 * covered) <= samples) return true;
    return false;
}

TEST_P(ResolvedReadBack, ResolvesThroughARenderTarget) {
    TestDevice device({.type = Type(), .width = kWidth, .height = kHeight, .samples = Samples()});
    ASSERT_TRUE(device.ok());
    ASSERT_TRUE(testsupport::DrawWhiteBand(device.get()));
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(backBuffer, copy),
              Samples() == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_INVALIDCALL);
    copy->Release();

    const UINT before = device->GetAvailableTextureMem();
    IDirect3DSurface9* resolved = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &resolved,
                                         nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), before - kWidth * kHeight * 4);
    ASSERT_EQ(device->StretchRect(backBuffer, nullptr, resolved, nullptr, D3DTEXF_NONE), D3D_OK);
    const std::vector<std::uint32_t> words = ReadTarget(device.get(), resolved);
    resolved->Release();
    EXPECT_EQ(device->GetAvailableTextureMem(), before);
    ASSERT_EQ(words.size(), std::size_t{kWidth} * kHeight);
    for (UINT y = 0; y < kHeight; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(words[y * kWidth + 4], 0xFFFFFFu);
        EXPECT_EQ(words[y * kWidth + 6], 0x000000u);
        const std::uint32_t edge = words[y * kWidth + 5];
        if (Samples() == D3DMULTISAMPLE_NONE) {
            // A centre on the edge belongs to one side or the other.
            EXPECT_TRUE(edge == 0xFFFFFFu || edge == 0u) << std::hex << edge;
            continue;
        }
        EXPECT_EQ(edge & 0xFF, (edge >> 8) & 0xFF);
        EXPECT_EQ(edge & 0xFF, (edge >> 16) & 0xFF);
        EXPECT_TRUE(IsAverageOfBlackAndWhite(static_cast<int>(edge & 0xFF), static_cast<int>(Samples())))
            << "edge pixel " << std::hex << edge;
        if (Type() == D3DDEVTYPE_REF) {
            EXPECT_NEAR(static_cast<int>(edge & 0xFF), 128, 1);
        }
    }

    // The picture D3DX saves of the back buffer is the same resolved one.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("serrivue_resolve_" + std::to_string(static_cast<long>(::getpid())) + "_" +
                                        std::to_string(static_cast<int>(Type())) + "_" + std::get<1>(GetParam()).name +
                                        ".bmp");
    ASSERT_EQ(D3DXSaveSurfaceToFileA(file.string().c_str(), D3DXIFF_BMP, backBuffer, nullptr, nullptr), D3D_OK);
    backBuffer->Release();
    const auto bytes = d3dx::ReadWholeFile(file.string().c_str());
    std::filesystem::remove(file);
    ASSERT_TRUE(bytes.has_value());
    const auto saved = d3dx::DecodeBmp(*bytes);
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->image.pixels.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(saved->image.pixels[i] & 0x00FFFFFFu, words[i]) << i;
}

const SampleCase kSampleCases[] = {{"no_samples", D3DMULTISAMPLE_NONE}, {"4_samples", D3DMULTISAMPLE_4_SAMPLES}};

// Softpipe offers no multisampling: its registration leaves out the 4_samples cases.
INSTANTIATE_TEST_SUITE_P(Devices, ResolvedReadBack,
                         testing::Combine(testing::Values(D3DDEVTYPE_REF, D3DDEVTYPE_HAL),
                                          testing::ValuesIn(kSampleCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == D3DDEVTYPE_HAL ? "Hal" : "Ref") + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
