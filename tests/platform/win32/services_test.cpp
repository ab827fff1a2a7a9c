// Message boxes, cursor counter, module resources, clock, files and strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testhooks/testhooks.h"
#include "win32/win32.h"

namespace {

// Checks the smaller system services the program calls: message boxes, the cursor counter,
// embedded resources, the clock, file deletion and string joining. Resources are compared with
// their source files, read whole as bytes from the source directory. Test hooks stand in for the
// user's answer, set the clock and make a resource lookup fail.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// With answering switched on, the call returns IDOK without a user, and the text, caption and
// style can be read back from the record.
TEST(MessageBoxTest, AnsweredBoxesAreRecordedAndReturnOk) {
    testhooks::AnswerMessageBoxes(true);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONERROR), IDOK);
    ASSERT_EQ(testhooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(testhooks::MessageBoxes()[0].text, "text");
    EXPECT_EQ(testhooks::MessageBoxes()[0].caption, "caption");
    EXPECT_EQ(testhooks::MessageBoxes()[0].style, MB_ICONERROR);
}

// Expects an empty record, so a box that was not answered through the hook is not recorded.
TEST(MessageBoxTest, ReturnsAtOnceWhereNoBoxCanBeShown) {
    // The tests run on SDL's offscreen driver, which has no message boxes.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), 0);
    EXPECT_TRUE(testhooks::MessageBoxes().empty());
}

TEST(CursorTest, DisplayCounterCountsBothWays) {
    // ShowCursor returns the counter after the change, so subtracting 1 gives the value before the
    // call. Starting from 0, the calls return 1, 0, -1 and 0, which leaves the counter as it was
    // found.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST(ResourceTest, BitmapIsTheFileWithoutItsFileHeader) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(101), RT_BITMAP);
    ASSERT_NE(resource, nullptr);
    auto bits = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    std::vector<unsigned char> file = ReadFile(SERRIVUE_SOURCE_DIR "/resources/test_picture.bmp");
    // Must come before the subtractions below: 14 is the size of the bitmap file header, and a
    // shorter or unreadable file would make the unsigned result wrap to a huge length.
    ASSERT_GT(file.size(), 14u);
    ASSERT_EQ(SizeofResource(module, resource), file.size() - 14);
    EXPECT_EQ(std::memcmp(bits, file.data() + 14, file.size() - 14), 0);
    // A DIB starts with its info header: its size, then 512 x 512.
    EXPECT_GE(bits[0], 40);
    // The width is stored low byte first from offset 4: 512 is 0x0200, so the bytes 0x00 and 0x02
    // give 0 | 2 << 8 = 512.
    EXPECT_EQ(bits[4] | bits[5] << 8, 512);
}

TEST(ResourceTest, IconIsTheIcoFileAndLoads) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(101), RT_GROUP_ICON);
    ASSERT_NE(resource, nullptr);
    // Unlike the bitmap, the icon keeps its file header, so the sizes must match in full.
    EXPECT_EQ(SizeofResource(module, resource), ReadFile(SERRIVUE_SOURCE_DIR "/resources/serrivue.ico").size());
    EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(101)), nullptr);
}

// A wrong number, a wrong type and a name instead of a number each give null. The injected failure
// hits one lookup only; the same lookup succeeds right after it.
TEST(ResourceTest, MissingResourcesAndInjectedFailure) {
    HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(102), RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(101), RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(module, "named", RT_BITMAP), nullptr);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(7)), nullptr);
    testhooks::FailNext(testhooks::Fault::LoadResource);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(101), RT_BITMAP), nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(101), RT_BITMAP), nullptr);
}

TEST(ClockTest, SetClockOrBootClock) {
    testhooks::SetClock(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    testhooks::SetClock(std::nullopt);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Widening to 64 bits keeps the multiplication from overflowing; the cast then wraps the
    // milliseconds to 32 bits, as timeGetTime does.
    auto expected = static_cast<DWORD>(std::uint64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    DWORD reading = timeGetTime();
    // The unsigned difference stays right across the wrap: a reading of 3 after an expected
    // 0xFFFFFFFE gives 5. The expected time must be taken first, or the difference could wrap to a
    // huge value.
    EXPECT_LE(static_cast<DWORD>(reading - expected), 1000u);
}

// The second deletion fails because the file is already gone. The joined text needs 4 + 5
// characters and a terminator, 10 of the 16 bytes, and the call returns its destination buffer.
TEST(KernelTest, DeleteFileAndConcatenate) {
    const char* name = "win32_delete_test.tmp";
    std::fclose(std::fopen(name, "w"));
    EXPECT_TRUE(DeleteFileA(name));
    EXPECT_FALSE(DeleteFileA(name));
    char text[16] = "pic_";
    EXPECT_EQ(lstrcatA(text, "1.bmp"), text);
    EXPECT_STREQ(text, "pic_1.bmp");
}

}  // namespace
