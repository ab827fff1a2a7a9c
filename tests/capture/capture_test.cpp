// Key S and the idle pass's capture step: which files are written, what they
// are called and what they show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell.h"
#include "capture/capture.h"
#include "device/device.h"
#include "tests/support/bmp_image.h"
#include "tests/support/program_fixture.h"
#include "testhooks/testhooks.h"

using testsupport::Frame;
using testsupport::ProgramTest;

namespace {

class CaptureTest : public ProgramTest {
protected:
    void Press(WPARAM key) {
        WindowProc(window, WM_KEYDOWN, key, 0);
        WindowProc(window, WM_KEYUP, key, 0);
    }

    // One pass of the program's main loop with no message waiting.
    void IdlePass() { RunIdlePass(); }

    // The frame that the last idle pass drew, drawn again at its phase (the
    // drawing is deterministic). When that pass took a sequence picture, the
    // overlay's count is put back to what it showed then.
    Frame RedrawLastFrame(bool pictureTaken) {
        g_picturesLeft += pictureTaken ? 1 : 0;
        BuildGeometry(static_cast<double>(g_frameCounter));
        RenderFrame();
        g_picturesLeft -= pictureTaken ? 1 : 0;
        return testsupport::ReadBackFrame();
    }

    std::vector<std::string> Files() const { return workingFolder->Entries(); }
};

std::string Name(long stamp, int number) {
    return "pic_" + std::to_string(stamp) + "_" + std::to_string(number) + ".bmp";
}

void ExpectFileShowsFrame(const std::string& path, const Frame& frame) {
    const auto image = testsupport::ReadBmp(path);
    ASSERT_TRUE(image.has_value()) << path;
    ASSERT_EQ(image->width, frame.width);
    ASSERT_EQ(image->height, frame.height);
    int different = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        different += image->pixels[i] != frame.pixels[i];
    }
    EXPECT_EQ(different, 0) << path;
}

TEST_F(CaptureTest, ScreenshotIsNumberedWithTheSequenceLength) {
    OpenProgram(800, 600, true);
    testhooks::SetClock(4242);
    IdlePass();
    Press('S');
    EXPECT_EQ(Files(), std::vector<std::string>{Name(4242, 25)});
    EXPECT_EQ(g_picturesLeft, 0);

    testhooks::SetClock(4343);
    Press(VK_UP);
    Press('S');
    EXPECT_EQ(Files(), (std::vector<std::string>{Name(4242, 25), Name(4343, 30)}));
}

// The screenshot is the back buffer as it is; no frame is drawn for it.
TEST_F(CaptureTest, ScreenshotSavesTheBackBufferAsItIs) {
    for (int samples : {0, 4}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        g_fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        if (g_device == nullptr) {
            OpenProgram(800, 600, true);
        } else {
            ASSERT_EQ(ResetDevice(window), S_OK);
        }
        testhooks::SetClock(100 + samples);
        IdlePass();
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
        const Frame before = testsupport::ReadBackFrame();
        Press('S');
        ExpectFileShowsFrame(Name(100 + samples, 25), before);
    }
}

TEST_F(CaptureTest, StampIsPrintedAsASignedNumber) {
    OpenProgram(800, 600, true);
    IdlePass();
    const std::pair<std::uint32_t, long> cases[] = {
        {0u, 0}, {2147483647u, 2147483647}, {2147483648u, -2147483648L}, {4294967295u, -1}};
    for (const auto& [clock, printed] : cases) {
        testhooks::SetClock(clock);
        Press('S');
        EXPECT_TRUE(std::filesystem::exists(Name(printed, 25))) << "clock " << clock;
    }
}

// With the animation on, S starts a sequence: one picture per idle pass, all
// with the stamp of the press, numbered from 0, the first at phase 0 and each
// one animation step further, each the frame that pass drew.
TEST_F(CaptureTest, SequenceSavesEveryFrameItDraws) {
    for (int samples : {0, 4}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        testsupport::ScratchFolder folder(true);
        g_fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        if (g_device == nullptr) {
            OpenProgram(800, 600, true);
        } else {
            ASSERT_EQ(ResetDevice(window), S_OK);
        }
        g_animate = false;
        Press('A');
        ASSERT_TRUE(g_animate);
        g_frameCounter = 777;
        IdlePass();
        testhooks::SetClock(9000 + samples);
        Press('S');
        EXPECT_EQ(g_picturesLeft, 25);
        EXPECT_TRUE(folder.Entries().empty()) << "nothing is saved before the next pass";

        std::vector<unsigned> phases;
        std::vector<Frame> frames;
        while (g_picturesLeft != 0 && frames.size() < 30) {
            IdlePass();
            phases.push_back(g_frameCounter);
            frames.push_back(RedrawLastFrame(true));
        }
        ASSERT_EQ(frames.size(), 25u);
        std::vector<std::string> expected;
        for (int k = 0; k < 25; ++k) {
            expected.push_back(Name(9000 + samples, k));
            EXPECT_EQ(phases[k], 100u * k);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.Entries(), expected);
        for (int k : {0, 1, 24}) {
            ExpectFileShowsFrame(Name(9000 + samples, k), frames[k]);
        }
        // The animation moves the tube between pictures.
        EXPECT_FALSE(frames[0].pixels == frames[24].pixels);
    }
}

TEST_F(CaptureTest, CommandsOtherThanEscapeWaitForTheSequence) {
    OpenProgram(800, 600, true);
    Press('A');
    testhooks::SetClock(55);
    Press('S');
    ASSERT_EQ(g_picturesLeft, 25);
    IdlePass();

    struct Watched {
        int sequenceLength, animSpeed, filterMode, textureStage;
        bool animate, drawTube;
        DWORD stamp;
        bool operator==(const Watched&) const = default;
    };
    auto watch = [] {
        return Watched{g_sequenceLength, g_animSpeed, g_filterMode, g_textureStage, g_animate, g_drawTube, g_sequenceStamp};
    };
    const Watched before = watch();
    testhooks::SetClock(66);
    for (WPARAM key : {WPARAM('S'), VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, WPARAM('A'), WPARAM('Z'), WPARAM('W'),
                       WPARAM('E'), WPARAM('T')}) {
        Press(key);
        EXPECT_TRUE(watch() == before) << "key " << key;
        EXPECT_EQ(g_picturesLeft, 24) << "key " << key;
    }

    Press(VK_ESCAPE);
    MSG message{};
    bool quit = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || message.message == WM_QUIT;
    }
    EXPECT_TRUE(quit);
}

// A picture whose back buffer cannot be had is skipped, number and all; the
// sequence still ends after its length.
TEST_F(CaptureTest, MissingBackBufferLeavesAGapInTheNumbering) {
    OpenProgram(800, 600, true);
    Press('A');
    testhooks::SetClock(31);
    Press('S');
    int passes = 0;
    while (g_picturesLeft != 0 && passes < 30) {
        if (passes == 3) {
            testhooks::FailNext(testhooks::Fault::GetBackBuffer);
        }
        IdlePass();
        ++passes;
    }
    EXPECT_EQ(passes, 25);
    std::vector<std::string> expected;
    for (int k = 0; k < 25; ++k) {
        if (k != 3) {
            expected.push_back(Name(31, k));
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
}

// A picture that cannot be written is named on standard error; the sequence
// goes on.
TEST_F(CaptureTest, UnwritablePictureIsReportedAndTheSequenceGoesOn) {
    OpenProgram(800, 600, true);
    {
        // A working directory that no longer exists cannot take any file.
        testsupport::ScratchFolder gone(true);
        std::filesystem::remove(gone.Path());
        testhooks::SetClock(77);
        IdlePass();
        testing::internal::CaptureStderr();
        Press('S');
        const std::string screenshot = testing::internal::GetCapturedStderr();
        EXPECT_NE(screenshot.find(Name(77, 25)), std::string::npos) << screenshot;
        EXPECT_EQ(std::count(screenshot.begin(), screenshot.end(), '\n'), 1) << screenshot;

        Press('A');
        Press('S');
        testing::internal::CaptureStderr();
        int passes = 0;
        while (g_picturesLeft != 0 && passes < 30) {
            IdlePass();
            ++passes;
        }
        const std::string sequence = testing::internal::GetCapturedStderr();
        EXPECT_EQ(passes, 25);
        EXPECT_EQ(std::count(sequence.begin(), sequence.end(), '\n'), 25) << sequence;
        EXPECT_NE(sequence.find(Name(77, 24)), std::string::npos) << sequence;
    }
}

// The stamp counts from boot, so a name comes up again after a restart: an
// existing file is never replaced; the picture is named on standard error as
// not saved, and a sequence goes on.
TEST_F(CaptureTest, ExistingFileIsNeverReplaced) {
    OpenProgram(800, 600, true);
    const std::string earlier = "an earlier picture";
    auto writeEarlier = [&](const std::string& name) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(earlier.data(), 1, earlier.size(), file);
        std::fclose(file);
    };
    auto contents = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    writeEarlier(Name(500, 25));
    testhooks::SetClock(500);
    IdlePass();
    testing::internal::CaptureStderr();
    Press('S');
    const std::string screenshot = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screenshot, "serrivue: " + Name(500, 25) + " exists already; not replaced\n");
    EXPECT_EQ(contents(Name(500, 25)), earlier);
    EXPECT_EQ(Files(), std::vector<std::string>{Name(500, 25)});

    writeEarlier(Name(600, 3));
    testhooks::SetClock(600);
    Press('A');
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press('S');
    testing::internal::CaptureStderr();
    while (g_picturesLeft != 0) IdlePass();
    const std::string sequence = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sequence, "serrivue: " + Name(600, 3) + " exists already; not replaced\n");
    EXPECT_EQ(contents(Name(600, 3)), earlier);
    EXPECT_EQ(Files(), (std::vector<std::string>{Name(500, 25), Name(600, 0), Name(600, 1), Name(600, 2),
                                                 Name(600, 3), Name(600, 4)}));
    EXPECT_TRUE(testsupport::ReadBmp(Name(600, 4)).has_value());
}

}  // namespace
