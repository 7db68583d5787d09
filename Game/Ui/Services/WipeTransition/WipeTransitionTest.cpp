/*
 * Checks a wipe's states, tweens, notifications and assertions in two ways. The fixture tests
 * create a frame that owns a wipe and drives it from its timer, then compare the strings the owner
 * records with what one advance or one change of state should tell it. The plain tests call the
 * functions on a bare WipeTransition without a notify target, to reach zero durations, broken
 * invariants and the shader parameters directly.
 */
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WIPE_TEST_TIMER = 1;

using WipeTestEvents = std::vector<std::string>;

// A frame that owns a wipe and advances it from a frame timer it sets
// again every time, so each frame advance moves the wipe by its elapsed
// seconds. It writes down what it is told.
class CWipeTestOwner final : public TCtlInstance<CWipeTestOwner>, public Ui::IWipeTransitionNotify {
public:
    struct Record {
        float wipeIn = 0;
        float wipeOut = 0;
    };

    // FrameCreate gives the fixture an id and not the object, so the newest owner leaves its
    // address here.
    static CWipeTestOwner* s_last;

    void OnCreate(const Record* record) {
        s_last = this;
        WipeTransitionInit(&m_wipe);
        // Has to follow WipeTransitionInit, which would clear the durations and the target again.
        WipeTransitionSetup(&m_wipe, record->wipeIn, record->wipeOut, this);
        FrameSetTimer(ThisFrame(), WIPE_TEST_TIMER, 0);
    }
    ~CWipeTestOwner() { WipeTransitionClearNotify(&m_wipe); }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        WipeTransitionAdvance(&m_wipe, static_cast<const FrameTimerMsg*>(param)->elapsed);
        FrameSetTimer(ThisFrame(), WIPE_TEST_TIMER, 0);
    }

    void OnWipeStateChanged(uint32_t previousState) override {
        // The wipe already holds the new state during the call, so the text reads old to new:
        // "state 3 -> 1" is hidden to shown.
        m_events.push_back("state " + std::to_string(previousState) + " -> " + std::to_string(m_wipe.m_state));
    }
    void OnWipeTweenChanged(float previousIn, float previousOut) override {
        char text[80];
        // %g rounds to six significant digits and drops trailing zeros, so a float near 0.8 prints
        // as "0.8" and a full tween as "1". The expected strings rely on that.
        snprintf(text, sizeof(text), "tween %g,%g -> %g,%g", previousIn, previousOut, m_wipe.m_wipeInTween,
                 m_wipe.m_wipeOutTween);
        m_events.push_back(text);
    }

    WipeTransition m_wipe;
    WipeTestEvents m_events;
};

CWipeTestOwner* CWipeTestOwner::s_last = nullptr;

class WipeTransitionTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(0); }
    void TearDown() override { FrameSystemStop(); }
    // An owner frame with the wipe's durations.
    CWipeTestOwner& Owner(float wipeIn, float wipeOut) {
        CWipeTestOwner::Record record{wipeIn, wipeOut};
        // OnCreate has to run within this call: it reads the local record and sets the s_last that
        // the next line dereferences.
        m_frame = FrameCreate(0, 0, 0, TCtlInstance<CWipeTestOwner>::FrameProc, &record);
        return *CWipeTestOwner::s_last;
    }
    // One frame of the UI; what the owner was told in it.
    static WipeTestEvents Advance(CWipeTestOwner& owner, float seconds) {
        // Emptied first, so the result covers this one advance and nothing earlier.
        owner.m_events.clear();
        FrameSystemAdvance(seconds, seconds, seconds);
        return owner.m_events;
    }
    // Requests a state without letting time pass and returns what that request alone announced.
    static WipeTestEvents Set(CWipeTestOwner& owner, uint32_t state) {
        owner.m_events.clear();
        WipeTransitionSetState(&owner.m_wipe, state);
        return owner.m_events;
    }
    static Vec2 Tweens(const CWipeTestOwner& owner) { return {owner.m_wipe.m_wipeInTween, owner.m_wipe.m_wipeOutTween}; }

    uint32_t m_frame = 0;
    CAssertCatcher m_asserts;
};

}  // namespace

// The owner's timer keeps calling WipeTransitionAdvance in both resting states, which must neither
// notify nor trip the assertions on the resting tweens.
TEST_F(WipeTransitionTest, AHiddenOrShownWipeStaysStillAndSilent) {
    CWipeTestOwner& owner = Owner(0.25f, 0.25f);
    EXPECT_EQ(owner.m_wipe.m_state, WIPE_STATE_HIDDEN);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{});
    EXPECT_EQ(Tweens(owner), (Vec2{0, 0}));
    // The wipe-in tween jumps from 0 to 1 here, yet only the state is announced; tween events come
    // from advances.
    EXPECT_EQ(Set(owner, WIPE_STATE_SHOWN), WipeTestEvents{"state 3 -> 1"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{});
    EXPECT_EQ(Tweens(owner), (Vec2{1, 0}));
    EXPECT_EQ(Set(owner, WIPE_STATE_SHOWN), WipeTestEvents{});
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// A wipe in of 0.25 s advanced by 0.1 s three times is shown after the
// third advance, announced once.
TEST_F(WipeTransitionTest, AWipeInReachesShownOnTheAdvanceThatFinishesIt) {
    CWipeTestOwner& owner = Owner(0.25f, 0.5f);
    EXPECT_EQ(Set(owner, WIPE_STATE_WIPING_IN), WipeTestEvents{"state 3 -> 0"});
    // Each step is 0.1 / 0.25 = 0.4, so the third would reach 1.2 and is clamped to 1. The
    // wipe-out duration of 0.5 plays no part; using it would give steps of 0.2.
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{"tween 0,0 -> 0.4,0"});
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{"tween 0.4,0 -> 0.8,0"});
    EXPECT_EQ(Advance(owner, 0.1f), (WipeTestEvents{"tween 0.8,0 -> 1,0", "state 0 -> 1"}));
    EXPECT_EQ(owner.m_wipe.m_state, WIPE_STATE_SHOWN);
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{});
}

// If the request were accepted, the next advance would move both tweens from 0 to 0.4 and report
// it. Instead the state stays hidden and nothing is told.
TEST_F(WipeTransitionTest, AHiddenWipeNeverStartsAWipeOut) {
    CWipeTestOwner& owner = Owner(0.25f, 0.25f);
    EXPECT_EQ(Set(owner, WIPE_STATE_WIPING_OUT), WipeTestEvents{});
    EXPECT_EQ(owner.m_wipe.m_state, WIPE_STATE_HIDDEN);
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{});
}

// At the end of a wipe out the owner hears the last step with the tweens
// from before it, then the change of state; the tweens are 0 afterwards.
TEST_F(WipeTransitionTest, TheEndOfAWipeOutHidesAndResetsTheTweens) {
    CWipeTestOwner& owner = Owner(0.25f, 0.2f);
    Set(owner, WIPE_STATE_SHOWN);
    EXPECT_EQ(Set(owner, WIPE_STATE_WIPING_OUT), WipeTestEvents{"state 1 -> 2"});
    // The step is 0.1 / 0.2 = 0.5, so two advances complete the wipe out while the wipe-in tween
    // stays at 1.
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{"tween 1,0 -> 1,0.5"});
    // The tween event still shows 1,1 because it is sent before the hidden state resets both
    // tweens. The reset has no event of its own.
    EXPECT_EQ(Advance(owner, 0.1f), (WipeTestEvents{"tween 1,0.5 -> 1,1", "state 2 -> 3"}));
    EXPECT_EQ(Tweens(owner), (Vec2{0, 0}));
    EXPECT_EQ(Advance(owner, 0.1f), WipeTestEvents{});
}

// A wipe in started halfway through a wipe out runs the wipe-out tween back
// down from where it is.
TEST_F(WipeTransitionTest, AWipeInDuringAWipeOutContinuesFromTheTweens) {
    CWipeTestOwner& owner = Owner(0.25f, 0.2f);
    Set(owner, WIPE_STATE_SHOWN);
    Set(owner, WIPE_STATE_WIPING_OUT);
    Advance(owner, 0.1f);
    EXPECT_EQ(Set(owner, WIPE_STATE_WIPING_IN), WipeTestEvents{"state 2 -> 0"});
    // Only shown and hidden set the tweens; entering a wiping state leaves them where they were.
    EXPECT_EQ(Tweens(owner), (Vec2{1, 0.5f}));
    const WipeTestEvents first = Advance(owner, 0.1f);
    ASSERT_EQ(first.size(), 1u);
    // The step of 0.4 takes the wipe-out tween from 0.5 to about 0.1; the tolerance allows for
    // float rounding.
    EXPECT_NEAR(Tweens(owner).y, 0.1f, 1e-6f);
    // The next step would pass 0 and is clamped, which ends the wipe in. The state event follows
    // the tween event, so it is the last one.
    EXPECT_EQ(Advance(owner, 0.1f).back(), "state 0 -> 1");
    EXPECT_EQ(Tweens(owner), (Vec2{1, 0}));
}

// A duration of 0 finishes the wipe in one advance, also one of no time.
TEST(WipeTransition, AZeroDurationFinishesInOneAdvance) {
    WipeTransition wipe;
    WipeTransitionInit(&wipe);
    WipeTransitionSetup(&wipe, 0, 0, nullptr);
    WipeTransitionSetState(&wipe, WIPE_STATE_WIPING_IN);
    // No time over no duration is the case that would be 0 / 0 if it were divided; the step is
    // infinite instead.
    WipeTransitionAdvance(&wipe, 0);
    EXPECT_EQ(wipe.m_state, WIPE_STATE_SHOWN);
    EXPECT_EQ(wipe.m_wipeInTween, 1);
    WipeTransitionSetState(&wipe, WIPE_STATE_WIPING_OUT);
    WipeTransitionAdvance(&wipe, 0.016f);
    EXPECT_EQ(wipe.m_state, WIPE_STATE_HIDDEN);
    // Hiding has put both tweens back to 0, so a NaN must not have survived the infinite steps.
    EXPECT_FALSE(std::isnan(wipe.m_wipeInTween) || std::isnan(wipe.m_wipeOutTween));
}

// Writes the fields directly to break the resting values, and expects one assertion text from each
// bad call.
TEST(WipeTransition, BadStatesAndBrokenInvariantsAssert) {
    CAssertCatcher asserts;
    WipeTransition wipe;
    WipeTransitionInit(&wipe);
    WipeTransitionSetState(&wipe, WIPE_STATE_COUNT);
    // The rejected value, one past the last state, leaves the wipe as it was.
    EXPECT_EQ(wipe.m_state, WIPE_STATE_HIDDEN);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"wipeState < WIPE_STATE_COUNT"});
    asserts.Clear();
    // Only the wipe-out assertion fires, as the other tween is still 0. The same advance then sets
    // both back to 0 through WipeTransitionSetState.
    wipe.m_wipeOutTween = 0.5f;
    WipeTransitionAdvance(&wipe, 0.1f);
    WipeTransitionSetState(&wipe, WIPE_STATE_SHOWN);
    wipe.m_wipeInTween = 0.5f;
    WipeTransitionAdvance(&wipe, 0.1f);
    // No case matches 7, so the advance returns before it reaches WipeTransitionSetState. That is
    // why the state stays 7 and no second text about the state's range appears.
    wipe.m_state = 7;
    WipeTransitionAdvance(&wipe, 0.1f);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"m_wipeOutTween == 0.f", "m_wipeInTween == 1.f",
                                                         "No valid case for switch variable 'm_state'"}));
    EXPECT_EQ(wipe.m_state, 7u);
}

TEST(WipeTransition, TheShaderTakesTheClampedTweens) {
    WipeTransition wipe;
    WipeTransitionInit(&wipe);
    // Values outside 0..1 have to be written by hand, since the clamps in WipeTransitionAdvance
    // keep the tweens in range. They must come out as 1 and 0.
    wipe.m_wipeInTween = 1.5f;
    wipe.m_wipeOutTween = -0.5f;
    EXPECT_EQ(WipeTransitionGetShaderParams(wipe), (Vec4{1, 0, 0, 0}));
    wipe.m_wipeInTween = 0.25f;
    wipe.m_wipeOutTween = 0.75f;
    EXPECT_EQ(WipeTransitionGetShaderParams(wipe), (Vec4{0.25f, 0.75f, 0, 0}));
}
