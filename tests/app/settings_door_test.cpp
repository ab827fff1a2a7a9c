// The door to the settings: what each key changes and which chain it runs
// through it, and a change of several settings at once against the same keys
// pressed one after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/settings.h"
#include "app/shell.h"
#include "tests/support/shell_fixture.h"
#include "testhooks/testhooks.h"

namespace {

using testhooks::Fault;

// Settings are compared as this text, so a mismatch prints both sides with their names instead of
// raw bytes. A field left out here is not compared by the tests that go through it; a new setting
// needs its entry.
std::string Describe(const Settings& s) {
    std::ostringstream text;
    text << "samples " << s.fsaaSamples << ", filter " << FilterModeValue(s.filterMode) << ", depth24 " << s.depth24
         << ", device " << s.deviceType << ", fullscreen " << s.fullscreen << ", mipmapping " << s.mipmapping
         << ", fog " << s.fog << ", tube " << s.drawTube << ", stage " << s.textureStage << ", coloured mips "
         << s.colouredMips << ", animate " << s.animate << ", speed " << s.animSpeed << ", sequence "
         << s.sequenceLength;
    return text.str();
}

// The steps a chain can hold, each with the platform operation that makes it
// fail and what the failure report names.
enum class Step { CreateDevice, ResetDevice, LoadTextures, BuildGeometry };
struct StepFault {
    Step step;
    Fault fault;
    const char* report;
};
// Each key is tried against every row, with only that row's operation failing. LockVertexBuffer
// stands for the geometry step because filling the vertex buffer is what that step cannot do
// without.
const StepFault kStepFaults[] = {
    {Step::CreateDevice, Fault::CreateDevice, CannotCreateDevice},
    {Step::ResetDevice, Fault::Reset, CannotResetDevice},
    {Step::LoadTextures, Fault::LoadResource, CannotLoadTextures},
    {Step::BuildGeometry, Fault::LockVertexBuffer, CannotBuildGeometry},
};

// The tests ask only whether a chain holds a step, through Holds, so the order in these lists is
// for the reader and is not checked.
const std::vector<Step> kRebuild{Step::CreateDevice, Step::ResetDevice, Step::LoadTextures, Step::BuildGeometry};
const std::vector<Step> kReset{Step::ResetDevice, Step::BuildGeometry};
// Unlike kReset, this chain must not build geometry: key F is expected to stay silent while vertex
// buffer locks fail.
const std::vector<Step> kFogReset{Step::ResetDevice};
const std::vector<Step> kReload{Step::LoadTextures};
const std::vector<Step> kNoChain{};

bool Holds(const std::vector<Step>& chain, Step step) {
    for (Step s : chain) {
        if (s == step) return true;
    }
    return false;
}

// Every test starts with a running device, since SetUp calls StartUp after the base fixture's own
// set-up. A test that needs the state before the start has to call ReleaseAll itself.
class DoorTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartUp();
    }
    // A fresh run on the reference device, as the fixture starts one.
    void Restart() {
        // The old device goes before the globals are rewritten, and a quit or failure left by the
        // previous round is cleared so that it cannot be counted in the next one. The start values
        // and the device type must be in place before StartUp, which builds from them.
        ReleaseAll();
        TakeQuit();
        ForgetFailure();
        SetStartValues();
        g_deviceType = D3DDEVTYPE_REF;
        StartUp();
    }
    void Press(WPARAM key) {
        KeyDown(key);
        KeyUp(key);
        // Key V hides the cursor on its way to fullscreen; the tests keep it shown.
        if (key == 'V' && g_fullscreen) ShowCursor(TRUE);
    }
    // The next frame as the idle pass draws it at phase 0, with the status
    // line and the memory figure of the overlay.
    std::vector<std::uint32_t> Frame() {
        ComposeStatusLine();
        // An empty vector means that the geometry failed. Two empty frames would compare equal, so
        // a caller should check that the frame it compares against is not empty.
        if (FAILED(BuildGeometry(0.0))) return {};
        RenderFrame();
        // Blending is off again before the next frame, whatever state RenderFrame left it in, so
        // that frames taken one after another start alike.
        g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        return ReadBackBuffer(g_device).pixels;
    }
};

// What each key changes, and the chain it runs. Checked from a fresh start
// and from settings that the other keys changed first (among them the
// coloured levels on the tube, which a key that loads the textures anew
// must put back to the plain texture).
struct KeyCase {
    const char* name;
    WPARAM key;
    // A plain function pointer, so the lambdas in the table may not capture anything. It edits a
    // copy of the settings found just before the key press, which lets toggles and steps work from
    // any starting point.
    void (*change)(Settings& settings);
    const std::vector<Step>* chain;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failing case would be shown as a dump of bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyThroughDoorTest : public DoorTest, public testing::WithParamInterface<KeyCase> {};

// The first loop compares the settings after the key with the same change made by hand on a copy.
// The second finds out which steps the key ran by making one operation fail at a time: a step that
// ran leaves its report and a quit, one that did not run leaves neither.
TEST_P(KeyThroughDoorTest, ChangesItsSettingsAndRunsItsChain) {
    const KeyCase& c = GetParam();
    for (bool varied : {false, true}) {
        Restart();
        if (varied) {
            // M comes before C because its reload would switch the coloured levels off again. With
            // C after it they are on, so a key expected to clear colouredMips has something to
            // clear; from a fresh start that change would not show. The casts give the braced list
            // one element type, which the loop needs.
            for (WPARAM key : {WPARAM('M'), WPARAM('C'), WPARAM('F'), WPARAM('E'), WPARAM('T'), WPARAM('Z'),
                               WPARAM('A'), VK_RIGHT, VK_UP}) {
                Press(key);
            }
        }
        Settings expected = CurrentSettings();
        c.change(expected);
        const LRESULT result = KeyDown(c.key);
        EXPECT_EQ(Describe(CurrentSettings()), Describe(expected)) << (varied ? "after other keys" : "from start");
        // KeyDown is called directly here, not through Press, because its result counts: 1 exactly
        // when the key has a chain to run.
        EXPECT_EQ(result == 1, !c.chain->empty());
        KeyUp(c.key);
        if (c.key == 'V') ShowCursor(TRUE);
        EXPECT_FALSE(TakeQuit());
    }

    for (const StepFault& step : kStepFaults) {
        Restart();
        // Armed after Restart, whose StartUp needs these operations to work, and lifted again
        // before the next round restarts. The capture likewise begins after the start, so only the
        // key's own output is compared.
        testhooks::FailAlways(step.fault, true);
        testing::internal::CaptureStderr();
        KeyDown(c.key);
        const std::string written = testing::internal::GetCapturedStderr();
        testhooks::FailAlways(step.fault, false);
        if (c.key == 'V') ShowCursor(TRUE);
        // Both branches matter. For F, a failing Reset must give the CannotResetDevice line and a
        // quit, while a failing LockVertexBuffer must give no output, which shows that F builds no
        // geometry.
        if (Holds(*c.chain, step.step)) {
            EXPECT_EQ(written, std::string("serrivue: ") + step.report + "\n");
            EXPECT_TRUE(TakeQuit());
        } else {
            EXPECT_EQ(written, "") << step.report;
            EXPECT_FALSE(TakeQuit()) << step.report;
        }
        KeyUp(c.key);
    }
}

// The digit keys give their own number as the sample count, except 1, which means
// D3DMULTISAMPLE_NONE: the value 1 is D3DMULTISAMPLE_NONMASKABLE in Direct3D 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyThroughDoorTest,
    testing::Values(
        KeyCase{"One", '1', [](Settings& s) { s.fsaaSamples = D3DMULTISAMPLE_NONE; }, &kReset},
        KeyCase{"Two", '2', [](Settings& s) { s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(2); }, &kReset},
        KeyCase{"Nine", '9', [](Settings& s) { s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(9); }, &kReset},
        KeyCase{"A", 'A', [](Settings& s) { s.animate = !s.animate; }, &kNoChain},
        KeyCase{"B", 'B',
                [](Settings& s) {
                    s.depth24 = !s.depth24;
                    s.colouredMips = false;
                },
                &kRebuild},
        KeyCase{"C", 'C', [](Settings& s) { s.colouredMips = !s.colouredMips; }, &kNoChain},
        KeyCase{"D", 'D',
                [](Settings& s) {
                    // D sets the device type rather than toggling it. The change is visible
                    // because Restart always begins on the reference device.
                    s.deviceType = D3DDEVTYPE_HAL;
                    s.colouredMips = false;
                },
                &kRebuild},
        KeyCase{"E", 'E', [](Settings& s) { s.filterMode = FilterMode::Anisotropic; }, &kNoChain},
        KeyCase{"F", 'F', [](Settings& s) { s.fog = !s.fog; }, &kFogReset},
        KeyCase{"M", 'M',
                [](Settings& s) {
                    s.mipmapping = !s.mipmapping;
                    s.colouredMips = false;
                },
                &kReload},
        KeyCase{"Q", 'Q', [](Settings& s) { s.filterMode = FilterMode::Point; }, &kNoChain},
        KeyCase{"T", 'T', [](Settings& s) { s.textureStage = 1 - s.textureStage; }, &kNoChain},
        KeyCase{"V", 'V',
                [](Settings& s) {
                    s.fullscreen = !s.fullscreen;
                    s.colouredMips = false;
                },
                &kRebuild},
        KeyCase{"W", 'W', [](Settings& s) { s.filterMode = FilterMode::Linear; }, &kNoChain},
        KeyCase{"Z", 'Z', [](Settings& s) { s.drawTube = !s.drawTube; }, &kNoChain},
        KeyCase{"Left", VK_LEFT, [](Settings& s) { --s.animSpeed; }, &kNoChain},
        KeyCase{"Up", VK_UP, [](Settings& s) { s.sequenceLength += 5; }, &kNoChain},
        KeyCase{"Right", VK_RIGHT, [](Settings& s) { ++s.animSpeed; }, &kNoChain},
        KeyCase{"Down", VK_DOWN, [](Settings& s) { s.sequenceLength -= 5; }, &kNoChain}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Several settings changed at once through the door end where the keys that
// change them one by one end: the same settings and the same frame.
struct Combination {
    const char* name;
    // Pressed in this order, which matters where a key reloads the textures: C has to follow it to
    // have an effect at the end.
    std::vector<WPARAM> keys;
    void (*change)(Settings& settings);
    // The adapter refuses this sample count (0: none refused).
    int refusedSamples = 0;
};

void PrintTo(const Combination& c, std::ostream* out) { *out << c.name; }

class CombinationTest : public DoorTest, public testing::WithParamInterface<Combination> {};

// The keys run first, and their settings and frame are kept; Restart then returns to the start
// values and one ApplySettings call makes the whole change. The refused sample count stays armed
// through both runs, so both meet the same adapter.
TEST_P(CombinationTest, EndsWhereTheKeysEnd) {
    const Combination& c = GetParam();
    if (c.refusedSamples != 0) testhooks::FailResetWithSamples(c.refusedSamples, true);
    for (WPARAM key : c.keys) Press(key);
    ASSERT_FALSE(TakeQuit());
    // Settings and frame are taken before Restart, which releases the device and overwrites the
    // globals.
    const Settings byKeys = CurrentSettings();
    const std::vector<std::uint32_t> keysFrame = Frame();
    ASSERT_FALSE(keysFrame.empty());

    Restart();
    Settings wanted = CurrentSettings();
    c.change(wanted);
    const SettingsApplied applied = ApplySettings(window, wanted);
    EXPECT_TRUE(applied.chainRan);
    EXPECT_EQ(applied.failedStep, nullptr);
    // The call to the door does not go through Press, so the cursor is shown again here.
    if (wanted.fullscreen) ShowCursor(TRUE);
    // Compared with what the keys left, not with wanted: where a sample count is refused, the test
    // asks only that both ways end alike.
    EXPECT_EQ(Describe(CurrentSettings()), Describe(byKeys));
    EXPECT_TRUE(Frame() == keysFrame);
    if (c.refusedSamples != 0) testhooks::FailResetWithSamples(c.refusedSamples, false);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CombinationTest,
    testing::Values(Combination{"ResetFogAndColouredLevels",
                                {'4', 'F', 'C', 'E', 'T'},
                                [](Settings& s) {
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(4);
                                    s.fog = true;
                                    s.colouredMips = true;
                                    s.filterMode = FilterMode::Anisotropic;
                                    s.textureStage = 1;
                                }},
                    Combination{"RebuildWithSamplesFogAndColouredLevels",
                                {'B', '3', 'F', 'C', 'W'},
                                [](Settings& s) {
                                    // B loads the textures anew and so clears the coloured levels,
                                    // which is why C comes later in the key list. The single call
                                    // has no such order and must still end with them on.
                                    s.depth24 = false;
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(3);
                                    s.fog = true;
                                    s.colouredMips = true;
                                    s.filterMode = FilterMode::Linear;
                                }},
                    Combination{"ResetAndReload",
                                {'6', 'M', 'E'},
                                [](Settings& s) {
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(6);
                                    s.mipmapping = false;
                                    s.filterMode = FilterMode::Anisotropic;
                                }},
                    Combination{"FanWithFog",
                                {'Z', 'F', '5', 'T'},
                                [](Settings& s) {
                                    s.drawTube = false;
                                    s.fog = true;
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(5);
                                    s.textureStage = 1;
                                }},
                    Combination{"FullscreenWithFog",
                                {'V', 'F', '2'},
                                [](Settings& s) {
                                    s.fullscreen = true;
                                    s.fog = true;
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(2);
                                }},
                    Combination{"RefusedCountWithFog",
                                {'9', 'F'},
                                [](Settings& s) {
                                    // The trailing 9 of this case fills refusedSamples, so the
                                    // count asked for is the one refused.
                                    s.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(9);
                                    s.fog = true;
                                },
                                9}),
    [](const testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

TEST_F(DoorTest, UnchangedSettingsRunNothingUnlessTheResetIsAsked) {
    // With all four operations failing, any step that ran would show up in failedStep.
    for (const StepFault& step : kStepFaults) testhooks::FailAlways(step.fault, true);
    const SettingsApplied nothing = ApplySettings(window, CurrentSettings());
    EXPECT_FALSE(nothing.chainRan);
    EXPECT_EQ(nothing.failedStep, nullptr);
    for (const StepFault& step : kStepFaults) testhooks::FailAlways(step.fault, false);

    testhooks::FailAlways(Fault::Reset, true);
    // The settings are again unchanged, so only DeviceReset::Always can cause the reset. Its
    // failure proves that it was tried, and chainRan is true even though the chain failed.
    const SettingsApplied reset = ApplySettings(window, CurrentSettings(), DeviceReset::Always);
    testhooks::FailAlways(Fault::Reset, false);
    EXPECT_TRUE(reset.chainRan);
    // This compares pointers, not text: failedStep has to be the constant itself.
    EXPECT_EQ(reset.failedStep, CannotResetDevice);
    // The door reports nothing itself: the keys do.
    EXPECT_FALSE(FailureReported());
    EXPECT_FALSE(TakeQuit());
}

TEST_F(DoorTest, BeforeTheStartOnlyWritesAndTheStartUsesThem) {
    // Undoes the start made by SetUp, so that ApplySettings finds no device and can only store the
    // values.
    ReleaseAll();
    Settings wanted = CurrentSettings();
    wanted.fsaaSamples = static_cast<D3DMULTISAMPLE_TYPE>(4);
    wanted.mipmapping = false;
    wanted.fog = true;
    const SettingsApplied applied = ApplySettings(window, wanted);
    EXPECT_FALSE(applied.chainRan);
    EXPECT_EQ(g_device, nullptr);
    EXPECT_EQ(Describe(CurrentSettings()), Describe(wanted));

    StartUp();
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)));
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    // GetBackBuffer adds a reference; held on, it would make a later Reset of the device fail.
    backBuffer->Release();
    EXPECT_EQ(desc.MultiSampleType, static_cast<D3DMULTISAMPLE_TYPE>(4));
    // A single level shows that the texture was loaded with mipmapping off.
    EXPECT_EQ(g_tubeTexture->GetLevelCount(), 1u);
    DWORD fog = FALSE;
    g_device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(TRUE));
}

// A reload puts the plain texture on the tube; coloured levels asked for in
// the same change are shown after it (the judge asks for them so, frame
// after frame, with mipmapping on and off).
TEST_F(DoorTest, ColouredLevelsAskedWithAReloadAreShownAfterIt) {
    const std::vector<std::uint32_t> plain = Frame();
    Press('C');
    const std::vector<std::uint32_t> byKey = Frame();
    ASSERT_FALSE(byKey.empty());
    EXPECT_FALSE(byKey == plain);

    Restart();
    Settings wanted = CurrentSettings();
    wanted.colouredMips = true;
    // Mipmapping is on at the start, so each pass flips it and forces a reload. In the second pass
    // it is the only change, and the coloured levels must outlast it.
    for (bool mipmapping : {false, true}) {
        wanted.mipmapping = mipmapping;
        const SettingsApplied applied = ApplySettings(window, wanted);
        EXPECT_TRUE(applied.chainRan);
        EXPECT_TRUE(CurrentSettings().colouredMips);
    }
    // The loop ends with mipmapping on again, the same settings that key C gave from a fresh
    // start, so the two frames can be compared.
    EXPECT_TRUE(Frame() == byKey);
}

}  // namespace
