/*
 * Checks one animation control built over a single kit control: where it starts, how its clock
 * follows the rate, and when it fades out and completes. A test fills the fixture's m_request and
 * then calls Make, which hands the request to the constructor, so the fields must be set first.
 * The tests then drive the control with SetTime and read back clock, ease level, flags and
 * completion time.
 */
#include "Engine/Model/AnimControls.h"

#include "Engine/Model/AnimControlsTestUtil.h"

#include <cmath>
#include <memory>

namespace {

class AnimControlPlainTest : public AnimControlsTestBase {
protected:
    // Builds a control over one animation of the given length. The 2.5 given to Records is the
    // move speed that the tests expect back, and m_record is kept so that the bound animation can
    // be compared by address.
    std::unique_ptr<NModel::CAnimationControl> Make(float duration, float startTime = 0.0f) {
        m_record = Records({duration}, 2.5f)[0];
        return std::make_unique<NModel::CAnimationControl>(
            nullptr, 9, m_request, startTime, m_record, nullptr, 0, m_model, m_instance.get(),
            nullptr, m_skeletonData, 4);
    }

    const ModelAnimationData* m_record = nullptr;
};

struct AnimPlainPlayCase {
    float playTime;
    float startOffset;
    // GetCompletionTime itself returns -1 when no completion is set, so the value serves both as
    // the marker and as the expected result.
    float completion;   // -1: none
    float localAtStart;
    // Counts whole loops: a play time of 2.5 s on a 1 s animation completes at 2.5 but reports 3.
    float duration;     // GetDuration
};

TEST_F(AnimControlPlainTest, PlayTimeAndOffsetPlaceTheKitControl) {
    const float inf = INFINITY;
    const AnimPlainPlayCase cases[] = {
        {0.0f, 5.0f, 0.0001f, 0.9999f, 1.0f},  // offset past the end plays the last 0.0001 s
        {0.0f, 0.25f, 0.75f, 0.25f, 1.0f},
        {-1.0f, 0.0f, -1.0f, 0.0f, inf},
        {2.5f, 0.0f, 2.5f, 0.0f, 3.0f},
    };
    for (const AnimPlainPlayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playTime << " from " << c.startOffset);
        // A play time of 0 plays the animation once, so an offset of 0.25 leaves 0.75 s to
        // completion; a negative one loops without end.
        m_request.playTime = c.playTime;
        m_request.startOffset = c.startOffset;
        auto control = Make(1.0f);
        EXPECT_EQ(control->IsCompletionSet(), c.completion >= 0.0f);
        EXPECT_NEAR(control->GetCompletionTime(), c.completion, 1e-5f);
        EXPECT_NEAR(control->GetLocalTime(false), c.localAtStart, 1e-5f);
        EXPECT_EQ(control->GetDuration(), c.duration);
        EXPECT_FALSE(control->IsComplete());
        EXPECT_STREQ(control->GetTypeName(), "Standard");
        EXPECT_EQ(control->GetMoveSpeed(), 2.5f);
        EXPECT_EQ(control->GetBoundAnimationData(), m_record);
        EXPECT_EQ(NModel::CAnimationControlBase::FromKitControl(control->GetKitControl()), control.get());
    }
}

struct AnimPlainClockCase {
    float rate;
    // The rate applies from time 1 on: at rate 2 the clock reads 1 + (3 - 1) * 2 = 5, at rate 0 it
    // stays at 1.
    float clockAt3;  // after SetTime(1), SetRate(rate), SetTime(3)
};

TEST_F(AnimControlPlainTest, ClocksFollowTheRateFromItsChange) {
    const AnimPlainClockCase cases[] = {{1.0f, 3.0f}, {2.0f, 5.0f}, {0.5f, 2.0f}, {0.0f, 1.0f}};
    for (const AnimPlainClockCase& c : cases) {
        SCOPED_TRACE(c.rate);
        m_request.playTime = -1.0f;
        auto control = Make(1.0f);
        control->SetTime(1.0f);
        control->SetRate(c.rate);
        control->SetTime(3.0f);
        EXPECT_FLOAT_EQ(control->GetClock(), c.clockAt3);
        EXPECT_FLOAT_EQ(Granny::GetControlClock(control->GetKitControl()), c.clockAt3);
        // Eases are given in model seconds and run on the clock.
        EXPECT_FLOAT_EQ(control->EaseIn(0.5f, false), c.clockAt3 + 0.5f * c.rate);
        EXPECT_FLOAT_EQ(control->GetEaseInDuration(), 0.5f);
    }
}

struct AnimPlainStopCase {
    float rate;
    uint32_t paused;
    // The ease-out of 0.5 model seconds is scaled by the rate: at rate 2 completion is 1 + 0.5 * 2
    // = 2. A clock that stands, by rate 0 or by pause, completes at its present value, as it would
    // never reach a later one.
    float completion;  // after SetTime(1) and Stop(0.5)
};

TEST_F(AnimControlPlainTest, StopCompletesAfterTheEaseOutUnlessTheClockStands) {
    const AnimPlainStopCase cases[] = {
        {1.0f, 0, 1.5f}, {2.0f, 0, 1.0f + 1.0f}, {0.0f, 0, 1.0f}, {1.0f, 1, 1.0f}};
    for (const AnimPlainStopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " paused " << c.paused);
        m_request.playTime = -1.0f;
        m_request.flags = MODEL_ANIM_FLAG_HOLD;
        auto control = Make(1.0f);
        control->SetTime(1.0f);
        control->SetRate(c.rate);
        control->SetPaused(c.paused);
        control->Stop(0.5f);
        EXPECT_TRUE(control->IsCompletionSet());
        EXPECT_FLOAT_EQ(control->GetCompletionTime(), c.completion);
        EXPECT_FLOAT_EQ(control->GetEaseOutDuration(), 0.5f);
        // Stopping drops the hold flag that the request asked for.
        EXPECT_EQ(control->GetStateFlags() & NModel::ANIM_STATE_HOLD, 0u);
    }
}

TEST_F(AnimControlPlainTest, StopAtStartsTheEaseOutAtTheClockGiven) {
    m_request.playTime = -1.0f;
    auto control = Make(1.0f);
    control->SetTime(1.0f);
    control->StopAt(4.0f, 0.5f);
    EXPECT_FLOAT_EQ(control->GetCompletionTime(), 4.5f);
    control->SetTime(4.25f);
    // Halfway through the fade from 4.0 to 4.5.
    EXPECT_NEAR(control->GetEaseMultiplier(), 0.5f, 1e-5f);
    EXPECT_FALSE(control->IsComplete());
    // Completion includes its own instant: at exactly 4.5 the control is complete.
    control->SetTime(4.5f);
    EXPECT_TRUE(control->IsComplete());
}

TEST_F(AnimControlPlainTest, FinishLoopEndsTheCurrentLoopWithItsEaseOut) {
    m_request.playTime = -1.0f;
    m_request.flags = MODEL_ANIM_FLAG_HOLD;
    auto control = Make(2.0f);
    control->SetTime(3.0f);  // 1 s into the second loop
    // Loops of 2 s put the end of the second one at 4.0, so the fade of 0.2 s runs from 3.8 to
    // 4.0.
    control->FinishLoop(0.2f, false);
    EXPECT_FLOAT_EQ(control->GetCompletionTime(), 4.0f);
    EXPECT_FLOAT_EQ(control->GetEaseOutDuration(), 0.2f);
    EXPECT_EQ(control->GetStateFlags() & (NModel::ANIM_STATE_HOLD | NModel::ANIM_STATE_FINISHING),
              NModel::ANIM_STATE_FINISHING);
    control->SetTime(3.8f);
    EXPECT_NEAR(control->GetEaseMultiplier(), 1.0f, 1e-5f);
    control->SetTime(3.9f);
    EXPECT_NEAR(control->GetEaseMultiplier(), 0.5f, 1e-5f);
    control->SetTime(4.0f);
    EXPECT_TRUE(control->IsComplete());
}

TEST_F(AnimControlPlainTest, FinishLoopWithLessLeftThanTheEaseOutFadesWhatIsLeft) {
    m_request.playTime = 1.0f;
    m_request.flags = MODEL_ANIM_FLAG_HOLD;
    auto control = Make(2.0f);
    control->SetTime(0.9f);
    // Only 0.1 s of the play time is left, less than the 0.2 s asked for. The fade takes that 0.1
    // s, and the control keeps its hold flag and isn't marked as finishing.
    control->FinishLoop(0.2f, false);
    EXPECT_FLOAT_EQ(control->GetCompletionTime(), 1.0f);
    EXPECT_EQ(control->GetStateFlags() & (NModel::ANIM_STATE_HOLD | NModel::ANIM_STATE_FINISHING),
              NModel::ANIM_STATE_HOLD);
    control->SetTime(0.95f);
    EXPECT_NEAR(control->GetEaseMultiplier(), 0.5f, 1e-4f);
}

TEST_F(AnimControlPlainTest, DurationLeftCountsToCompletionOrLoopsForEver) {
    m_request.playTime = -1.0f;
    auto endless = Make(1.0f);
    endless->SetTime(0.5f);
    EXPECT_TRUE(std::isinf(endless->GetDurationLeft()));
    m_request.playTime = 2.0f;
    auto timed = Make(1.0f);
    timed->SetTime(0.5f);
    EXPECT_FLOAT_EQ(timed->GetDurationLeft(), 1.5f);
    // An explicit completion replaces the one from the play time: from 0.5 to 1.0 leaves 0.5 s.
    timed->CompleteAt(1.0f);
    EXPECT_FLOAT_EQ(timed->GetDurationLeft(), 0.5f);
}

}  // namespace
