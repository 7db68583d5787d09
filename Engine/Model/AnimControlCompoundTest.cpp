/*
 * Checks how a compound control lays a start, a loop and an end animation on one timeline, and
 * what the time queries, FinishLoop and Stop make of that schedule. The fixture turns records of 1
 * s, 2 s and 1 s into a control through Make, which reads the shared m_request, so a test fills in
 * the request before it calls Make. The tests then compare the completion clocks and effective
 * weights of the Granny controls behind the parts, moving the control with SetTime where the
 * moment matters. The last two cover EaseIn, which reports an error, and a control built without
 * parts.
 */
#include "Engine/Model/AnimControls.h"

#include "Engine/Model/AnimControlsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <memory>

namespace {

using Compound = NModel::CAnimationCompoundControl;

// Start 1 s, loop 2 s, end 1 s; a part whose slot is false is left out.
class AnimControlCompoundTest : public AnimControlsTestBase {
protected:
    // Builds from m_request as it stands at the call; later changes to the request are meant for
    // the next control. A part is left out by passing a null record in its slot, while the array
    // keeps its three entries in the order start, loop, end.
    std::unique_ptr<Compound> Make(bool withStart = true, bool withLoop = true, bool withEnd = true) {
        const std::vector<const ModelAnimationData*> records = Records({1.0f, 2.0f, 1.0f}, 3.0f);
        const ModelAnimationData* parts[3] = {withStart ? records[0] : nullptr,
                                              withLoop ? records[1] : nullptr,
                                              withEnd ? records[2] : nullptr};
        NModel::CModelFile* files[3] = {};
        const int32_t groups[3] = {};
        return std::make_unique<Compound>(nullptr, 5, m_request, 0.0f, parts, files, groups, m_model,
                                          m_instance.get(), nullptr, m_skeletonData, 1);
    }

    // A held compound that loops for ever, 0.5 s into its loop.
    std::unique_ptr<Compound> MakeHeldInLoop() {
        // The request has to be changed before Make. With the start over at 1 s, a time of 1.5 is
        // 0.5 s into the first pass of the loop, which would end at 3.
        m_request.playTime = -1.0f;
        m_request.flags = MODEL_ANIM_FLAG_HOLD;
        auto control = Make();
        control->SetTime(1.5f);
        return control;
    }
};

// The completion clock of a part: -2 for an absent part, -1 for one that
// loops for ever.
float AnimCompoundTestCompletion(const Compound& control, Compound::Part part) {
    const Granny::Control* kit = control.GetPart(part);
    if (!kit)
        return -2.0f;
    // A loop count of 0 means endless, so the completion clock is not asked for and -1 stands in.
    // The two negative values let one table column describe absent, endless and finite parts.
    return Granny::GetControlLoopCount(kit) == 0 ? -1.0f : Granny::GetControlCompletionClock(kit);
}

// One request and the schedule expected from it, all in seconds on the control's clock, which
// starts at 0.
struct AnimCompoundScheduleCase {
    const char* name;
    float playTime;
    float startOffset;
    uint32_t flags;
    float start, loop, end;  // completion clocks, -2 absent
    bool pendingEnd;
    float completion;        // GetCompletionTime, -1 none
};

TEST_F(AnimControlCompoundTest, PlayTimeLaysThePartsOnTheTimeline) {
    // The end part is placed so that it finishes at the play time, and the loop fills what is
    // left. For 5 s the start ends at 1, the end needs 4 to 5, so the loop completes at 4. For 1.5
    // s nothing is left between start and end, so the loop is absent. Without a play time limit
    // the end cannot be placed and waits as the pending end.
    const AnimCompoundScheduleCase cases[] = {
        {"for ever", -1.0f, 0.0f, 0, 1.0f, -1.0f, -2.0f, true, -1.0f},
        {"0 looped", 0.0f, 0.0f, MODEL_ANIM_FLAG_LOOP_COMPOUND, 1.0f, -1.0f, -2.0f, true, -1.0f},
        {"5 s", 5.0f, 0.0f, 0, 1.0f, 4.0f, 5.0f, false, 5.0f},
        {"one pass", 0.0f, 0.0f, 0, 1.0f, 3.0f, 4.0f, false, 4.0f},
        {"inside start", 0.5f, 0.0f, 0, 0.5f, -2.0f, -2.0f, false, 0.5f},
        // A play time of the whole start ends with the start.
        {"the whole start", 1.0f, 0.0f, 0, 1.0f, -2.0f, -2.0f, false, 1.0f},
        {"inside end", 1.5f, 0.0f, 0, 1.0f, -2.0f, 1.5f, false, 1.5f},
        {"start skipped", 5.0f, 1.5f, 0, -2.0f, 4.0f, 5.0f, false, 5.0f},
        // One pass of the loop from 0.5 lasts 1.5 s; the end follows at once.
        {"skipped, one pass", 0.0f, 1.5f, 0, -2.0f, 1.5f, 2.5f, false, 2.5f},
    };
    for (const AnimCompoundScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's request outlives each case, so all three fields are written every time and
        // nothing carries over from the row before.
        m_request.playTime = c.playTime;
        m_request.startOffset = c.startOffset;
        m_request.flags = c.flags;
        auto control = Make();
        EXPECT_NEAR(AnimCompoundTestCompletion(*control, Compound::PART_START), c.start, 1e-5f);
        EXPECT_NEAR(AnimCompoundTestCompletion(*control, Compound::PART_LOOP), c.loop, 1e-5f);
        EXPECT_NEAR(AnimCompoundTestCompletion(*control, Compound::PART_END), c.end, 1e-5f);
        const Granny::Control* pending = control->GetPart(Compound::PART_PENDING_END);
        // A pending end exists exactly when the loop is endless. It must be inactive, or it would
        // play along with the loop before FinishLoop gives it a place.
        ASSERT_EQ(pending != nullptr, c.pendingEnd);
        if (pending) {
            EXPECT_FALSE(Granny::ControlIsActive(pending));
        }
        EXPECT_NEAR(control->GetCompletionTime(), c.completion, 1e-5f);
        EXPECT_STREQ(control->GetTypeName(), "Compound");
    }
}

TEST_F(AnimControlCompoundTest, TheEndPartFollowsTheLoopWithoutAGap) {
    m_request.playTime = 5.0f;
    auto control = Make();
    struct Sample {
        float time;
        Compound::Part playing;
    };
    // With 5 s of play time the start covers 0 to 1, the loop 1 to 4 and the end 4 to 5; each
    // sample lies inside one of these spans. Exactly the part named by the sample may have weight.
    for (const Sample s : {Sample{0.5f, Compound::PART_START}, Sample{2.5f, Compound::PART_LOOP},
                           Sample{4.5f, Compound::PART_END}}) {
        SCOPED_TRACE(s.time);
        control->SetTime(s.time);
        for (const Compound::Part part : {Compound::PART_START, Compound::PART_LOOP, Compound::PART_END})
            EXPECT_EQ(Granny::GetControlEffectiveWeight(control->GetPart(part)) > 0.0f, part == s.playing);
        EXPECT_GT(control->GetEffectiveWeight(), 0.0f);
    }
    // The completion time itself already counts as complete: at 5.0, not just after it, the weight
    // is 0.
    control->SetTime(5.0f);
    EXPECT_TRUE(control->IsComplete());
    EXPECT_EQ(control->GetEffectiveWeight(), 0.0f);
}

struct AnimCompoundClockCase {
    float time;
    float localTime;
    float durationLeft;
};

TEST_F(AnimControlCompoundTest, LocalTimeAndDurationLeftWalkThePlayingPart) {
    m_request.playTime = 5.0f;
    auto control = Make();
    // Local duration counts a single pass of each part, 1 + 2 + 1 = 4, although the play time of 5
    // s makes the loop run for 3 s.
    EXPECT_FLOAT_EQ(control->GetLocalDuration(), 4.0f);
    // Parts behind count one pass each: at 4.5 the start (1) and the loop (2).
    const AnimCompoundClockCase cases[] = {{2.5f, 2.5f, 2.5f}, {4.5f, 3.5f, 0.5f}};
    // At 2.5 the start gives 1 and the loop 1.5, so local time equals the clock. At 4.5 it is 1 +
    // 2 + 0.5 = 3.5, since the loop's extra second is not counted, while the duration left is
    // still measured on the clock: 5 - 4.5 = 0.5.
    for (const AnimCompoundClockCase& c : cases) {
        SCOPED_TRACE(c.time);
        control->SetTime(c.time);
        EXPECT_NEAR(control->GetLocalTime(true), c.localTime, 1e-5f);
        EXPECT_NEAR(control->GetDurationLeft(), c.durationLeft, 1e-5f);
    }
    // An endless control has no finite duration, so both queries answer -1.
    m_request.playTime = -1.0f;
    auto endless = Make();
    EXPECT_EQ(endless->GetDuration(), -1.0f);
    EXPECT_EQ(endless->GetDurationLeft(), -1.0f);
}

// What FinishLoop called at 1.5 should lead to, depending on whether the current pass may run out.
struct AnimCompoundFinishCase {
    bool atLoopEnd;
    float loopCompletion;
    float endStart;  // the end part's local clock is 0 here
    float endCompletion;
};

TEST_F(AnimControlCompoundTest, FinishLoopSchedulesThePendingEnd) {
    const AnimCompoundFinishCase cases[] = {
        {true, 3.0f, 3.0f, 4.0f},  // 0.5 s into the loop: 1.5 s until its end
        {false, 1.5f, 1.5f, 2.5f},
    };
    for (const AnimCompoundFinishCase& c : cases) {
        SCOPED_TRACE(c.atLoopEnd);
        auto control = MakeHeldInLoop();
        // Waiting for the loop's end puts the switch at 3, because the pass began at 1 and lasts 2
        // s; otherwise the switch is at once, at 1.5. The 1 s end part follows, which gives
        // completion at 4 or 2.5.
        control->FinishLoop(0.0f, c.atLoopEnd);
        // The control moves from the pending slot to the end slot, so the first has to be empty
        // and the second active.
        EXPECT_EQ(control->GetPart(Compound::PART_PENDING_END), nullptr);
        const Granny::Control* end = control->GetPart(Compound::PART_END);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(Granny::ControlIsActive(end));
        EXPECT_NEAR(Granny::GetControlCompletionClock(control->GetPart(Compound::PART_LOOP)),
                    c.loopCompletion, 1e-5f);
        EXPECT_FLOAT_EQ(control->GetCompletionTime(), c.endCompletion);
        // Finishing replaces holding: the hold flag has to go while the finishing flag is set.
        EXPECT_EQ(control->GetStateFlags() & (NModel::ANIM_STATE_HOLD | NModel::ANIM_STATE_FINISHING),
                  NModel::ANIM_STATE_FINISHING);
        // Only a delayed end has a moment before it that can be probed; in the other case it
        // starts at the current time.
        if (c.atLoopEnd) {
            control->SetTime(c.endStart - 0.01f);
            EXPECT_EQ(Granny::GetControlEffectiveWeight(end), 0.0f);
        }
        control->SetTime(c.endStart + 0.25f);
        EXPECT_GT(Granny::GetControlEffectiveWeight(end), 0.0f);
        EXPECT_NEAR(Granny::GetControlClampedLocalClock(end), 0.25f, 1e-5f);
        EXPECT_FALSE(control->IsComplete());
        control->SetTime(c.endCompletion);
        EXPECT_TRUE(control->IsComplete());
        // A second call leaves the scheduled end alone.
        control->FinishLoop(0.0f, c.atLoopEnd);
        EXPECT_FLOAT_EQ(control->GetCompletionTime(), c.endCompletion);
    }
}

// Expected result of stopping at 1.5 with an ease-out of 0.5 s, for a running and for a paused
// control.
struct AnimCompoundStopCase {
    uint32_t paused;
    float completion;  // of every part, Stop(0.5) at 1.5
    uint32_t hold;
};

TEST_F(AnimControlCompoundTest, StopCompletesEveryPart) {
    const AnimCompoundStopCase cases[] = {{0, 2.0f, 0}, {1, 1.5f, NModel::ANIM_STATE_HOLD}};
    for (const AnimCompoundStopCase& c : cases) {
        SCOPED_TRACE(c.paused);
        auto control = MakeHeldInLoop();
        control->SetPaused(c.paused);
        // A running control completes after the ease-out, at 1.5 + 0.5 = 2, and loses its hold
        // flag. A paused one completes at its current clock, 1.5, and keeps the flag.
        control->Stop(0.5f);
        for (const Compound::Part part : {Compound::PART_LOOP, Compound::PART_PENDING_END})
            EXPECT_FLOAT_EQ(Granny::GetControlCompletionClock(control->GetPart(part)), c.completion);
        EXPECT_TRUE(control->IsCompletionSet());
        EXPECT_EQ(control->GetStateFlags() & NModel::ANIM_STATE_HOLD, c.hold);
    }
}

TEST_F(AnimControlCompoundTest, EaseInOnlyLogs) {
    auto control = Make();
    CLogCatcher log;
    // The returned 0 goes with the error: no ease-in is scheduled, so there is no end time to
    // report.
    EXPECT_EQ(control->EaseIn(0.5f, false), 0.0f);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"EaseIn not implemented yet for Compound Controls"));
}

TEST_F(AnimControlCompoundTest, ADefinitionWithoutPartsAssertsAndAnswersNothing) {
    // The catcher has to exist before Make, because the first expected assertion is raised during
    // construction.
    CAssertCatcher asserts;
    auto control = Make(false, false, false);
    EXPECT_TRUE(asserts.Saw("loop && (start || end)"));
    EXPECT_EQ(control->GetWeight(), 0.0f);
    EXPECT_FALSE(control->GetActive());
    EXPECT_TRUE(asserts.Saw("Compound Control invalid in GetWeight"));
    EXPECT_TRUE(asserts.Saw("Compound Control invalid in GetActive"));
    // Without parts the control never counts as complete and has no completion time, hence false
    // together with -1.
    EXPECT_FALSE(control->IsComplete());
    EXPECT_EQ(control->GetCompletionTime(), -1.0f);
    EXPECT_EQ(control->GetMoveSpeed(), 0.0f);
    EXPECT_EQ(control->GetBoundAnimationData(), nullptr);
}

}  // namespace
