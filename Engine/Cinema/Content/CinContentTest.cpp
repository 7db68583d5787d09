/*
 * Checks the shared content behaviour, the fades, the creation by type and the lights on small
 * track groups built in a record heap. The contents get a null sequence, so time comes in through
 * the arguments of Advance and the sequence fade counts as 1. A recording subclass shows which
 * triggers, updates and loads the base class delivers. The quality mode and the sequence clock are
 * shared state, so the tests that change them set them back at the end.
 */
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/Content/CinCameraContent.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinContentCreate.h"
#include "Engine/Cinema/Content/CinLight.h"
#include "Engine/Cinema/Content/CinUIMarker.h"
#include "Engine/Cinema/CinSequence.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

// A content that records the trigger keys it receives.
class CRecordingContent : public CContent {
public:
    using CContent::CContent;
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override {
        // Keeps the property id and the key's time, enough to tell which keys arrived and in what
        // order.
        m_triggers.push_back({id, key.time});
    }
    void Update(float previous, float time) override { m_updates.push_back({previous, time}); }
    uint32_t Load() override {
        ++m_loads;
        return 1;
    }

    std::vector<std::pair<unsigned, float>> m_triggers;
    std::vector<std::pair<float, float>> m_updates;
    int m_loads = 0;
};

// Packs a float the way a static property holds it, as raw bits in the low half of the value;
// GetStaticFloat does the reverse.
uint32_t CinTestFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST(CinContent, InitializeGivesDefaultsAndTimeZeroValuesThenLoads) {
    CRecordHeap heap;
    CinTestGroup desc;
    desc.tracks = {{TRACK_FIELD_OF_VIEW, {{0.0f, 40.0f, 0.0f, 0.0f}, {2.0f, 60.0f, 0.0f, 0.0f}}, {}, {}}};
    CRecordingContent content(nullptr, CinTestBuildGroup(heap, desc));
    content.Initialize(false, 1234);
    // One Initialize must lead to exactly one Load.
    EXPECT_EQ(content.m_loads, 1);
    EXPECT_EQ(content.GetCreatedMs(), 1234u);
    // The value of the key at 0.0, available without any Advance.
    EXPECT_FLOAT_EQ(content.GetValue(TRACK_FIELD_OF_VIEW), 40.0f);
    EXPECT_FLOAT_EQ(content.GetValue(TRACK_OPACITY), 100.0f);  // no track: the default
    // No track for property 0: visible.
    EXPECT_TRUE(content.IsVisible());
}

// IsVisible tests for non-zero. The step value of 1 holds at 1.9, and the key at 2.0 already
// counts when the time is exactly 2.0, unlike a trigger key, which waits for the next window.
TEST(CinContent, StepTrackKeyedToZeroHidesFromItsKeyOn) {
    CRecordHeap heap;
    CinTestGroup desc;
    desc.tracks = {{TRACK_VISIBLE, {}, {{0.0f, 1.0f}, {2.0f, 0.0f}}, {}}};
    CRecordingContent content(nullptr, CinTestBuildGroup(heap, desc));
    content.Initialize(false, 0);
    content.Advance(0.0f, 1.9f);
    EXPECT_TRUE(content.IsVisible());
    content.Advance(1.9f, 2.0f);
    EXPECT_FALSE(content.IsVisible());
}

TEST(CinContent, TriggersInTheWindowArriveInKeyOrderAndAKeyAtTheTimeWaits) {
    CRecordHeap heap;
    CinTestGroup desc;
    desc.tracks = {{TRACK_SCRIPT_EVENTS, {}, {}, {CinTestTrigger(0.5f, 0), CinTestTrigger(0.7f, 0),
                                                  CinTestTrigger(1.0f, 0)}}};
    CRecordingContent content(nullptr, CinTestBuildGroup(heap, desc));
    content.Initialize(false, 0);
    // The window takes in its start and leaves out its end: [0.4, 1.0) holds the keys at 0.5 and
    // 0.7 but not the one at 1.0.
    content.Advance(0.4f, 1.0f);
    ASSERT_EQ(content.m_triggers.size(), 2u);
    EXPECT_EQ(content.m_triggers[0], std::make_pair(unsigned(TRACK_SCRIPT_EVENTS), 0.5f));
    EXPECT_FLOAT_EQ(content.m_triggers[1].second, 0.7f);
    // This window starts where the last one ended, so the key at 1.0 arrives now. Windows that
    // join up like this deliver a key once, neither lost nor repeated.
    content.Advance(1.0f, 1.1f);
    ASSERT_EQ(content.m_triggers.size(), 3u);
    EXPECT_FLOAT_EQ(content.m_triggers[2].second, 1.0f);
    // Its own update follows the tracks with the same window.
    ASSERT_EQ(content.m_updates.size(), 2u);
    EXPECT_EQ(content.m_updates[1], std::make_pair(1.0f, 1.1f));
}

TEST(CinContent, StaticPropertiesReadAsTokenIntegerFloatAndPath) {
    CRecordHeap heap;
    CinTestGroup desc;
    // Each property exercises another reading of the same 64-bit value. Property 6 has its upper
    // half filled with ones to show that the integer reading drops it and still gives -7.
    desc.properties = {{5, 0x123456789ABCDEF0ull, u""},
                       {6, 0xFFFFFFFF00000000ull | uint32_t(-7), u""},
                       {7, CinTestFloatBits(2.5f), u""},
                       {8, 0, u"Cinema/Cue"}};
    CContent content(nullptr, CinTestBuildGroup(heap, desc));
    EXPECT_EQ(content.GetStaticToken(5), 0x123456789ABCDEF0ull);
    EXPECT_EQ(content.GetStaticInt(6), -7);
    EXPECT_FLOAT_EQ(content.GetStaticFloat(7), 2.5f);
    EXPECT_EQ(content.GetStaticPath(8), u"Cinema/Cue");
    // A missing property reads as 0 and an empty path.
    EXPECT_EQ(content.GetStaticToken(9), 0u);
    // A missing property has the value 0, and zero bits read as the float 0.0.
    EXPECT_EQ(content.GetStaticFloat(9), 0.0f);
    EXPECT_EQ(content.GetStaticPath(9), u"");
    EXPECT_EQ(content.GetStaticPath(5), u"");
}

TEST(CinContent, TriggerInEffectIsTheLastAtOrBeforeElseTheFirst) {
    CRecordHeap heap;
    CinTestGroup desc;
    // The last argument is the key's token; 11 and 33 tell which of the two keys was chosen.
    desc.tracks = {{TRACK_CAMERA_CUTS, {}, {}, {CinTestTrigger(1.0f, 0, 11), CinTestTrigger(3.0f, 0, 33)}}};
    CContent content(nullptr, CinTestBuildGroup(heap, desc));
    // 0.0 lies before the first key and still gives 11. 2.9 stays with the key at 1.0, and 3.0
    // already belongs to the second key.
    const struct {
        float time;
        uint64_t token;
    } cases[] = {{0.0f, 11}, {1.0f, 11}, {2.9f, 11}, {3.0f, 33}, {50.0f, 33}};
    for (const auto& c : cases) {
        const TriggerKeyDataV33* key = content.GetTriggerAt(TRACK_CAMERA_CUTS, c.time);
        ASSERT_NE(key, nullptr) << c.time;
        EXPECT_EQ(uint64_t(key->token1), c.token) << c.time;
    }
    // The fallback to the first key needs a track: a property without one gives null.
    EXPECT_EQ(content.GetTriggerAt(TRACK_SCRIPT_EVENTS, 1.0f), nullptr);
}

TEST(CinContent, HiddenAndSkippedFollowTheFlagsSoloAndQualityMode) {
    // Hidden and skipped are separate answers: the hidden flag or solo hides without skipping,
    // while a quality flag skips without hiding. The flag for mode 0 skips in mode 1, and the flag
    // for mode 1 skips in mode 0.
    const struct {
        uint32_t flags;
        bool soloHidden;
        uint32_t qualityMode;
        bool hidden;
        bool skipped;
    } cases[] = {
        {0, false, 0, false, false},
        {GROUP_FLAG_HIDDEN, false, 0, true, false},
        {0, true, 0, true, false},
        {GROUP_FLAG_QUALITY_MODE_0, false, 0, false, false},
        {GROUP_FLAG_QUALITY_MODE_0, false, 1, false, true},
        {GROUP_FLAG_QUALITY_MODE_1, false, 0, false, true},
        {GROUP_FLAG_QUALITY_MODE_1, false, 1, false, false},
    };
    for (const auto& c : cases) {
        CRecordHeap heap;
        CinTestGroup desc;
        desc.flags = c.flags;
        CContent content(nullptr, CinTestBuildGroup(heap, desc));
        // Solo hiding comes in through Initialize, while the flags are read from the group itself.
        content.Initialize(c.soloHidden, 0);
        // The mode is looked up on each IsSkipped call, so setting it after Initialize still takes
        // effect.
        CinemaContextGet()->SetQualityMode(c.qualityMode);
        EXPECT_EQ(content.IsHidden(), c.hidden) << c.flags << " " << c.soloHidden;
        EXPECT_EQ(content.IsSkipped(), c.skipped) << c.flags << " mode " << c.qualityMode;
    }
    // The context outlives this test, so mode 0 is put back for the tests that follow.
    CinemaContextGet()->SetQualityMode(0);
}

TEST(CinContent, EffectiveOpacityMultipliesOpacityTrackAndFade) {
    CRecordHeap heap;
    CinTestGroup desc;
    desc.tracks = {{TRACK_OPACITY, {{0.0f, 50.0f, 0.0f, 0.0f}}, {}, {}}};
    CContent content(nullptr, CinTestBuildGroup(heap, desc));
    content.Initialize(false, 0);
    // The track holds a percentage: 50 / 100, times an opacity fade of 1, times 1 for the absent
    // sequence.
    EXPECT_FLOAT_EQ(content.GetEffectiveOpacity(), 0.5f);
    // A fade of zero seconds lands at once, with no Advance needed. The result halves again: 0.5 *
    // 0.5 = 0.25.
    content.FadeOpacityTo(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(content.GetEffectiveOpacity(), 0.25f);
}

TEST(CinFade, MovesLinearlyAndLandsOnTheTarget) {
    // A new fade rests at 1 and counts as complete, so it leaves whatever it multiplies unchanged.
    CCinFade fade;
    EXPECT_FLOAT_EQ(fade.Value(), 1.0f);
    EXPECT_TRUE(fade.IsComplete());
    fade.Start(0.0f, 2.0f);
    EXPECT_FALSE(fade.IsComplete());
    // Half a second of a two-second fade from 1 to 0 covers a quarter of the way: 1 - 0.5 / 2 =
    // 0.75.
    fade.Advance(0.5f);
    EXPECT_FLOAT_EQ(fade.Value(), 0.75f);
    fade.Advance(-3.0f);  // no step backwards
    EXPECT_FLOAT_EQ(fade.Value(), 0.75f);
    // The step is longer than the 1.5 seconds left; the value must stop at the target and not run
    // below 0.
    fade.Advance(5.0f);
    EXPECT_FLOAT_EQ(fade.Value(), 0.0f);
    EXPECT_TRUE(fade.IsComplete());
    fade.Start(0.6f, 0.0f);
    EXPECT_FLOAT_EQ(fade.Value(), 0.6f);
}

TEST(CinContentCreate, EachOwnTypeGetsItsClassAndAnUnknownTypeAssertsAndGivesNone) {
    // Pairs a type with a check of the object's dynamic class, because the factory returns just a
    // base pointer.
    const struct {
        uint8_t type;
        bool (*is)(CContent*);
    } cases[] = {
        {CONTENT_AMBIENT_LIGHT, [](CContent* c) { return dynamic_cast<CAmbientLight*>(c) != nullptr; }},
        {CONTENT_CAMERA, [](CContent* c) { return dynamic_cast<CCamera*>(c) != nullptr; }},
        {CONTENT_CAMERA_SELECTOR, [](CContent* c) { return dynamic_cast<CCameraSelector*>(c) != nullptr; }},
        {CONTENT_CAMERA_TARGET, [](CContent* c) { return dynamic_cast<CCameraTarget*>(c) != nullptr; }},
        {CONTENT_DIRECTIONAL_LIGHT, [](CContent* c) { return dynamic_cast<CDirectionalLight*>(c) != nullptr; }},
        {CONTENT_UI_MARKER, [](CContent* c) { return dynamic_cast<CUIMarker*>(c) != nullptr; }},
    };
    for (const auto& c : cases) {
        CRecordHeap heap;
        CinTestGroup desc;
        desc.type = c.type;
        // The unique_ptr takes over the object and deletes it through the base class. It is
        // declared after the heap, so the content goes before the group it points to.
        std::unique_ptr<CContent> content(CinContentCreate(nullptr, CinTestBuildGroup(heap, desc)));
        ASSERT_NE(content, nullptr) << int(c.type);
        EXPECT_TRUE(c.is(content.get())) << int(c.type);
        EXPECT_EQ(content->Unused7(), CIN_CONTENT_SLOT7_VALUE);
    }
    CRecordHeap heap;
    CinTestGroup unknown;
    // CONTENT_TYPES has no case of its own in the factory, so it stands in for an unknown type.
    unknown.type = CONTENT_TYPES;
    // Must exist before the create call below, whose assertion it is there to record.
    CAssertCatcher asserts;
    EXPECT_EQ(CinContentCreate(nullptr, CinTestBuildGroup(heap, unknown)), nullptr);
    EXPECT_TRUE(asserts.Saw("Unknown cinema content group!"));
}

TEST(CinLight, LightsKeepColourIntensityAndAngles) {
    CRecordHeap heap;
    CinTestGroup desc;
    // Green has no track on purpose, so its default of 255 shows beside the keyed red and blue.
    desc.tracks = {{TRACK_COLOR_RED, {{0.0f, 200.0f, 0.0f, 0.0f}}, {}, {}},
                   {TRACK_COLOR_BLUE, {{0.0f, 10.0f, 0.0f, 0.0f}}, {}, {}},
                   {TRACK_LIGHT_INTENSITY, {{0.0f, 80.0f, 0.0f, 0.0f}}, {}, {}},
                   {TRACK_PITCH, {{0.0f, 30.0f, 0.0f, 0.0f}}, {}, {}},
                   {TRACK_YAW, {{0.0f, 45.0f, 0.0f, 0.0f}}, {}, {}}};
    const TrackGroupDataV33* group = CinTestBuildGroup(heap, desc);

    CDirectionalLight directional(nullptr, group);
    // Read before Initialize: the light must already have usable values of its own, not those of
    // the tracks.
    EXPECT_FLOAT_EQ(directional.GetIntensity(), CIN_DIRECTIONAL_DEFAULT_INTENSITY);
    EXPECT_EQ(directional.GetColor().red, 255);  // white before the first update
    directional.Initialize(false, 0);
    directional.Advance(0.0f, 0.1f);
    EXPECT_EQ(directional.GetColor().red, 200);
    EXPECT_EQ(directional.GetColor().green, 255);  // no track: the default
    EXPECT_EQ(directional.GetColor().blue, 10);
    EXPECT_FLOAT_EQ(directional.GetIntensity(), 80.0f);
    // Pitch changes sign on its way to elevation: 30 degrees becomes about -0.5236 radians. Yaw
    // keeps its sign: 45 degrees becomes about 0.7854.
    EXPECT_NEAR(directional.GetElevation(), -30.0f * 3.1415927f / 180.0f, 1e-6f);
    EXPECT_NEAR(directional.GetAzimuth(), 45.0f * 3.1415927f / 180.0f, 1e-6f);

    // Built on the same group as the directional light; contents read the group as const, so one
    // can serve both.
    CAmbientLight ambient(nullptr, group);
    ambient.Initialize(false, 0);
    ambient.Advance(0.0f, 0.1f);
    EXPECT_EQ(ambient.GetColor().red, 200);
    EXPECT_FLOAT_EQ(ambient.GetIntensity(), 80.0f);
    // The intensity track at 80 does not reach the second intensity, which stays at 100.
    EXPECT_FLOAT_EQ(ambient.GetSecondIntensity(), 100.0f);
}

// The blink on the sequence clock: nothing before it starts, black for
// 150 ms, white for the next 150 ms, then over until started again; a
// clock that steps back before the start reads as the start.
TEST(CinContent, TheHighlightBlinksBlackThenWhiteForAHundredAndFiftyMillisecondsEach) {
    // The clock is replaced for the whole process; the old one is kept to be put back at the end.
    const FCinClock old = CinSequenceSetClock(CinTestClock);
    CRecordHeap heap;
    CRecordingContent content(nullptr, CinTestBuildGroup(heap, CinTestGroup{}));
    content.Initialize(false, 0);
    // A start well above zero, so that the step to 5 ms before it does not wrap below zero.
    g_cinTestNow = 40 * CIN_TEST_SECOND;
    EXPECT_EQ(content.GetHighlight(), CIN_HIGHLIGHT_NONE) << "never started";
    // One millisecond in the units of the test clock.
    const uint64_t ms = CIN_TEST_SECOND / 1000;
    const uint64_t start = g_cinTestNow;
    content.StartHighlight();
    // The order matters. The step at 300 ms ends the blink for good, so the last one, back at 100
    // ms, must read NONE although that time lies in the black phase. The steps at 149 and 150 and
    // at 299 and 300 sit on either side of each change.
    const struct {
        uint64_t at;
        ECinHighlight want;
    } steps[] = {{start - 5 * ms, CIN_HIGHLIGHT_BLACK}, {start, CIN_HIGHLIGHT_BLACK},
                 {start + 149 * ms, CIN_HIGHLIGHT_BLACK}, {start + 150 * ms, CIN_HIGHLIGHT_WHITE},
                 {start + 299 * ms, CIN_HIGHLIGHT_WHITE}, {start + 300 * ms, CIN_HIGHLIGHT_NONE},
                 {start + 100 * ms, CIN_HIGHLIGHT_NONE}};
    for (const auto& step : steps) {
        g_cinTestNow = step.at;
        // The difference is unsigned and wraps for the first step; the signed cast turns it back
        // into -5 ms for the message.
        EXPECT_EQ(content.GetHighlight(), step.want) << int64_t(step.at - start) / int64_t(ms) << " ms";
    }
    // The clock still stands 100 ms after the first start. A new start counts from there, so the
    // blink is black again.
    content.StartHighlight();
    EXPECT_EQ(content.GetHighlight(), CIN_HIGHLIGHT_BLACK) << "started again";
    CinSequenceSetClock(old);
}

}  // namespace
