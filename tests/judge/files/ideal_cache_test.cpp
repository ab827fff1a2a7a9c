// The ideal cache proves its entries: a damaged, resized, huge or special
// file is no entry and says why; -0 and 0 share one; the cache is kept
// under its size limit, oldest first.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "judge/runs/ideal_cache.h"
#include "judge/runs/ideal_frames.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Made supplies images with a repeatable pattern; the cache tests write them with WriteIdeal and
// check what ReadIdeal, KeepCacheUnder, ListIdealCache and ClearIdealCache then do. The
// parameterised test writes a good entry, lets one Damage spoil it on disk, and looks for that
// case's word in the reason. The eviction tests set file times by hand, because age decides what
// is removed first. Further down, IdealFrames is tested as a list of equally sized frames kept on
// disk, and the size limit as a value read from the environment.
judge::FloatImage Made(int width, int height) {
    judge::FloatImage image(width, height);
    for (std::size_t i = 0; i < image.channels.size(); ++i) image.channels[i] = static_cast<float>(i % 251) / 251.0f;
    return image;
}

// Opened for reading and writing together, the file is not truncated, so the bytes around the
// patch stay and its length is unchanged as long as the patch lies inside it.
void Patch(const std::string& path, std::uintmax_t at, const void* bytes, std::size_t size) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    const char* says;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// Pixel floats start at this offset. A 40x30 entry is 24 + 40 * 30 * 3 * 4 = 14424 bytes long, and
// the cases below patch its width and height as two 32-bit integers at byte 8.
constexpr std::uintmax_t kHeader = 24;

class DamagedIdeal : public testing::TestWithParam<Damage> {};

TEST_P(DamagedIdeal, IsNoEntryAndSaysWhy) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.Path() + "/ideal.f32";
    ASSERT_TRUE(judge::WriteIdeal(path, Made(40, 30)));
    // The entry has to be readable before it is damaged; otherwise the refusal below could come
    // from the writing and prove nothing about the damage.
    ASSERT_TRUE(judge::ReadIdeal(path).image.has_value());
    GetParam().apply(path);
    const judge::CachedIdeal read = judge::ReadIdeal(path);
    EXPECT_FALSE(read.image.has_value());
    EXPECT_NE(read.damage.find(GetParam().says), std::string::npos) << read.damage;
}

INSTANTIATE_TEST_SUITE_P(
    Judge, DamagedIdeal,
    testing::Values(
        Damage{"EveryNinetySeventhFloatZeroed",
               [](const std::string& path) {
                   // Starts at float 1 because Made gives float 0 the value 0 already, and zeroing
                   // it would change nothing. Of the 3600 floats, 1, 98, 195 and so on up to 3590
                   // are overwritten, while the length stays right.
                   const float zero = 0.0f;
                   for (std::uintmax_t i = 1; i < 40 * 30 * 3; i += 97) Patch(path, kHeader + i * 4, &zero, 4);
               },
               "checksum"},
        Damage{"ANaN",
               [](const std::string& path) {
                   // Overwrites float 100, at byte 424. The reason expected is the checksum, not
                   // the odd value itself.
                   const float nan = std::numeric_limits<float>::quiet_NaN();
                   Patch(path, kHeader + 400, &nan, 4);
               },
               "checksum"},
        Damage{"HeaderOfAnotherSize",
               [](const std::string& path) {
                   // 30x40 has as many pixels as 40x30, so the length still fits the header. The
                   // entry is refused only if the checksum covers the size as well.
                   const std::int32_t size[2] = {30, 40};
                   Patch(path, 8, size, sizeof size);
               },
               "checksum"},
        Damage{"SparseHugeHeader",
               [](const std::string& path) {
                   // The file is grown to the 3221225496 bytes this header calls for, so header
                   // and length agree, and the refusal must still name the length. The ull keeps
                   // the product out of int, which 16384 * 16384 * 12 would overflow.
                   const std::int32_t size[2] = {16384, 16384};
                   Patch(path, 8, size, sizeof size);
                   fs::resize_file(path, kHeader + 16384ull * 16384 * 12);
               },
               "length"},
        Damage{"CutShort", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1); }, "length"},
        Damage{"AFifo",
               [](const std::string& path) {
                   // Opening a FIFO for reading normally waits for a writer, so the kind of file
                   // has to be known before such an open or this case would hang.
                   fs::remove(path);
                   ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
               },
               "no regular file"},
        Damage{"AFolder",
               [](const std::string& path) {
                   fs::remove(path);
                   fs::create_directory(path);
               },
               "no regular file"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// An absent file gives neither an image nor a reason, which lets a caller tell "not cached yet"
// from "cached but spoiled".
TEST(IdealCache, AMissingEntryIsNoDamage) {
    const judge::CachedIdeal read = judge::ReadIdeal("/nonexistent/ideal.f32");
    EXPECT_FALSE(read.image.has_value());
    EXPECT_TRUE(read.damage.empty());
}

TEST(IdealCache, MinusZeroAndZeroShareAnEntry) {
    // The two zeros compare equal as numbers but can print as "-0" and "0", so a path made from
    // the unnormalised value could name two files for one ideal.
    EXPECT_EQ(judge::IdealCachePath("/c", "b", -0.0, 8), judge::IdealCachePath("/c", "b", 0.0, 8));
}

TEST(IdealCache, KeptUnderItsLimitOldestFirst) {
    testsupport::ScratchFolder folder;
    const auto now = fs::file_time_type::clock::now();
    const judge::FloatImage image = Made(64, 64);  // 49 KB an entry
    for (int i = 0; i < 4; ++i) {
        const std::string path = folder.Path() + "/ideal-" + std::to_string(i) + ".f32";
        ASSERT_TRUE(judge::WriteIdeal(path, image));
        // Entry 0 becomes 10 minutes old and entry 3 becomes 7. Files written in a quick loop may
        // otherwise carry times too close to order.
        fs::last_write_time(path, now - std::chrono::minutes(10 - i));
    }
    std::ofstream(folder.Path() + "/ideal-old.f32.tmp123_0") << "left by a killed run";
    fs::last_write_time(folder.Path() + "/ideal-old.f32.tmp123_0", now - std::chrono::hours(2));
    std::ofstream(folder.Path() + "/notes.txt") << "not the cache's";
    // The limit is exactly two entries, so reaching it is allowed. Entries 0 and 1 go, and so does
    // the two-hour-old temporary file. notes.txt stays and is not counted: its few bytes would
    // push the sum over the limit and cost a third entry.
    judge::KeepCacheUnder(folder.Path(), 2 * fs::file_size(folder.Path() + "/ideal-0.f32"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"ideal-2.f32", "ideal-3.f32", "notes.txt"}));
}

// Other builds' entries go first however recently they were used; then the
// least recently used, where reading an entry counts as using it.
TEST(IdealCache, OtherBuildsGoFirstThenTheLeastRecentlyUsed) {
    testsupport::ScratchFolder folder;
    const auto now = fs::file_time_type::clock::now();
    const judge::FloatImage image = Made(64, 64);
    const std::string names[] = {"ideal-this-0-8x8.f32", "ideal-this-1-8x8.f32", "ideal-this-2-8x8.f32",
                                 "ideal-that-0-8x8.f32"};
    int age = 40;
    for (const std::string& name : names) {
        ASSERT_TRUE(judge::WriteIdeal(folder.Path() + "/" + name, image));
        // The ages run 40, 30, 20 and 10 minutes, which makes the entry of the other build the
        // newest. By age alone it would be the last to go.
        fs::last_write_time(folder.Path() + "/" + name, now - std::chrono::minutes(age));
        age -= 10;
    }
    EXPECT_EQ(judge::BuildOfEntry(names[3]), "that");
    EXPECT_EQ(judge::BuildOfEntry("notes.txt"), "");
    // The oldest of this build is read, so the next oldest is the least recently used.
    ASSERT_TRUE(judge::ReadIdeal(folder.Path() + "/" + names[0]).image.has_value());
    const std::uintmax_t entry = fs::file_size(folder.Path() + "/" + names[0]);
    // Four entries must shrink to two. The one of build "that" goes first, then names[1] at 30
    // minutes, because reading names[0] has made it recent. Without that effect of the read,
    // names[0] would go instead.
    judge::KeepCacheUnder(folder.Path(), 2 * entry, "this");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{names[0], names[2]}));

    const std::vector<judge::CacheEntry> listed = judge::ListIdealCache(folder.Path());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, names[2]) << "least recently used first";
    EXPECT_EQ(listed[0].bytes, entry);
    int removed = 0;
    std::string reason;
    // A foreign file is put back before clearing, to show that it is neither removed nor counted
    // among the two.
    std::ofstream(folder.Path() + "/notes.txt") << "not the cache's";
    ASSERT_TRUE(judge::ClearIdealCache(folder.Path(), removed, reason)) << reason;
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"notes.txt"}));
}

}  // namespace

namespace {

TEST(IdealFrames, KeptOnDiskReadBackExactlyAndRefuseAnotherSize) {
    judge::IdealFrames frames = judge::IdealFrames::OnDisk();
    std::string reason;
    for (int i = 0; i < 3; ++i) {
        judge::FloatImage image = Made(16, 8);
        // Marks each frame at a different place with a value Made never yields, so frames returned
        // in the wrong order would not compare equal.
        image.channels[static_cast<std::size_t>(i)] = -1.0f;
        ASSERT_TRUE(frames.Add(image, reason)) << reason;
    }
    // 8x16 holds as many pixels as 16x8, so comparing the number of channels would not be enough
    // to refuse it. The size check that follows shows that the refused frame was not added.
    EXPECT_FALSE(frames.Add(Made(8, 16), reason));
    EXPECT_EQ(reason, "the ideal frames differ in size");
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        judge::FloatImage expected = Made(16, 8);
        expected.channels[i] = -1.0f;
        EXPECT_EQ(frames.At(i).channels, expected.channels) << i;
    }
    // An index one past the last frame gives an empty image.
    EXPECT_TRUE(frames.At(3).Empty());
}

}  // namespace

namespace {

TEST(IdealCache, ItsLimitIsASettingInMegabytes) {
    const struct {
        const char* value;
        std::uintmax_t limit;
    } cases[] = {{nullptr, judge::kDefaultCacheLimit}, {"", judge::kDefaultCacheLimit}, {"64", 64u << 20},
                 {"0", 0},  {"-5", judge::kDefaultCacheLimit}, {"12x", judge::kDefaultCacheLimit}};
    // Text that is no plain non-negative number falls back to the default, while "0" is a real
    // limit of nothing. "64" gives 64 << 20 = 67108864 bytes. The variable changes between calls
    // in one process, so the limit must be read anew on each call.
    for (const auto& c : cases) {
        if (c.value == nullptr) {
            ::unsetenv("SERRIVUE_JUDGE_CACHE_MB");
        } else {
            ::setenv("SERRIVUE_JUDGE_CACHE_MB", c.value, 1);
        }
        EXPECT_EQ(judge::IdealCacheLimit(), c.limit) << (c.value ? c.value : "unset");
    }
    ::unsetenv("SERRIVUE_JUDGE_CACHE_MB");
}

}  // namespace
