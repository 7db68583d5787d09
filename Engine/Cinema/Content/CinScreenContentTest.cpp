// Screen-effects, framing and colour-filter content in scenes played through
// the initialised context (no device), the post-processing calls recorded.
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinPostEffectsTestUtil.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinFraming.h"
#include "Engine/Cinema/Content/CinScreenEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Cinema;

namespace {

constexpr uint64_t kScreenSequence = 0x100;
constexpr uint64_t kScreenGroupA = 0x10;
constexpr uint64_t kScreenGroupB = 0x11;

// The recorder writes flag masks in decimal. Each update of a driving content is expected to make
// this call, whatever flags were on before.
const std::string kScreenDisableHeld = "Disable 16396";  // 0x4000 | 8 | 4

// A single key at time zero, so the value holds for the whole scene.
CinTestTrack ScreenConstantTrack(uint8_t type, float value) {
    return {type, {{0.0f, value, 0.0f, 0.0f}}, {}, {}};
}

// The mode as a step track: set A until the time, set B from it.
CinTestTrack ScreenDirectFrom(float time) {
    // With a time of 0 both keys fall on zero and the tests rely on the later one counting, which
    // makes the mode direct from the first update.
    return {SCREEN_EFFECTS_TRACK_MODE, {}, {{0.0f, 0.0f}, {time, 1.0f}}, {}};
}

// Only the colour parts that must be zero get a track. Red of colour one and blue of colour two
// stay at their defaults, which the expected FF0000 and FF take to be full. The caller's tracks
// come first in the list, the constant ones after them.
CinTestGroup ScreenEffectsGroup(uint64_t name, float glow, std::vector<CinTestTrack> tracks = {}, uint32_t flags = 0,
                     bool exclusive = false) {
    tracks.push_back(ScreenConstantTrack(SCREEN_EFFECTS_TRACK_GLOW, glow));
    // Colour one red, colour two blue.
    tracks.push_back(ScreenConstantTrack(TRACK_COLOR_GREEN, 0.0f));
    tracks.push_back(ScreenConstantTrack(TRACK_COLOR_BLUE, 0.0f));
    tracks.push_back(ScreenConstantTrack(SCREEN_EFFECTS_TRACK_COLOR2_RED, 0.0f));
    tracks.push_back(ScreenConstantTrack(SCREEN_EFFECTS_TRACK_COLOR2_GREEN, 0.0f));
    std::vector<CinTestProperty> properties;
    if (exclusive)
        properties.push_back({SCREEN_EFFECTS_PROP_EXCLUSIVE, 1, u""});
    return {name, CONTENT_SCREEN_EFFECTS, flags, properties, tracks};
}

// The blended values in the order ApplyValues sends them. The glow is passed as the recorder
// prints it, so 2.0f is "2"; colours are hex without leading zeros, so blue is FF.
std::vector<std::string> ScreenSetA(const char* glow) {
    return {"BlendSetValue 0", std::string("BlendSetVector ") + glow, "BlendSetPair 0 1",
            "SetColorFilter FF0000 FF 0 0 1"};
}

// Runs one scene at a time on a hand-moved clock. Tests call Play, then Frame for each step, and
// compare the calls of that step alone.
class CinScreenContentTest : public testing::Test {
protected:
    void SetUp() override {
        g_cinTestNow = 500 * CIN_TEST_SECOND;
        m_oldClock = CinSequenceSetClock(CinTestClock);
        CinemaContextGet()->Init();
        // Drops whatever Init recorded, so the first frame reports its own calls.
        m_effects.Take();
    }
    // The scene goes first because its release needs a frame of a live context; the clock is put
    // back last. A test that has already released its scene makes the first call a no-op.
    void TearDown() override {
        ReleaseScene();
        CinemaContextGet()->Shutdown();
        CinSequenceSetClock(m_oldClock);
    }
    // Loads the scene of one sequence and starts it playing: the start sets
    // the direct values to neutral.
    CScene* Play(std::vector<CinTestGroup> groups) {
        CinTestScene desc;
        desc.startingSequence = kScreenSequence;
        desc.sequences = {{kScreenSequence, 10.0f, u"", 0, std::move(groups)}};
        const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
        m_scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), &m_host);
        // Runs a frame before the start and drops its calls, so the check below sees the start
        // alone.
        Frame();
        m_scene->Play(0.0f);
        EXPECT_EQ(Frame(), CIN_TEST_NEUTRAL_SET_B);
        // The pointer adds no reference of its own: it is covered by m_scene and must not be used
        // after ReleaseScene.
        return static_cast<CScene*>(m_scene);
    }
    // Stops the scene and lets it go: the context drops the finished scene
    // it alone holds, and its contents unload. The calls that made.
    std::vector<std::string> ReleaseScene() {
        if (!m_scene)
            return {};
        // The order matters: the scene must be stopped and this reference gone before the frame in
        // which the context looks for finished scenes. Clearing the pointer lets TearDown call
        // this again.
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
        return Frame();
    }
    // A frame of a quarter second; the post-processing calls it made.
    std::vector<std::string> Frame() {
        // The clock and the step given to Update move by the same quarter second; changing one
        // alone would put them out of step.
        g_cinTestNow += CIN_TEST_SECOND / 4;
        CinemaContextGet()->Update(0.25f);
        return m_effects.Take(false);
    }
    static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    CCinPostEffectsRecorder m_effects;
    FCinClock m_oldClock = nullptr;
    // Holds one reference from Play until ReleaseScene, null otherwise.
    IScene* m_scene = nullptr;
    CCinTestHost m_host;
};

TEST_F(CinScreenContentTest, ModeSwitchesBetweenBlendTargetsAndDirectValues) {
    CScene* scene = Play({ScreenEffectsGroup(kScreenGroupA, 0.5f, {ScreenDirectFrom(0.4f)})});
    CScreen* screen = CinemaContextGet()->GetScreen();
    // Set A: the screen effect goes on once, the held flags go off each update.
    std::vector<std::string> first = Frame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, Join({{"ScreenEffectOn 0.25", kScreenDisableHeld}, ScreenSetA("0.5")}));
    EXPECT_FALSE(screen->GetOverride());
    // Mode 1 from 0.4 s: the effect goes off, the values go direct, the
    // screen is overridden.
    std::vector<std::string> direct;
    // Does not fix which frame crosses 0.4 s: four frames cover a full second, and the loop ends
    // at the one that opens with the switch.
    for (int frame = 0; frame < 4 && direct.empty(); ++frame) {
        std::vector<std::string> calls = Frame();
        if (!calls.empty() && calls[0] == "ScreenEffectOff 0.25")
            direct = calls;
    }
    // Six calls: the switch, the flags and four direct values. The assert also guards the indexing
    // below when no switch was found.
    ASSERT_EQ(direct.size(), 6u);
    EXPECT_EQ(direct[1], kScreenDisableHeld);
    // Compares the start only, since the phase that ends the call depends on the frame reached.
    EXPECT_EQ(direct[2].rfind("SetValuePhase 0 0 0 ", 0), 0u) << direct[2];
    // The glow fills all four parts of the first vector, the second is zero, and 0 0 1 are the
    // fixed last arguments.
    EXPECT_EQ(direct[3], "SetVectors 0.5 0.5 0.5 0.5 0 0 0 0 0 0 1");
    EXPECT_EQ(direct[4], "SetPair 0 1");
    EXPECT_EQ(direct[5], "SetColors FF0000 FF 0 0 1");
    EXPECT_TRUE(screen->GetOverride());
    EXPECT_TRUE(CinemaContextGet()->IsScreenOverridden());
    // The phase grows by the rate (1 by default) times the step.
    const float before = std::stof(direct[2].substr(20));
    const std::vector<std::string> next = Frame();
    // One call fewer than before, as the mode did not change. The phase call thus moves from index
    // 2 to 1; its number starts at character 20, after the prefix checked above.
    ASSERT_EQ(next.size(), 5u);
    EXPECT_NEAR(std::stof(next[1].substr(20)) - before, 0.25f, 1e-4f) << next[1];
    (void)scene;
}

TEST_F(CinScreenContentTest, HiddenEffectsGiveNeutralValuesOfTheActiveSet) {
    Play({ScreenEffectsGroup(kScreenGroupA, 0.5f, {}, GROUP_FLAG_HIDDEN)});
    // The switch to blending comes before the hidden test in Update, so even a hidden content
    // makes it, once. The glow of 0.5 must not show up.
    EXPECT_EQ(Frame(), Join({{"ScreenEffectOn 0.25", kScreenDisableHeld}, CIN_TEST_NEUTRAL_SET_A}));
    EXPECT_EQ(Frame(), Join({{kScreenDisableHeld}, CIN_TEST_NEUTRAL_SET_A}));
}

TEST_F(CinScreenContentTest, InvisibleDirectEffectsGiveNeutralDirectValues) {
    CinTestTrack invisible = {TRACK_VISIBLE, {}, {{0.0f, 0.0f}}, {}};
    Play({ScreenEffectsGroup(kScreenGroupA, 0.5f, {ScreenDirectFrom(0.0f), invisible})});
    // No transition call: the content starts out not blending, which already fits the direct mode.
    EXPECT_EQ(Frame(), Join({{kScreenDisableHeld}, CIN_TEST_NEUTRAL_SET_B}));
}

TEST_F(CinScreenContentTest, TwoContentsUpdateInGroupOrder) {
    Play({ScreenEffectsGroup(kScreenGroupA, 0.5f), ScreenEffectsGroup(kScreenGroupB, 2.0f)});
    const std::vector<std::string> calls = Frame();
    // Each content switches its own blending on.
    EXPECT_EQ(calls, Join({{"ScreenEffectOn 0.25", kScreenDisableHeld}, ScreenSetA("0.5"),
                           {"ScreenEffectOn 0.25", kScreenDisableHeld}, ScreenSetA("2")}));
}

TEST_F(CinScreenContentTest, AnExclusiveContentRunsAloneUntilItGoes) {
    Play({ScreenEffectsGroup(kScreenGroupA, 0.5f), ScreenEffectsGroup(kScreenGroupB, 2.0f, {}, 0, true)});
    EXPECT_EQ(CinScreenEffectsExclusiveCount(), 1u);
    // Group A comes first but stays silent from the first frame, because the exclusive count went
    // up at load, before any update.
    EXPECT_EQ(Frame(), Join({{"ScreenEffectOn 0.25", kScreenDisableHeld}, ScreenSetA("2")}));
    ReleaseScene();
    EXPECT_EQ(CinScreenEffectsExclusiveCount(), 0u);
}

TEST_F(CinScreenContentTest, UnloadFadesOutAndGivesBackTheHeldFlags) {
    // Must be set before Play, since the content notes the enabled flags when it loads.
    m_effects.m_flags = POST_EFFECT_FLAG_DEPTH_BLUR | POST_EFFECT_FLAG_SELECTION;
    Play({ScreenEffectsGroup(kScreenGroupA, 0.5f)});
    // One update is needed to switch blending on; otherwise the unload would have nothing to fade
    // out.
    Frame();
    CinemaContextGet()->GetScreen()->SetOverride(true);
    const std::vector<std::string> calls = ReleaseScene();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ScreenEffectOff 0.25"), calls.end());
    // 16384 + 4 = 16388: the flag of value 8 was off at load, so it is not turned on.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Enable 16388"), calls.end());  // 0x4000 | 4
    EXPECT_EQ(m_effects.m_flags, POST_EFFECT_FLAG_DEPTH_BLUR | POST_EFFECT_FLAG_SELECTION);
}

// Channels run to 255 and opacity is in percent; the expected value is alpha, red, green, blue
// from the top byte down.
struct ScreenBarColorCase {
    bool custom;
    float red, green, blue, opacity;
    bool hidden;
    uint32_t expected;
};

TEST(CinFraming, BarColors) {
    // Without a custom colour the bar is black and opacity is ignored. Half opacity is 127.5, cut
    // to 0x7F; hidden replaces it with 0x66. The last row clamps: 300 to FF, -5 to 00, 150 percent
    // to FF.
    const ScreenBarColorCase cases[] = {
        {false, 10, 20, 30, 50, false, 0xFF000000},
        {false, 10, 20, 30, 50, true, 0x66000000},  // hidden: alpha 102
        {true, 10, 20, 30, 100, false, 0xFF0A141E},
        {true, 10, 20, 30, 50, false, 0x7F0A141E},
        {true, 10, 20, 30, 50, true, 0x660A141E},
        {true, 300, -5, 30, 150, false, 0xFFFF001E},
    };
    for (const ScreenBarColorCase& c : cases)
        EXPECT_EQ(CinFramingBarColor(c.custom, c.red, c.green, c.blue, c.opacity, c.hidden), c.expected)
            << c.red << " " << c.opacity << " " << c.hidden;
}

// Both framings count on the screen, but just the one with the exclusive property counts on the
// scene. The scene's count is not read after the release, when the pointer may be dead.
TEST_F(CinScreenContentTest, FramingCountsOnTheScreenAndExclusiveOnTheScene) {
    CinTestGroup plain = {kScreenGroupA, CONTENT_FRAMING, 0, {{FRAMING_PROP_MODE, 1, u""}}, {}};
    CinTestGroup exclusive = {kScreenGroupB, CONTENT_FRAMING, 0, {{FRAMING_PROP_EXCLUSIVE, 1, u""}}, {}};
    CScene* scene = Play({plain, exclusive});
    EXPECT_EQ(CinemaContextGet()->GetScreen()->GetFramingCount(), 2);
    EXPECT_EQ(scene->GetExclusiveFramingCount(), 1u);
    ReleaseScene();
    EXPECT_EQ(CinemaContextGet()->GetScreen()->GetFramingCount(), 0);
}

}  // namespace
