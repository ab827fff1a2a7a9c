// The device keeps each texture it draws with decoded until a frame passes
// without it. A frame ends at a present and also at a read-back of the back
// buffer, so a program that reads its pictures back instead of presenting
// them (screenshots, measurements) does not keep every texture it ever drew
// with, such as the overlay's glyph atlas, made anew every frame.
#include "ref_fixture.h"

#include "d3d9/ref/texture_cache.h"

namespace reftest {
namespace {

TEST(TextureCache, EveryFourBitTexelDecodesAsOnItsOwn) {
    // A whole texture's rows take a faster path than a single texel: all
    // 65536 A4R4G4B4 values, row by row, against the texel decoder.
    std::vector<std::uint8_t> bytes(256 * 256 * 2);
    for (std::size_t i = 0; i < 65536; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(i & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(i >> 8);
    }
    TextureView view{};
    view.format = D3DFMT_A4R4G4B4;
    view.levelCount = 1;
    view.levels[0] = {256, 256, 512, bytes.data()};
    view.id = Texture::NextId();
    view.revision = 1;
    d3d9::ref::TextureCache cache;
    const d3d9::ref::TexelImage* image = cache.Get(view);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < 65536; ++i) {
        ASSERT_EQ(image->levels[0].texels[i], d3d9::ref::DecodeTexel(D3DFMT_A4R4G4B4, &bytes[2 * i])) << i;
    }
    EXPECT_EQ(image->levels[0].texels[0xC478], 0xCC447788u);
}

TEST(TextureCache, ReadingBackEndsAFrameAndLetsUnusedTexturesGo) {
    Device dev(16, 16);
    DWORD* ts = dev.state.stageStates[0];
    ts[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    auto& backend = static_cast<d3d9::ref::ReferenceBackend&>(*dev.backend);
    const auto kept = MakeTexture(4, 4, 1, [](UINT, UINT, UINT) { return 0xFF00FF00u; });
    for (int frame = 0; frame < 10; ++frame) {
        // A texture of its own every frame, and the kept one.
        const auto fresh = MakeTexture(4, 4, 1, [](UINT, UINT, UINT) { return 0xFFFF0000u; });
        dev.state.textures[0] = &fresh->view;
        dev.DrawRect(0, 0, 8, 16, 0xFFFFFFFF);
        dev.state.textures[0] = &kept->view;
        dev.DrawRect(8, 0, 16, 16, 0xFFFFFFFF);
        const std::vector<std::uint32_t> pixels = dev.Read();
        EXPECT_EQ(pixels[8 * 16 + 2] & 0xFFFFFF, 0xFF0000u) << "frame " << frame;
        EXPECT_EQ(pixels[8 * 16 + 12] & 0xFFFFFF, 0x00FF00u) << "frame " << frame;
    }
    // The last frame's two; earlier frames' own textures are gone.
    EXPECT_LE(backend.TexturesKept(), 2u);
}

}  // namespace
}  // namespace reftest
