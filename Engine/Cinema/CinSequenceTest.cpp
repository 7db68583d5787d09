/*
 * Drives a sequence without a scene on a clock the tests set by hand, and checks its time, fade,
 * contents and draw ranges. The fixture installs the clock, Make builds heap records and
 * initializes the sequence from them, and Step moves the clock and advances once, so each Step
 * stands for one frame. The draw test needs none of this: it passes lists of content types
 * straight to the range function.
 */
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {


// A sequence over heap records with the test clock, listed as the scene
// lists its active sequences.
class CinSequenceTest : public testing::Test {
protected:
    void SetUp() override {
        // Starts at 1000 s so that a test can step back without going below zero.
        g_cinTestNow = 1000 * CIN_TEST_SECOND;
        m_oldClock = CinSequenceSetClock(CinTestClock);
    }
    // The clock is shared by the whole process, so later tests would otherwise run on this one.
    void TearDown() override { CinSequenceSetClock(m_oldClock); }

    // For one call per test, as Initialize appends to the contents of the single m_sequence. It is
    // marked as listed by hand because IsPlaying is false for an unlisted sequence.
    CSequence& Make(const CinTestSequence& desc) {
        CinTestScene scene;
        scene.sequences = {desc};
        const SceneDataV33* root = CinTestBuildScene(m_heap, scene);
        m_sequence.Initialize(nullptr, &root->sequence.Data()[0]);
        m_sequence.SetListed(true);
        return m_sequence;
    }
    // Moves the clock on and advances.
    void Step(double seconds) {
        // Goes through signed values, since converting a negative double straight to uint64_t is
        // undefined.
        g_cinTestNow = uint64_t(int64_t(g_cinTestNow) + int64_t(seconds * double(CIN_TEST_SECOND)));
        m_sequence.Advance();
    }

    FCinClock m_oldClock = nullptr;
    // Stands before m_sequence, so the records outlive the sequence that points at them.
    CRecordHeap m_heap;
    CSequence m_sequence;
};

CinTestSequence CinTestPlainSequence() {
    CinTestSequence desc;
    desc.name = 0x77;
    desc.length = 10.0f;
    desc.groups = {{0x1, CONTENT_UI_MARKER, 0, {}, {}}};
    return desc;
}

TEST_F(CinSequenceTest, TheClockFollowsTheSystemTimeCappedAtAQuarterSecond) {
    CSequence& sequence = Make(CinTestPlainSequence());
    sequence.Play(0.0f);
    EXPECT_TRUE(sequence.IsPlaying());
    Step(0.1);
    EXPECT_NEAR(sequence.GetTime(), 0.1f, 1e-6f);
    Step(2.0);  // a frame that took two seconds
    // 0.1 plus the cap of 0.25, not 2.1.
    EXPECT_NEAR(sequence.GetTime(), 0.35f, 1e-6f);
    EXPECT_NEAR(sequence.GetLastDelta(), 0.25f, 1e-6f);
}

TEST_F(CinSequenceTest, AClockThatStepsBackGivesNoStep) {
    CSequence& sequence = Make(CinTestPlainSequence());
    sequence.Play(2.0f);
    Step(-3.0);
    EXPECT_FLOAT_EQ(sequence.GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(sequence.GetLastDelta(), 0.0f);
    Step(0.5);  // on from the new stamp
    // The stamp went back to 997 s, so 997.5 s gives 0.5 s, capped to 0.25. With the stamp left at
    // 1000 s there would be no step.
    EXPECT_NEAR(sequence.GetTime(), 2.25f, 1e-6f);
}

TEST_F(CinSequenceTest, PlayZeroContinuesAPausedSequenceAndPlayAtATimeJumps) {
    CSequence& sequence = Make(CinTestPlainSequence());
    sequence.Play(0.0f);
    Step(0.2);
    sequence.Pause();
    EXPECT_TRUE(sequence.IsPaused());
    EXPECT_FALSE(sequence.IsPlaying());
    Step(0.2);  // paused: no time passes
    EXPECT_NEAR(sequence.GetTime(), 0.2f, 1e-6f);
    // The paused step renewed the stamp but had a speed of 0; now 0.1 is added to the kept 0.2.
    sequence.Play(0.0f);
    Step(0.1);
    EXPECT_NEAR(sequence.GetTime(), 0.3f, 1e-6f);
    sequence.Play(5.0f);
    EXPECT_FLOAT_EQ(sequence.GetTime(), 5.0f);
}

TEST_F(CinSequenceTest, SeekLeavesTheClockRunningAndStopReturnsToZero) {
    CSequence& sequence = Make(CinTestPlainSequence());
    sequence.Seek(3.0f);
    // Play was not called: Seek alone sets the clock speed.
    EXPECT_TRUE(sequence.IsPlaying());
    Step(0.1);
    EXPECT_NEAR(sequence.GetTime(), 3.1f, 1e-5f);
    sequence.Stop();
    EXPECT_TRUE(sequence.IsStopped());
    EXPECT_FLOAT_EQ(sequence.GetTime(), 0.0f);
    sequence.Seek(20.0f);
    // Seek does not clamp, so the time is 20 against a length of 10.
    EXPECT_TRUE(sequence.IsAtEnd());
}

TEST_F(CinSequenceTest, AFadeWithTheStopFlagStopsInTheFrameItCompletes) {
    CSequence& sequence = Make(CinTestPlainSequence());
    sequence.Play(1.0f);
    sequence.FadeTo(0.0f, 0.4f, true);
    Step(0.2);
    EXPECT_TRUE(sequence.IsPlaying());
    // Half of the 0.4 s has passed, so the fade is halfway from 1 to 0; the next step completes it
    // and stops within the same Advance.
    EXPECT_NEAR(sequence.GetFade(), 0.5f, 1e-6f);
    Step(0.2);
    EXPECT_TRUE(sequence.IsStopped());
    EXPECT_FLOAT_EQ(sequence.GetFade(), 0.0f);

    // Without the flag the fade only fades; with a duration of 0 the stop
    // comes with the next advance.
    sequence.Play(1.0f);
    sequence.FadeTo(1.0f, 0.0f, false);
    Step(0.1);
    EXPECT_TRUE(sequence.IsPlaying());
    sequence.FadeTo(0.3f, 0.0f, true);
    // FadeTo only sets the flag; the stop waits for Advance.
    EXPECT_TRUE(sequence.IsPlaying());
    Step(0.1);
    EXPECT_TRUE(sequence.IsStopped());
}

TEST_F(CinSequenceTest, ContentsFollowTheGroupsAndSoloHidesTheOthers) {
    CinTestSequence desc;
    desc.groups = {{0x10, CONTENT_CAMERA, 0, {}, {}},
                   {0x11, CONTENT_AMBIENT_LIGHT, GROUP_FLAG_SOLO, {}, {}},
                   {0x12, CONTENT_UI_MARKER, 0, {}, {}}};
    CSequence& sequence = Make(desc);
    ASSERT_EQ(sequence.GetContentCount(), 3u);
    EXPECT_TRUE(sequence.IsSolo());
    EXPECT_EQ(sequence.FindContent(0x11), sequence.GetContent(1));
    EXPECT_EQ(sequence.FindContent(0x99), nullptr);
    // Contents 0 and 2 lack the solo flag that group 1 carries, on either side of it in the order.
    EXPECT_TRUE(sequence.GetContent(0)->IsHidden());
    EXPECT_FALSE(sequence.GetContent(1)->IsHidden());
    EXPECT_TRUE(sequence.GetContent(2)->IsHidden());
    EXPECT_TRUE(sequence.IsReady());
}

TEST_F(CinSequenceTest, AGroupOfAnUnknownTypeIsSkipped) {
    CinTestSequence desc;
    desc.groups = {{0x10, CONTENT_TYPES, 0, {}, {}}, {0x11, CONTENT_UI_MARKER, 0, {}, {}}};
    // Has to exist before Make, as the assertion comes while the sequence is initialized.
    CAssertCatcher asserts;
    CSequence& sequence = Make(desc);
    EXPECT_TRUE(asserts.Saw("Unknown cinema content group!"));
    ASSERT_EQ(sequence.GetContentCount(), 1u);
    // The skipped group leaves no gap: the second group's content has index 0.
    EXPECT_EQ(sequence.GetContent(0)->GetName(), 0x11u);
}

TEST_F(CinSequenceTest, ATrackGroupIndexPastTheContentsAssertsAndIsIgnored) {
    CSequence& sequence = Make(CinTestPlainSequence());
    EXPECT_EQ(sequence.GetContentModel(0), nullptr);  // answered by the marker's base
    CAssertCatcher asserts;
    EXPECT_EQ(sequence.GetContentModelControl(1), nullptr);
    EXPECT_EQ(sequence.GetContentMaterialConstant(5, 0), 0u);
    EXPECT_EQ(sequence.GetContentModel(1), nullptr);
    EXPECT_EQ(sequence.QueryContentModel(UINT32_MAX, 2), 0u);
    // Each of the four calls asserts once and still returns its empty answer.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Saw("trackGroupIndex < m_contentArray.Count()"));
}

// Types in group order: 8 stands for any drawn content.
TEST(CinSequenceDraw, PassesDrawTheLayersBetweenScreenEffectsAndUIMarkers) {
    constexpr uint8_t C = CONTENT_IMAGE, E = CONTENT_SCREEN_EFFECTS, U = CONTENT_UI_MARKER;
    const struct {
        std::vector<uint8_t> types;
        uint32_t pass;
        bool draws;
        size_t from, downTo;
    } cases[] = {
        // Without screen effects pass 0 draws nothing.
        {{C, C, C}, CIN_PASS_WORLD, false, 0, 0},
        {{C, E, C, C}, CIN_PASS_WORLD, true, 3, 1},
        {{C, E, C, E, C}, CIN_PASS_WORLD, true, 4, 3},
        // Pass 1 from the last screen-effects group (or the last content)
        // down to the last UI marker at or below it (or the first content).
        {{C, C, C}, CIN_PASS_SCREEN, true, 2, 0},
        {{C, U, C, C}, CIN_PASS_SCREEN, true, 3, 1},
        {{C, U, C, E, C}, CIN_PASS_SCREEN, true, 3, 1},
        {{U, C, U, C}, CIN_PASS_SCREEN, true, 3, 2},
        {{C, E, U, C}, CIN_PASS_SCREEN, true, 1, 0},
        // Later passes from the last UI marker to the first content.
        {{C, C}, CIN_PASS_INTERFACE, false, 0, 0},
        {{C, U, C, U, C}, CIN_PASS_INTERFACE, true, 3, 0},
        {{C, U, C}, 7, true, 1, 0},
        {{}, CIN_PASS_SCREEN, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Values that no case expects, so a range left unwritten shows up as a mismatch.
        CinDrawRange range{99, 99};
        const bool draws = CinSequenceDrawRange(c.types.data(), c.types.size(), c.pass, &range);
        EXPECT_EQ(draws, c.draws) << testing::PrintToString(c.types) << " pass " << c.pass;
        // With false the range has no meaning: the world pass over three images writes 2 and 3,
        // where from lies below downTo.
        if (draws && c.draws) {
            EXPECT_EQ(range.from, c.from) << testing::PrintToString(c.types) << " pass " << c.pass;
            EXPECT_EQ(range.downTo, c.downTo) << testing::PrintToString(c.types) << " pass " << c.pass;
        }
    }
}

}  // namespace
