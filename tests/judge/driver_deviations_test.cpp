// The judge names what the adapter's driver gets wrong, at the top of a
// measuring command's output and in its result file, and nothing where the
// driver keeps its promises. What it must name is found here by drawing, not
// by the driver's name: the multisample switch (MULTISAMPLEANTIALIAS =
// FALSE at the largest count the device takes) is the promise a driver
// breaks today (zink); every other probe must find nothing, since the
// device itself keeps Direct3D's edge rule on every driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "judge/measure/driver_checks.h"
#include "judge/output/results_json.h"
#include "judge/seam/render.h"
#include "judge_process.h"
#include "testhooks/testhooks.h"
#include "tests/support/scratch_folder.h"

namespace {

class DriverDeviations : public testing::TestWithParam<judge::Device> {
protected:
    void TearDown() override { testhooks::ResetAll(); }
};

// Whether the device antialiases with the switch off at the largest count it takes.
bool AntialiasesWithTheSwitchOff(judge::Device device) {
    std::string reason;
    auto renderer = judge::Renderer::Open(device, reason);
    EXPECT_TRUE(renderer) << reason;
    if (!renderer) return false;
    const judge::Triangle slope{{judge::Point{10, 10}, judge::Point{300, 40}, judge::Point{10, 200}},
                                {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
    for (int samples = 9; samples >= 2; --samples) {
        const judge::RenderedFrame frame = renderer->RenderWhiteTriangles(samples, {slope}, false);
        if (frame.status == judge::RenderStatus::Done) return judge::BlendedPixels(frame.image) > 0;
    }
    return false;
}

TEST_P(DriverDeviations, AreNamedAsTheDeviceDrawsThem) {
    std::vector<std::string> expected;
    if (AntialiasesWithTheSwitchOff(GetParam())) {
        expected.push_back("the driver ignores MULTISAMPLEANTIALIAS = FALSE and antialiases anyway");
    }
    testsupport::ScratchFolder folder;
    const std::string device = GetParam() == judge::Device::Hal ? "hal" : "ref";
    const judgetest::JudgeRun run =
        judgetest::RunJudge("edges --device " + device + " --samples 1 --json run.json", folder.Path());
    ASSERT_EQ(run.status, 0) << run.output;

    // In the text: right after the device's line, before anything else.
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind(std::string(judge::DeviceName(GetParam())) + " device: ", 0), 0u) << line;
    for (const std::string& deviation : expected) {
        std::getline(lines, line);
        EXPECT_EQ(line, "deviation: " + deviation);
    }
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("serrivue-judge ", 0), 0u) << "expected the program's line, got: " << line;

    std::string reason;
    const std::optional<judge::Results> results =
        judge::ReadResultsFile((std::filesystem::path(folder.Path()) / "run.json").string(), reason);
    ASSERT_TRUE(results) << reason;
    ASSERT_EQ(results->devices.size(), 1u);
    EXPECT_EQ(results->devices[0].deviations, expected);
}

INSTANTIATE_TEST_SUITE_P(Judge, DriverDeviations, testing::Values(judge::Device::Ref, judge::Device::Hal),
                         [](const testing::TestParamInfo<judge::Device>& info) {
                             return std::string(judge::DeviceName(info.param));
                         });

}  // namespace
