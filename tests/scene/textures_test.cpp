// LoadTextures: the plain texture, its coloured-mip twin, and the temporary
// file the twin is made through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/program_fixture.h"
#include "scene/textures.h"
#include "tests/support/bmp_image.h"
#include "testhooks/testhooks.h"

using testsupport::Blue;
using testsupport::Frame;
using testsupport::Green;
using testsupport::ProgramTest;
using testsupport::Red;

namespace {

struct Level {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> texels;  // 0xAARRGGBB
};

// Copies one mip level out of the texture, so the result stays valid after the texture is
// released. A failed lock is recorded as a test failure and gives an empty level of size 0 x 0.
Level ReadLevel(IDirect3DTexture9* texture, UINT level) {
    Level result;
    D3DSURFACE_DESC desc;
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    D3DLOCKED_RECT locked;
    if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != S_OK) {
        ADD_FAILURE() << "cannot lock level " << level;
        return result;
    }
    result.width = desc.Width;
    result.height = desc.Height;
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch is the distance in bytes between rows and may be larger than width * 4, so each
        // row is located through it and only the texels proper are copied.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                 static_cast<std::size_t>(y) * locked.Pitch);
        result.texels.insert(result.texels.end(), row, row + desc.Width);
    }
    texture->UnlockRect(level);
    return result;
}

// What level 0 must hold: the test picture, with opaque black made transparent.
std::vector<std::uint32_t> KeyedTestPicture() {
    const auto picture = testsupport::ReadBmp(std::string(SERRIVUE_SOURCE_DIR) + "/resources/test_picture.bmp");
    EXPECT_TRUE(picture.has_value());
    std::vector<std::uint32_t> texels;
    if (picture) {
        EXPECT_EQ(picture->width, 512);
        EXPECT_EQ(picture->height, 512);
        for (std::uint32_t rgb : picture->pixels) {
            // The reader delivers 0x00RRGGBB, so only exact black compares equal to 0. The nearly
            // black 0x000001 stays opaque as 0xFF000001.
            texels.push_back(rgb == 0 ? 0x00000000u : 0xFF000000u | rgb);
        }
    }
    return texels;
}

// A file that cannot be opened reads as an empty string, so comparing with known non-empty
// contents also shows that the file still exists.
std::string FileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TexturesTest : public ProgramTest {};

TEST_F(TexturesTest, PlainTextureIsTheKeyedPictureWithTenLevels) {
    OpenProgram();
    ASSERT_NE(g_tubeTexture, nullptr);
    // A full chain halves 512 nine times, 512, 256 and so on down to 1, which makes ten levels.
    EXPECT_EQ(g_tubeTexture->GetLevelCount(), 10u);
    for (UINT level = 0; level < 10; ++level) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(g_tubeTexture->GetLevelDesc(level, &desc), S_OK);
        EXPECT_EQ(desc.Width, 512u >> level);
        EXPECT_EQ(desc.Height, 512u >> level);
    }
    const Level level0 = ReadLevel(g_tubeTexture, 0);
    EXPECT_TRUE(level0.texels == KeyedTestPicture()) << "level 0 is not the picture with black keyed out";
}

TEST_F(TexturesTest, TwinHasThePictureOnTopAndGreenRedBlueLevelsBelow) {
    OpenProgram();
    ASSERT_NE(g_spareTexture, nullptr);
    ASSERT_EQ(g_spareTexture->GetLevelCount(), 10u);
    // Both textures hold the same picture at level 0, so they can be told apart only from level 1
    // downwards.
    EXPECT_TRUE(ReadLevel(g_spareTexture, 0).texels == ReadLevel(g_tubeTexture, 0).texels);

    // Level 1 is green, level 2 red and level 3 blue; the cycle then repeats and ends with blue at
    // level 9.
    const std::uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};  // by level % 3: blue, green, red
    for (UINT level = 1; level < 10; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Level twin = ReadLevel(g_spareTexture, level);
        const Level plain = ReadLevel(g_tubeTexture, level);
        ASSERT_EQ(twin.width, 512u >> level);
        // Stops the test on a size mismatch, because the loop below indexes both vectors up to the
        // twin's size.
        ASSERT_EQ(twin.texels.size(), plain.texels.size());
        // Counting the mismatches gives one failure per level, where a check per texel could
        // report 256 x 256 = 65536 of them at level 1.
        int wrong = 0;
        for (std::size_t i = 0; i < twin.texels.size(); ++i) {
            // The colour replaces blue, green and red; alpha is what the
            // 32-bit reload brought along, the plain level's alpha.
            const std::uint32_t expected = (plain.texels[i] & 0xFF000000u) | colours[level % 3];
            wrong += twin.texels[i] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TexturesTest, TwinKeepsThePlainTexturesFormatUsagePoolSizeAndLevels) {
    OpenProgram();
    D3DSURFACE_DESC plain;
    D3DSURFACE_DESC twin;
    ASSERT_EQ(g_tubeTexture->GetLevelDesc(0, &plain), S_OK);
    ASSERT_EQ(g_spareTexture->GetLevelDesc(0, &twin), S_OK);
    EXPECT_EQ(twin.Format, plain.Format);
    EXPECT_EQ(twin.Usage, plain.Usage);
    EXPECT_EQ(twin.Pool, plain.Pool);
    // The check above proves only that the pools are equal; this one pins the value, so a change
    // made to both textures alike is noticed too.
    EXPECT_EQ(twin.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(twin.Width, plain.Width);
    EXPECT_EQ(twin.Height, plain.Height);
    EXPECT_EQ(g_spareTexture->GetLevelCount(), g_tubeTexture->GetLevelCount());
}

TEST_F(TexturesTest, NoFileIsLeftInTheWorkingOrTemporaryFolder) {
    // The setting is in place before each load. Without a device the program is opened, which
    // loads the textures; with one, LoadTextures runs again in the same program, so the reload
    // path is covered as well.
    for (int mipmapping : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "mipmapping " << mipmapping);
        g_mipmapping = mipmapping;
        if (g_device == nullptr) {
            OpenProgram();
        } else {
            ASSERT_EQ(LoadTextures(), S_OK);
        }
        EXPECT_TRUE(workingFolder->Entries().empty());
        EXPECT_TRUE(temporaryFolder->Entries().empty());
    }
}

TEST_F(TexturesTest, WithoutMipmappingBothTexturesAreTheSingleLevelPicture) {
    // Must come before OpenProgram, which already loads the textures according to this setting.
    g_mipmapping = 0;
    OpenProgram();
    ASSERT_EQ(g_tubeTexture->GetLevelCount(), 1u);
    ASSERT_EQ(g_spareTexture->GetLevelCount(), 1u);
    const std::vector<std::uint32_t> picture = KeyedTestPicture();
    EXPECT_TRUE(ReadLevel(g_tubeTexture, 0).texels == picture);
    // With a single level there is nothing below the top to colour, so the spare equals the
    // picture too.
    EXPECT_TRUE(ReadLevel(g_spareTexture, 0).texels == picture);
}

TEST_F(TexturesTest, MipmappingToggledTwiceGivesBackTheSamePairWithThePlainTextureOnTheTube) {
    OpenProgram();
    // Level 3 is blue in the twin and a plain reduction in the other texture, so it shows which is
    // which. The texels are copied because the reloads below replace the textures.
    const Level plainBefore = ReadLevel(g_tubeTexture, 3);
    const Level twinBefore = ReadLevel(g_spareTexture, 3);
    // The coloured twin is now on the tube. The reloads have to undo this and put the plain
    // texture back there.
    std::swap(g_tubeTexture, g_spareTexture);  // key C

    // Two flips return the setting to its starting value, with a reload after each, so the pair
    // goes through the opposite mode and is then built afresh.
    for (int toggle = 0; toggle < 2; ++toggle) {
        g_mipmapping = g_mipmapping == 0 ? 1 : 0;  // key M
        ASSERT_EQ(LoadTextures(), S_OK);
    }
    ASSERT_EQ(g_tubeTexture->GetLevelCount(), 10u);
    ASSERT_EQ(g_spareTexture->GetLevelCount(), 10u);
    EXPECT_TRUE(ReadLevel(g_tubeTexture, 3).texels == plainBefore.texels);
    EXPECT_TRUE(ReadLevel(g_spareTexture, 3).texels == twinBefore.texels);
}

TEST_F(TexturesTest, UsersOwnTmpDdsInTheWorkingDirectoryIsLeftAlone) {
    const std::string contents = "a user's own file, not ours to replace";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program starts.
    std::ofstream(workingFolder->Path() + "/tmp.dds", std::ios::binary) << contents;
    OpenProgram();
    EXPECT_EQ(FileContents(workingFolder->Path() + "/tmp.dds"), contents);
    EXPECT_EQ(workingFolder->Entries(), std::vector<std::string>{"tmp.dds"});
}

// Where the twin cannot be made, the program carries on with a usable plain
// texture, and a usable (uncoloured) spare.
TEST_F(TexturesTest, UnwritableTemporaryFolderLeavesUsableTextures) {
    struct Case {
        const char* name;
        std::string folder;
    };
    testsupport::ScratchFolder readOnly;
    // Mode 0555 takes write permission from everyone but leaves the folder readable and
    // searchable.
    chmod(readOnly.Path().c_str(), 0555);
    std::vector<Case> cases = {{"missing folder", temporaryFolder->Path() + "/missing"}};
    if (access(readOnly.Path().c_str(), W_OK) != 0) {  // root may write anyway
        cases.push_back({"read-only folder", readOnly.Path()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument makes setenv replace a value that is already there, which the second
        // case relies on.
        setenv("TMPDIR", c.folder.c_str(), 1);
        if (g_device == nullptr) {
            OpenProgram();
        } else {
            // Failing to make the twin is not an error for the caller: LoadTextures still reports
            // S_OK.
            ASSERT_EQ(LoadTextures(), S_OK);
        }
        ASSERT_NE(g_tubeTexture, nullptr);
        EXPECT_EQ(g_tubeTexture->GetLevelCount(), 10u);
        EXPECT_TRUE(ReadLevel(g_tubeTexture, 0).texels == KeyedTestPicture());
        ASSERT_NE(g_spareTexture, nullptr);
        // Level 1 would be green in a coloured twin, so equality with the plain level shows that
        // the spare is uncoloured.
        EXPECT_TRUE(ReadLevel(g_spareTexture, 1).texels == ReadLevel(g_tubeTexture, 1).texels);
        EXPECT_TRUE(workingFolder->Entries().empty());
    }
}

// A step of the round trip that fails after the file has been written still
// removes it; the spare is then null, never a released texture.
TEST_F(TexturesTest, FailedRoundTripLeavesNoTemporaryFile) {
    OpenProgram();
    // The fault is switched on only after OpenProgram, so the plain texture already exists and the
    // failure hits the twin alone. It stays active until switched off again.
    testhooks::FailAlways(testhooks::Fault::CreateTexture, true);
    // Failed HRESULT values are negative, so this accepts whichever error code comes back.
    EXPECT_LT(MakeColouredMipTwin(), 0);
    testhooks::FailAlways(testhooks::Fault::CreateTexture, false);
    EXPECT_EQ(g_spareTexture, nullptr);
    EXPECT_TRUE(temporaryFolder->Entries().empty());
    EXPECT_TRUE(workingFolder->Entries().empty());
    ASSERT_NE(g_tubeTexture, nullptr);
    EXPECT_EQ(g_tubeTexture->GetLevelCount(), 10u);
}

TEST_F(TexturesTest, MissingPictureFailsAndKeepsThePreviousSpare) {
    OpenProgram();
    IDirect3DTexture9* previousSpare = g_spareTexture;
    // Set after OpenProgram so that the first load succeeds and leaves a spare to keep. Only the
    // next resource load fails, and it leaves the tube texture null.
    testhooks::FailNext(testhooks::Fault::LoadResource);
    EXPECT_EQ(LoadTextures(), E_FAIL);
    EXPECT_EQ(g_tubeTexture, nullptr);
    EXPECT_EQ(g_spareTexture, previousSpare);
}

}  // namespace
