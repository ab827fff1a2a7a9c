// Texture creation, saving and loading through a real device (the reference
// rasterizer), checked on the pixels read back from the texture levels and
// from the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "d3dx9/bmp_codec.h"
#include "d3dx9/d3dx9.h"
#include "d3dx9/dds_codec.h"
#include "d3dx9/file_io.h"
#include "d3dx9/pixel_format.h"
#include "d3dx9/resample.h"
#include "tests/support/device_fixture.h"
#include "tests/support/readback.h"
#include "testhooks/testhooks.h"

namespace {

namespace fs = std::filesystem;
using d3dx::Image;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Gives each test a device and an empty folder named after the process id. FromResource and
// FromFile hand back a texture with one reference, which the test releases itself.
class D3dxDevice : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("d3dx_device_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        testDevice = std::make_unique<testsupport::TestDevice>();
        // A fatal failure here makes the test framework skip the test body, so no test runs with a
        // null device. TearDown still removes the folder.
        ASSERT_TRUE(testDevice->ok());
        device = testDevice->get();
    }

    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // The order of the names is unspecified, so this suits comparison with a list of one.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        for (const auto& e : fs::directory_iterator(folder)) {
            entries.push_back(e.path().filename());
        }
        return entries;
    }

    // A level of a texture as ARGB, read through LockRect in its real format.
    static Image ReadLevel(IDirect3DTexture9* texture, UINT level) {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        Image image(desc.Width, desc.Height);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Rows are addressed through Pitch, which may be larger than the pixels of a row need.
        // Image rows are packed, so each one is converted separately.
        for (UINT y = 0; y < desc.Height; ++y) {
            d3dx::ReadPixels(desc.Format, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                             &image.at(0, y), desc.Width);
        }
        texture->UnlockRect(level);
        return image;
    }

    // Collects the level's bytes unconverted and without row padding, so textures with different
    // pitches can be compared. Unlike ReadLevel, it also shows differences in bits that carry no
    // colour.
    static std::vector<std::uint8_t> ReadLevelBytes(IDirect3DTexture9* texture, UINT level) {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        const UINT rowBytes = desc.Width * d3dx::ConvertedPixelBytes(desc.Format);
        std::vector<std::uint8_t> bytes;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
            bytes.insert(bytes.end(), row, row + rowBytes);
        }
        texture->UnlockRect(level);
        return bytes;
    }

    // Loads picture 101 from the program's own resources at its own size. A mipLevels of 0 asks
    // for the full chain and a colourKey of 0 for no key. A failed load is reported but still
    // returns, so callers check for null before using the texture.
    IDirect3DTexture9* FromResource(UINT mipLevels, D3DCOLOR colourKey, D3DXIMAGE_INFO* info = nullptr) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT hr = D3DXCreateTextureFromResourceExA(
            device, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0,
            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, colourKey, info, nullptr,
            &texture);
        EXPECT_EQ(hr, D3D_OK);
        return texture;
    }

    // Uses size for both width and height, and filter for both scaling and mip levels. With a
    // result pointer the HRESULT goes to the caller unchecked, which the failure tests need;
    // without one, success is expected.
    IDirect3DTexture9* FromFile(const std::string& path, UINT size, UINT levels, D3DFORMAT format, DWORD filter,
                                HRESULT* result = nullptr) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT hr = D3DXCreateTextureFromFileExA(device, path.c_str(), size, size, levels, 0, format,
                                                        D3DPOOL_MANAGED, filter, filter, 0, nullptr, nullptr, &texture);
        if (result != nullptr) {
            *result = hr;
        } else {
            EXPECT_EQ(hr, D3D_OK);
        }
        return texture;
    }

    // Decodes the picture from the source tree, without D3DX or the device, as an independent
    // reference for what the resource should give.
    static Image TestPicture() {
        const auto file = d3dx::ReadWholeFile(SERRIVUE_SOURCE_DIR "/resources/test_picture.bmp");
        return d3dx::DecodeBmp(*file)->image;
    }

    fs::path folder;
    std::unique_ptr<testsupport::TestDevice> testDevice;
    // Borrowed from testDevice, and valid as long as that object lives.
    IDirect3DDevice9* device = nullptr;
};

TEST_F(D3dxDevice, TestPictureFromTheResourceWithColourKey) {
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = FromResource(0, kOpaqueBlack, &info);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(info.Width, 512u);
    EXPECT_EQ(info.Height, 512u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    // 512 is 2^9, so halving down to 1 gives 10 levels.
    ASSERT_EQ(texture->GetLevelCount(), 10u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    // The bitmap brings no alpha of its own. The colour key is what calls for an alpha channel;
    // without a key the same picture becomes X8R8G8B8, as the next test shows.
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Width, 512u);

    // Level 0 is the picture, its opaque black now transparent black.
    Image expected = TestPicture();
    d3dx::ApplyColourKey(expected, kOpaqueBlack);
    const Image level0 = ReadLevel(texture, 0);
    EXPECT_EQ(level0.pixels, expected.pixels);
    // Guards the comparison above: with no black in the picture, a loader that ignored the key
    // would pass as well.
    EXPECT_NE(std::count(level0.pixels.begin(), level0.pixels.end(), 0u), 0) << "the picture has black cells";
    EXPECT_EQ(std::count(level0.pixels.begin(), level0.pixels.end(), kOpaqueBlack), 0);

    // Each smaller level is the tent-filtered level above, down to 1 x 1.
    Image above = level0;
    // The expected level is computed from the level read back, not from a separate chain. Each
    // level is made from the already rounded 8-bit pixels above it, and the rounding has to match
    // exactly.
    for (UINT level = 1; level < 10; ++level) {
        const Image actual = ReadLevel(texture, level);
        EXPECT_EQ(actual.width, 512u >> level);
        EXPECT_EQ(actual.pixels, d3dx::Resample(above, actual.width, actual.height, d3dx::Filter::Triangle).pixels)
            << "level " << level;
        above = actual;
    }
    texture->Release();
}

TEST_F(D3dxDevice, TestPictureWithoutColourKeyOrMipmaps) {
    IDirect3DTexture9* texture = FromResource(1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    // ReadPixels gives X8R8G8B8 pixels an alpha of 0xFF, so they can equal the opaque pixels of
    // the decoded bitmap.
    EXPECT_EQ(ReadLevel(texture, 0).pixels, TestPicture().pixels);
    texture->Release();
}

TEST_F(D3dxDevice, MissingResourceOrFileFails) {
    // A non-null start value proves that the failing call itself sets the pointer to null. It is
    // not a real object and must not be dereferenced.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromResourceExA(device, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999), 0,
                                                        0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture)));
    EXPECT_EQ(texture, nullptr);
    // Resource 101 exists and loads in the tests above, so this failure comes from the injected
    // fault and not from a missing resource.
    testhooks::FailNext(testhooks::Fault::LoadResource, 2);
    texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromResourceExA(device, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), 0,
                                                        0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture)));
    EXPECT_EQ(texture, nullptr);

    HRESULT hr = S_OK;
    EXPECT_EQ(FromFile(Path("absent.dds"), 0, 0, D3DFMT_UNKNOWN, D3DX_DEFAULT, &hr), nullptr);
    EXPECT_TRUE(FAILED(hr));
    // 200 bytes are more than a whole DDS header, and they start with neither "BM" nor "DDS ". The
    // file is therefore refused for its content and not for being short.
    std::vector<std::uint8_t> junk(200, 0x42);
    ASSERT_EQ(d3dx::WriteWholeFile(Path("junk.dds").c_str(), junk), S_OK);
    EXPECT_EQ(FromFile(Path("junk.dds"), 0, 0, D3DFMT_UNKNOWN, D3DX_DEFAULT, &hr), nullptr);
    EXPECT_EQ(hr, D3DXERR_INVALIDDATA);

    testhooks::FailNext(testhooks::Fault::CreateTexture);
    EXPECT_EQ(FromFile(SERRIVUE_SOURCE_DIR "/resources/test_picture.bmp", 0, 0, D3DFMT_UNKNOWN, D3DX_DEFAULT, &hr),
              nullptr);
    EXPECT_TRUE(FAILED(hr));
    // Locking needs a texture that has already been created, so this covers a failure late in the
    // load. The caller must still get null and not a half-filled texture.
    testhooks::FailNext(testhooks::Fault::LockTexture);
    EXPECT_EQ(FromFile(SERRIVUE_SOURCE_DIR "/resources/test_picture.bmp", 0, 0, D3DFMT_UNKNOWN, D3DX_DEFAULT, &hr),
              nullptr);
    EXPECT_TRUE(FAILED(hr));
}

TEST_F(D3dxDevice, BmpFileResizedAndFilteredWithTheTriangleFilter) {
    // One white pixel in a black 4 x 4 picture, loaded at 2 x 2.
    Image picture(4, 4);
    picture.pixels.assign(16, kOpaqueBlack);
    picture.at(1, 1) = 0xFFFFFFFF;
    ASSERT_EQ(d3dx::WriteWholeFile(Path("dot.bmp").c_str(), d3dx::EncodeBmp24(picture)), S_OK);
    IDirect3DTexture9* texture = FromFile(Path("dot.bmp"), 2, 0, D3DFMT_UNKNOWN, D3DX_FILTER_TRIANGLE);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 2u);
    const Image level0 = ReadLevel(texture, 0);
    // The tent weighs the white pixel 3/8 or 1/8 per axis: 255 * 9/64 gives 36 (0x24), 255 * 3/64
    // gives 12 (0x0C) and 255 / 64 gives 4. Alpha stays 0xFF because the file has none.
    EXPECT_EQ(level0.pixels, (std::vector<std::uint32_t>{0xFF242424, 0xFF0C0C0C, 0xFF0C0C0C, 0xFF040404}));
    // (36 + 12 + 12 + 4) / 4 = 16, which is 0x10.
    EXPECT_EQ(ReadLevel(texture, 1).at(0, 0), 0xFF101010u);  // the mean of level 0
    texture->Release();
}

// Every format: a texture with a full chain of distinct bytes, saved to DDS and
// loaded again, comes back level for level in the same format; loaded as
// 32-bit ARGB it gives the same colours.
TEST_F(D3dxDevice, DdsRoundTripKeepsEveryLevelOfEveryFormat) {
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5}) {
        SCOPED_TRACE(format);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        // The chain is 16x8, 8x4, 4x2, 2x1 and 1x1: the longer side decides the number of levels.
        ASSERT_EQ(texture->GetLevelCount(), 5u);
        // Runs 3, 16, 81, 150 and so on, wrapping at 256, and is not restarted per level, so
        // swapped levels or rows are noticed.
        std::uint8_t next = 3;
        for (UINT level = 0; level < 5; ++level) {
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < desc.Height; ++y) {
                auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
                for (UINT i = 0; i < desc.Width * d3dx::ConvertedPixelBytes(format); ++i) {
                    // X8R8G8B8 keeps its unused byte as written by the loader (0xFF).
                    row[i] = (format == D3DFMT_X8R8G8B8 && i % 4 == 3) ? 0xFF : next;
                    next = static_cast<std::uint8_t>(next * 5 + 1);
                }
            }
            texture->UnlockRect(level);
        }
        const std::string path = Path("tmp.dds");
        ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);

        // With the format left open the file's own is kept, so the bytes must match. The second
        // load converts to ARGB and is compared by colour, because its bytes are laid out
        // differently.
        IDirect3DTexture9* same = FromFile(path, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_UNKNOWN, D3DX_DEFAULT);
        IDirect3DTexture9* argb = FromFile(path, D3DX_DEFAULT, 5, D3DFMT_A8R8G8B8, D3DX_DEFAULT);
        ASSERT_NE(same, nullptr);
        ASSERT_NE(argb, nullptr);
        ASSERT_EQ(same->GetLevelCount(), 5u);
        ASSERT_EQ(argb->GetLevelCount(), 5u);
        D3DSURFACE_DESC desc{};
        same->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, format);
        for (UINT level = 0; level < 5; ++level) {
            EXPECT_EQ(ReadLevelBytes(same, level), ReadLevelBytes(texture, level)) << "level " << level;
            EXPECT_EQ(ReadLevel(argb, level).pixels, ReadLevel(texture, level).pixels) << "level " << level;
        }
        same->Release();
        argb->Release();
        texture->Release();
    }
}

TEST_F(D3dxDevice, DdsLevelsAreUsedAsStoredNotMadeAnew) {
    // The twin's recipe: coloured levels written into the file come back as
    // they are, in the format asked for.
    IDirect3DTexture9* texture = FromResource(0, kOpaqueBlack);
    ASSERT_NE(texture, nullptr);
    // Every channel is 0 or 255, which 5 and 6 bits hold exactly. That allows an exact comparison
    // after loading as R5G6B5.
    const std::uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    for (UINT level = 1; level < 10; ++level) {
        // GetSurfaceLevel adds a reference, which is released at the end of each pass.
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            // Writing whole 32-bit values relies on the texture being A8R8G8B8, which the colour
            // key brought about when it was loaded.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // Level 1 is green, level 2 red, level 3 blue, then green again. Neighbouring levels
            // differ, so a level filtered from the one above it would have the wrong colour.
            std::fill(row, row + desc.Width, colours[level % 3]);
        }
        surface->UnlockRect();
        surface->Release();
    }
    const std::string path = Path("tmp.dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}) {
        IDirect3DTexture9* loaded = FromFile(path, 512, 10, format, D3DX_DEFAULT);
        ASSERT_NE(loaded, nullptr);
        // Level 0 is left out for R5G6B5: that format has no alpha, so transparent black would
        // read back as opaque, and the other colours are narrowed.
        if (format == D3DFMT_A8R8G8B8) {
            EXPECT_EQ(ReadLevel(loaded, 0).pixels, ReadLevel(texture, 0).pixels);
        }
        for (UINT level = 1; level < 10; ++level) {
            const Image image = ReadLevel(loaded, level);
            EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), colours[level % 3]),
                      static_cast<long>(image.pixels.size()))
                << "format " << format << " level " << level;
        }
        loaded->Release();
    }
    texture->Release();
}

TEST_F(D3dxDevice, SavingIntoAFolderThatCannotTakeTheFileFails) {
    IDirect3DTexture9* texture = FromResource(0, 0);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* backBuffer = nullptr;
    // The back buffer is needed for the second way of saving, since both the texture and the
    // surface function must report the failure.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    std::ofstream(folder / "plain_file") << "x";
    for (const char* name : {"missing/tmp.dds", "plain_file/tmp.dds"}) {
        EXPECT_TRUE(FAILED(D3DXSaveTextureToFileA(Path(name).c_str(), D3DXIFF_DDS, texture, nullptr))) << name;
        EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(Path(name).c_str(), D3DXIFF_BMP, backBuffer, nullptr, nullptr)))
            << name;
    }
    // Neither a temporary file nor a newly made "missing" folder may remain.
    EXPECT_EQ(Entries(), std::vector<fs::path>{"plain_file"});
    backBuffer->Release();
    texture->Release();
}

// A lockable surface (a texture level) is saved as it is, whole or a part of
// it, as BMP or as a one-level DDS in its own format.
TEST_F(D3dxDevice, SurfaceSavedWholeOrInPart) {
    IDirect3DTexture9* texture = FromResource(1, 0);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    const Image picture = TestPicture();

    ASSERT_EQ(D3DXSaveSurfaceToFileA(Path("whole.bmp").c_str(), D3DXIFF_BMP, surface, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(d3dx::DecodeBmp(*d3dx::ReadWholeFile(Path("whole.bmp").c_str()))->image.pixels, picture.pixels);

    // Right and bottom are exclusive, so the part is 110 - 10 = 100 wide and 70 - 20 = 50 high.
    const RECT part{10, 20, 110, 70};
    ASSERT_EQ(D3DXSaveSurfaceToFileA(Path("part.dds").c_str(), D3DXIFF_DDS, surface, nullptr, &part), D3D_OK);
    const auto dds = d3dx::DecodeDds(*d3dx::ReadWholeFile(Path("part.dds").c_str()));
    ASSERT_TRUE(dds.has_value());
    EXPECT_EQ(dds->format, D3DFMT_X8R8G8B8);
    ASSERT_EQ(dds->levels.size(), 1u);
    ASSERT_EQ(dds->levels[0].width, 100u);
    ASSERT_EQ(dds->levels[0].height, 50u);
    std::uint32_t pixel = 0;
    // Rows in the file are packed, 100 pixels of 4 bytes each. Pixel (7, 5) of the part starts at
    // byte 2028 and is (10 + 7, 20 + 5) = (17, 25) in the picture.
    d3dx::ReadPixels(D3DFMT_X8R8G8B8, dds->levels[0].bytes.data() + (5 * 100 + 7) * 4, &pixel, 1);
    EXPECT_EQ(pixel, picture.at(17, 25));

    // The rectangle begins inside the 512 pixels and ends at 520. It has to be refused, not
    // clipped, and no file may appear.
    const RECT outside{500, 0, 520, 10};
    EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(Path("outside.bmp").c_str(), D3DXIFF_BMP, surface, nullptr, &outside)));
    EXPECT_FALSE(fs::exists(folder / "outside.bmp"));
    surface->Release();
    texture->Release();
}

// The back buffer, multisampled or not, is saved as the resolved picture: the
// same pixels as the read-back of the resolved back buffer, with the edge of a
// triangle in between black and white.
TEST_F(D3dxDevice, BackBufferIsSavedResolved) {
    for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}) {
        SCOPED_TRACE(samples);
        // The sample count is fixed when a device is created, so each pass makes its own instead
        // of using the fixture's.
        testsupport::TestDevice target({.width = 64, .height = 64, .samples = samples});
        ASSERT_TRUE(target.ok());
        // The layout must follow the vertex format set below: four floats for the transformed
        // position, then the colour, 20 bytes in all.
        struct Vertex {
            float x, y, z, rhw;
            D3DCOLOR colour;
        };
        // The positions are already in pixels. The corners run clockwise on the screen, which
        // Direct3D's default culling keeps, and a depth of 0.5 passes against the cleared 1.0. The
        // slanted sides cross pixels partway, which gives the multisampled pass something to
        // blend.
        const Vertex triangle[3] = {
            {2.0f, 3.0f, 0.5f, 1.0f, 0xFFFFFFFF}, {60.0f, 9.0f, 0.5f, 1.0f, 0xFFFFFFFF},
            {20.0f, 61.0f, 0.5f, 1.0f, 0xFFFFFFFF}};
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(target->CreateVertexBuffer(sizeof triangle, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                             &buffer, nullptr),
                  D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, sizeof triangle, &data, 0), D3D_OK);
        std::memcpy(data, triangle, sizeof triangle);
        buffer->Unlock();
        target->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        target->BeginScene();
        target->SetRenderState(D3DRS_LIGHTING, FALSE);
        target->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        target->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        target->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        target->EndScene();
        // The device holds its own reference to a bound stream, so the test can give up its own
        // here.
        buffer->Release();

        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(target->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        const std::string path = Path("pic_0_0.bmp");
        EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, backBuffer, nullptr, nullptr), D3D_OK);
        backBuffer->Release();

        const testsupport::Image frame = testsupport::ReadBackBuffer(target.get());
        ASSERT_EQ(frame.width, 64u);
        const auto saved = d3dx::DecodeBmp(*d3dx::ReadWholeFile(path.c_str()));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->bitsPerPixel, 24u);
        ASSERT_EQ(saved->image.width, 64u);
        ASSERT_EQ(saved->image.height, 64u);
        std::vector<std::uint32_t> savedRgb = saved->image.pixels;
        for (auto& p : savedRgb) {
            // The frame read back has no alpha, while the decoded bitmap is opaque, so the top
            // byte is dropped before comparing.
            p &= 0x00FFFFFF;
        }
        EXPECT_EQ(savedRgb, frame.pixels);
        // (20, 20) lies well inside the triangle. (62, 62) lies beyond its largest x of 60 and y
        // of 61, so it keeps the clear colour.
        EXPECT_EQ(frame.At(20, 20), 0xFFFFFFu);
        EXPECT_EQ(frame.At(62, 62), 0u);
        const auto grey = std::count_if(savedRgb.begin(), savedRgb.end(),
                                        [](std::uint32_t p) { return p != 0xFFFFFF && p != 0; });
        // With one sample a pixel is either covered or not, so no third colour can occur. With
        // four, partly covered pixels along the three sides average white and black; 20 is a low
        // bound for sides that are each more than 50 pixels long.
        if (samples == D3DMULTISAMPLE_NONE) {
            EXPECT_EQ(grey, 0);
        } else {
            EXPECT_GT(grey, 20) << "the edges are resolved into shades of grey";
        }
    }
}

// A size that the device refuses is refused before any level is made (a 1 x 1
// picture resampled to 8192 x 8192 took seconds and hundreds of megabytes
// first), and no size ends the process: the resampler's tables for
// 2147483647 x 1 cannot be allocated at all.
struct RequestedSize {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores and must differ between the sizes.
    const char* name;
    UINT width;
    UINT height;
};

class RefusedTextureSize : public D3dxDevice, public testing::WithParamInterface<RequestedSize> {};

TEST_P(RefusedTextureSize, FailsWithoutLeavingTheApi) {
    Image dot(1, 1);
    dot.at(0, 0) = 0xFF336699;
    ASSERT_EQ(d3dx::WriteWholeFile(Path("dot.bmp").c_str(), d3dx::EncodeBmp24(dot)), S_OK);
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // States the premise: on a device that allowed the size, a refusal would mean something else.
    // One side over the limit is enough, as in 2147483647 x 1.
    ASSERT_TRUE(GetParam().width > caps.MaxTextureWidth || GetParam().height > caps.MaxTextureHeight);
    // One level and a full chain are both tried, because the refusal must not depend on how many
    // levels are asked for.
    for (UINT levels : {1u, 0u}) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT hr = D3DXCreateTextureFromFileExA(
            device, Path("dot.bmp").c_str(), GetParam().width, GetParam().height, levels, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
        // The exact code matters: running out of memory while resampling would be a failure too,
        // but it would mean the size was not checked first.
        EXPECT_EQ(hr, D3DERR_INVALIDCALL) << levels << " levels";
        EXPECT_EQ(texture, nullptr);
    }
}

// The sizes also probe the arithmetic: 65536 * 65536 is 2^32, which wraps to 0 in 32 bits.
// 0xFFFFFFFE is one below D3DX_DEFAULT, which would take the size from the picture instead.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedTextureSize,
                         testing::Values(RequestedSize{"Square8192", 8192, 8192},
                                         RequestedSize{"Square65536", 65536, 65536},
                                         RequestedSize{"WidestRow", 2147483647u, 1},
                                         RequestedSize{"TallestColumn", 1, 2147483647u},
                                         RequestedSize{"LargestUnsigned", 0xFFFFFFFEu, 0xFFFFFFFEu}),
                         [](const testing::TestParamInfo<RequestedSize>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
