// OverlayFont without a device: construction, the texel conversion, and the
// operations that must do nothing before an atlas exists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "overlay/atlas_texel.h"
#include "overlay/overlay_font.h"

namespace {

// Checks what OverlayFont guarantees with no device at hand: the constructor copies its arguments
// and leaves the pointers null, releasing is harmless, and drawing is refused. AtlasTexel is
// checked on its own, as a plain function of the coverage.
TEST(OverlayFontConstruction, StartsIdleWithTheGivenFont) {
    OverlayFont font("Arial", 8, FontBold);
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.pointSize, 8u);
    EXPECT_EQ(font.styleFlags, FontBold);
    EXPECT_EQ(font.cellMargin, 0u);
    EXPECT_EQ(font.device, nullptr);
    EXPECT_EQ(font.atlasTexture, nullptr);
    EXPECT_EQ(font.vertexBuffer, nullptr);
    EXPECT_EQ(font.savedState, nullptr);
    EXPECT_EQ(font.textState, nullptr);
}

// The lengths are the longest name kept whole, the first one cut, and one far beyond. A strlen of
// 79 also proves that the cut name is terminated.
TEST(OverlayFontConstruction, FaceNameIsCutToItsFirst79Characters) {
    for (size_t length : {79u, 80u, 200u}) {
        std::string name;
        for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
        OverlayFont font(name.c_str(), 8, 0);
        EXPECT_EQ(std::strlen(font.faceName), 79u) << length;
        EXPECT_EQ(std::string(font.faceName), name.substr(0, 79)) << length;
    }
}

// Releasing nothing counts as success, while drawing without an atlas reports E_FAIL.
TEST(OverlayFontIdle, ReleaseAtlasAndDrawStringChangeNothing) {
    OverlayFont font("Arial", 8, FontBold);
    EXPECT_EQ(font.ReleaseAtlas(), S_OK);
    EXPECT_EQ(font.ReleaseDeviceResources(), S_OK);
    EXPECT_EQ(font.device, nullptr);
    EXPECT_EQ(font.atlasTexture, nullptr);
    EXPECT_EQ(font.DrawString(2.0f, 0.0f, 0xFFFFFF00, "status", 0), E_FAIL);
}

TEST(OverlayAtlasTexel, CoverageBecomesAlphaOverWhite) {
    struct Case {
        BYTE coverage;
        WORD texel;
    };
    // The upper four bits of the coverage become the alpha: 128 / 16 = 8 gives 0x8FFF. Below 16
    // the alpha is 0 and the colour bits are cleared as well, so 15 gives 0x0000 and not 0x0FFF.
    const Case cases[] = {{0, 0x0000}, {15, 0x0000}, {16, 0x1FFF}, {128, 0x8FFF}, {255, 0xFFFF}};
    for (const Case& c : cases) EXPECT_EQ(AtlasTexel(c.coverage), c.texel) << int(c.coverage);
}

}  // namespace
