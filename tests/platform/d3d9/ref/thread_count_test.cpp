// How many threads the reference device takes: the processors of the affinity
// mask, no more than a control group's CPU quota grants (read from the
// group's files), and SERRIVUE_THREADS taken or refused.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "d3d9/ref/thread_count.h"

namespace {

namespace fs = std::filesystem;

// Each test gets an empty directory that stands for the root of the control group file system. A
// test writes quota files below it, then hands that root and the text of a process's group list to
// CpusOfCgroupQuota, so the limits of the machine running the tests play no part.
class CgroupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files.
        root_ = fs::temp_directory_path() / ("serrivue-cgroup-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by a run that never reached TearDown could hold quota files that this
        // test did not write.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writing a file also creates its group's directory, and writing it again replaces the old
    // text. The temporary stream closes at the end of its statement, so the text is in the file
    // before the next call reads it.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

    fs::path root_;
};

TEST_F(CgroupFiles, CpuMaxGivesItsQuotaRoundedUp) {
    struct Case {
        const char* cpuMax;
        std::optional<unsigned> cpus;
    };
    // Quota over period, rounded up: 200001 / 100000 gives 3 and 50000 / 100000 gives 1. The
    // quotient 100000 is cut to kMostThreads. Text that is not two usable numbers counts as no
    // limit, not as an error.
    const Case cases[] = {
        {"max 100000\n", std::nullopt},
        {"150000 100000\n", 2},
        {"50000 100000\n", 1},
        {"200000 100000\n", 2},
        {"200001 100000\n", 3},
        {"100000000 1000\n", d3d9::ref::kMostThreads},
        {"garbage\n", std::nullopt},
        {"", std::nullopt},
        {"150000\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"150000 0\n", std::nullopt},
        {"15x000 100000\n", std::nullopt},
    };
    for (const Case& c : cases) {
        Write("work/job/cpu.max", c.cpuMax);
        EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/work/job\n"), c.cpus) << "cpu.max: " << c.cpuMax;
    }
}

TEST_F(CgroupFiles, TheSmallestQuotaOnTheWayUpHolds) {
    Write("cpu.max", "max 100000\n");
    Write("work/cpu.max", "300000 100000\n");
    Write("work/job/cpu.max", "max 100000\n");
    // Only work sets a limit here, 300000 / 100000 = 3; "max" below and above it adds none.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/work/job\n"), 3u);
    Write("work/job/cpu.max", "150000 100000\n");
    // The group's own 1.5 rounds up to 2, which is below its parent's 3.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/work/job\n"), 2u);
    // A group without the controller's files, and one that is not there.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/work/job/step\n"), 2u);
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/elsewhere\n"), std::nullopt);
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/\n"), std::nullopt);
    // The 3 can only come from work/cpu.max, so the dot-dot parts do not stop a group named in the
    // path from counting.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "0::/work/../../x\n"), 3u);
}

TEST_F(CgroupFiles, VersionOneQuotaIsReadFromTheCpuHierarchy) {
    // Each line is hierarchy number, controllers, path. The directory below the root carries the
    // whole controller list as its name, "cpu,cpuacct".
    const std::string procSelfCgroup = "4:memory:/job\n2:cpu,cpuacct:/job\n0::/\n";
    Write("cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
    Write("cpu,cpuacct/cpu.cfs_period_us", "100000\n");
    Write("cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n");
    Write("cpu,cpuacct/job/cpu.cfs_period_us", "100000\n");
    // In version one a quota of -1 means no limit, here at both levels.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, procSelfCgroup), std::nullopt);
    Write("cpu,cpuacct/job/cpu.cfs_quota_us", "250000\n");
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, procSelfCgroup), 3u);
    // The memory hierarchy's files are not a CPU quota.
    Write("memory/job/cpu.cfs_quota_us", "50000\n");
    // Taken for a CPU quota, these files would give 1 instead of 3.
    Write("memory/job/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, procSelfCgroup), 3u);
    // Both versions at once: the smaller.
    Write("v2job/cpu.max", "150000 100000\n");
    // Version one still gives 3, version two gives 1.5 rounded up to 2.
    EXPECT_EQ(d3d9::ref::CpusOfCgroupQuota(root_, "2:cpu,cpuacct:/job\n0::/v2job\n"), 2u);
}

TEST(ThreadCount, FollowsTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    const int allowed = CPU_COUNT(&saved);
    EXPECT_EQ(d3d9::ref::CpusOfAffinity(), static_cast<unsigned>(allowed));
    // Held to the first processor it may use.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    // Process id 0 means the calling thread, so the mask stays narrowed for the tests that follow
    // until it is put back below. The checks in between are EXPECT, which lets a failure still
    // reach that restore.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(d3d9::ref::CpusOfAffinity(), 1u);
    EXPECT_EQ(d3d9::ref::CpusAvailable(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

TEST(ThreadCount, SettingIsTakenOrRefused) {
    struct Case {
        const char* forced;
        unsigned available;
        std::optional<unsigned> threads;
        const char* refusal;
    };
    // Unset and empty both take the available count, held between 1 and kMostThreads, so 0 becomes
    // 1. A valid setting wins even above the available count: 8 on 2 processors stays 8.
    const Case cases[] = {
        {nullptr, 15, 15, ""},
        {"", 2, 2, ""},
        {nullptr, 0, 1, ""},
        {nullptr, 4096, d3d9::ref::kMostThreads, ""},
        {"1", 15, 1, ""},
        {"8", 2, 8, ""},
        {"256", 2, 256, ""},
        {"0", 15, std::nullopt, "SERRIVUE_THREADS=0: not a whole number from 1 to 256"},
        {"257", 15, std::nullopt, "SERRIVUE_THREADS=257: not a whole number from 1 to 256"},
        {"-2", 15, std::nullopt, "SERRIVUE_THREADS=-2: not a whole number from 1 to 256"},
        {"four", 15, std::nullopt, "SERRIVUE_THREADS=four: not a whole number from 1 to 256"},
        {"4 ", 15, std::nullopt, "SERRIVUE_THREADS=4 : not a whole number from 1 to 256"},
        {"2.5", 15, std::nullopt, "SERRIVUE_THREADS=2.5: not a whole number from 1 to 256"},
        {"99999999999999999999", 15, std::nullopt,
         "SERRIVUE_THREADS=99999999999999999999: not a whole number from 1 to 256"},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty string shows that an accepted setting clears the refusal.
        std::string refusal = "stale";
        EXPECT_EQ(d3d9::ref::ChooseThreads(c.forced, c.available, refusal), c.threads)
            << (c.forced ? c.forced : "(unset)");
        EXPECT_EQ(refusal, c.refusal) << (c.forced ? c.forced : "(unset)");
    }
}

}  // namespace
