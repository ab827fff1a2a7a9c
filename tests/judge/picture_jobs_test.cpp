// Pictures encoded on other threads and written by the caller: every file
// whole with its own bytes, whatever the encoder count; the first that cannot
// be made or written stops the rest; jobs dropped unwritten go quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "judge/output/picture_jobs.h"
#include "tests/support/scratch_folder.h"

namespace judge {
namespace {

namespace fs = std::filesystem;

class PictureJobsTest : public testing::Test {
protected:
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::ifstream file(folder_ / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    testsupport::ScratchFolder scratch_;
    const fs::path folder_ = scratch_.Path();
};

// Bytes that say which job made them; the earlier jobs take longer, so that
// with several encoders the later ones finish first.
PictureJobs::Encode Job(int index, int jobs) {
    return [index, jobs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * (jobs - index)));
        return std::vector<std::uint8_t>(static_cast<std::size_t>(100 + index), static_cast<std::uint8_t>(index));
    };
}

TEST_F(PictureJobsTest, EveryPictureIsWrittenWithItsOwnBytesWhateverTheEncoderCount) {
    for (const unsigned encoders : {0u, 1u, 4u}) {
        SCOPED_TRACE(testing::Message() << encoders << " encoders");
        PictureJobs jobs(encoders);
        constexpr int kJobs = 12;
        for (int i = 0; i < kJobs; ++i) jobs.Add("picture_" + std::to_string(i) + ".png", Job(i, kJobs));
        ASSERT_TRUE(jobs.WriteAll(folder_));
        for (int i = 0; i < kJobs; ++i) {
            EXPECT_EQ(Read("picture_" + std::to_string(i) + ".png"),
                      std::vector<std::uint8_t>(static_cast<std::size_t>(100 + i), static_cast<std::uint8_t>(i)));
        }
        // A second round after the first: only its own pictures.
        jobs.Add("later.png", Job(3, 4));
        ASSERT_TRUE(jobs.WriteAll(folder_));
        EXPECT_EQ(Read("later.png").size(), 103u);
        for (const std::string& name : scratch_.Entries()) fs::remove(folder_ / name);
    }
}

TEST_F(PictureJobsTest, ThePictureThatCannotBeMadeIsNamedAndNothingAfterItIsWritten) {
    PictureJobs jobs(3);
    jobs.Add("first.png", Job(0, 1));
    jobs.Add("broken.png", [] { return std::vector<std::uint8_t>(); });
    jobs.Add("after.png", Job(2, 3));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(jobs.WriteAll(folder_));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "serrivue-judge: cannot encode " + (folder_ / "broken.png").string() + "\n");
    EXPECT_TRUE(fs::exists(folder_ / "first.png"));
    EXPECT_FALSE(fs::exists(folder_ / "broken.png"));
    EXPECT_FALSE(fs::exists(folder_ / "after.png"));
}

TEST_F(PictureJobsTest, AFolderThatIsNotThereFailsWithOneLine) {
    PictureJobs jobs(2);
    jobs.Add("a.png", Job(0, 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(jobs.WriteAll(folder_ / "missing"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("serrivue-judge: cannot write " + (folder_ / "missing" / "a.png").string()),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(PictureJobsTest, JobsNeverWrittenLeaveNoFileAndAreNotAllEncoded) {
    std::atomic<int> encoded{0};
    {
        PictureJobs jobs(1);
        for (int i = 0; i < 50; ++i) {
            jobs.Add("dropped_" + std::to_string(i) + ".png", [&encoded] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++encoded;
                return std::vector<std::uint8_t>(10, 1);
            });
        }
    }
    EXPECT_LT(encoded.load(), 50);
    EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace judge
