// The conversation window over a conversation the test drives, on the
// recording device: opening and the hidden broadcast, the states' lines,
// responses and timers, the player's choice and the server's, closing by
// key, button and group vote, the closing fades and the next
// conversation, the karma and cost widgets, and the timer at a fast frame
// rate.

#include "Game/Ui/Widgets/Conversation/Conversation.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvTestUtil.h"
#include "Game/Ui/Widgets/Conversation/ConvTimer.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CConversationFrame;

// Child() and the closing tests find the window under the parent by this code, so a lookup that
// answers zero means the window is gone.
constexpr uint32_t kConvWindowCode = 9;
constexpr FrameRect kConvWindowRect = {112, 0, 912, 760};
// Seconds in one simulated frame; the 2000 steps AdvanceUntil allows by default thus cover 32
// seconds.
constexpr float kConvStep = 0.016f;

// At file scope because the listener is a plain frame procedure with no object of its own. Values
// are kept in order of arrival, and TearDown empties the list so that none reach the next test.
std::vector<uint32_t> s_convTestHidden;

void ConvTestHiddenProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // A broadcast without a value is not recorded, and every message, recorded or not, still goes
    // on to the default procedure.
    if (hdr->msgId == UI_MSG_CONVERSATION_HIDDEN && param)
        s_convTestHidden.push_back(*static_cast<const uint32_t*>(param));
    FrameDefProc(hdr, param, out);
}

class ConversationTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip or fatal failure inside the base set-up returns only from the base function, so
        // it has to be checked here before frames are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        UiPortraitManager()->Startup();
        // The listener is registered before a test can open the window; otherwise the broadcast
        // made at opening would be missed.
        m_listener = FrameCreate(m_parent, 0, 200, ConvTestHiddenProc, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_CONVERSATION_HIDDEN);
    }
    void TearDown() override {
        s_convTestHidden.clear();
        UiPortraitManager()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    uint32_t Open() {
        const uint32_t window = FrameCreate(m_parent, 16, kConvWindowCode, ConversationFrameProc, nullptr);
        // The window is created with a null parameter and gets its conversation by this message,
        // so the opening's effects are in place once Open returns.
        FrameSendMsg(window, CONVERSATION_MSG_SET_INSTANCE, &m_conversation, nullptr);
        FrameSetRect(window, kConvWindowRect);
        return window;
    }
    // Reaches the object behind the frame, for state that the frame tree does not show, such as
    // the timer base, the fades and whether the window is closing.
    static CConversationFrame* Object(uint32_t window) {
        return CtlDialogTestInstance<CConversationFrame>(window, ConversationFrameProc);
    }
    // Advances of one step each until the condition holds (at most the
    // count); answers whether it held.
    template <class F>
    static bool AdvanceUntil(F&& done, uint32_t steps = 2000, float dt = kConvStep) {
        // The condition is tested before each advance, so one that already holds costs no time;
        // the test after the loop counts the effect of the last step.
        for (uint32_t i = 0; i < steps; ++i) {
            if (done())
                return true;
            FrameSystemAdvance(dt, dt, dt);
        }
        return done();
    }
    static void AdvanceFor(float seconds, float dt = kConvStep) {
        // The time run is rounded up to a whole step: AdvanceFor(1) makes 63 advances of 0.016,
        // which is 1.008 seconds.
        for (float t = 0; t < seconds; t += dt)
            FrameSystemAdvance(dt, dt, dt);
    }
    // Both levels are looked up anew at each call, since the window adds and removes children as
    // states change and a kept id could outlive its frame.
    uint32_t Child(uint32_t code) const { return FrameGetChild(FrameGetChild(m_parent, kConvWindowCode), code); }
    void ClickChild(uint32_t frame) const {
        // The click lands on the frame's centre as it is laid out now, so tests advance first to
        // let the frame get its place.
        const Vec2 size = FrameGetSize(frame);
        Click(FrameLocalToScreen(frame, {size.x / 2, size.y / 2}));
        Advance();
    }

    // The fixture's members are destroyed after TearDown, so a window that a test leaves open
    // still has its conversation and context while the base tears down.
    CConvTestContext m_context;
    CConvTestConversation m_conversation;
    CConvTestSounds m_sounds;
    uint32_t m_listener = 0;
};

}  // namespace

TEST_F(ConversationTest, OpeningHoldsTheConversationAndHidesTheSceneOverlay) {
    const uint32_t window = Open();
    EXPECT_EQ(s_convTestHidden, std::vector<uint32_t>{0});
    // One reference is the test's own and one the window's; destroying the window must give back
    // its reference and its listener entry, as the last two checks show.
    EXPECT_EQ(m_conversation.GetRefCount(), 2u);
    EXPECT_EQ(m_conversation.Listeners(), 1u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{CONV_SOUND_OPENED});
    EXPECT_TRUE(Child(CONVERSATION_CHILD_RESPONDER));
    EXPECT_TRUE(Child(CONVERSATION_CHILD_CLOSE));
    EXPECT_FALSE(Child(CONVERSATION_CHILD_LINE)) << "nothing to say before the first state";
    FrameDestroy(window);
    EXPECT_EQ(m_conversation.GetRefCount(), 1u);
    EXPECT_EQ(m_conversation.Listeners(), 0u);
}

TEST_F(ConversationTest, TheFirstStateShowsItsLineResponsesAndTimer) {
    Open();
    // The state has 20000 milliseconds to run and responses with the codes 1 and 2.
    m_conversation.NewState(20000, {1, 2});
    EXPECT_TRUE(Child(CONVERSATION_CHILD_LINE));
    EXPECT_TRUE(Child(CONVERSATION_CHILD_SPEAKER));
    const uint32_t list = Child(CONVERSATION_CHILD_RESPONSES);
    ASSERT_TRUE(list);
    EXPECT_TRUE(FrameGetChild(list, ConvResponseChildCode(1)));
    EXPECT_TRUE(FrameGetChild(list, ConvResponseChildCode(2)));
    EXPECT_TRUE(Child(CONVERSATION_CHILD_TIMER));
    const CConversationFrame* object = Object(FrameGetChild(m_parent, kConvWindowCode));
    // The base is set only once the timer comes up, some steps after the state began. By then more
    // than 250 ms of the 20000 have run, hence the bound of 19750 below.
    ASSERT_TRUE(AdvanceUntil([object] { return object->GetTimerBase() > 0; }));
    const uint32_t base = object->GetTimerBase();
    EXPECT_LT(base, 19750u);
    AdvanceFor(2);
    const auto* fill = CtlDialogTestInstance<Ui::Conversation::CConversationTimerFillFrame>(
        FrameGetChild(Child(CONVERSATION_CHILD_TIMER), CONV_TIMER_CHILD_FILL), ConvTimerFillProc);
    ASSERT_TRUE(fill);
    // The bar measures the time left against the base, not against the full 20000. Even with a
    // base of 19750, two seconds bring it to 17750 / 19750, about 0.90, which is under the 0.95
    // checked next.
    EXPECT_NEAR(fill->GetFill(), float(m_conversation.timeLeftMs) / float(base), 0.01f);
    EXPECT_LT(fill->GetFill(), 0.95f) << "the bar runs down";
}

TEST_F(ConversationTest, AStateWithoutResponsesOrTimerMakesNeither) {
    Open();
    m_conversation.NewState(0, {});
    AdvanceFor(1);
    EXPECT_FALSE(Child(CONVERSATION_CHILD_RESPONSES));
    EXPECT_FALSE(Child(CONVERSATION_CHILD_TIMER)) << "a line of no duration";
    // This state has a duration and a response, unlike the one before, so only the flag can keep
    // the timer away.
    m_conversation.noTimer = true;
    m_conversation.NewState(20000, {4});
    AdvanceFor(4);
    EXPECT_FALSE(Child(CONVERSATION_CHILD_TIMER)) << "the no-timer flag";
    EXPECT_TRUE(Child(CONVERSATION_CHILD_RESPONSES)) << "the later state's responses come";
    EXPECT_EQ(Object(FrameGetChild(m_parent, kConvWindowCode))->GetResponsesState(), 1u);
}

// A window laid out shorter than its children's offsets (its native size
// before the line and responses have come) places them in empty margins.
TEST_F(ConversationTest, AShortWindowLaysOutItsChildrenWithoutInvertedMargins) {
    // Made before the window so that asserts from the opening layout are caught too; the texts are
    // compared with an empty list at the end.
    CAssertCatcher asserts;
    const uint32_t window = Open();
    // Each height also gets a new state and half a second, so the children are laid out while the
    // line and responses come in, not just once.
    for (const float height : {0.0f, 50.0f, 180.0f}) {
        SCOPED_TRACE(height);
        FrameSetRect(window, {112, 0, 912, height});
        m_conversation.NewState(20000, {1, 2});
        AdvanceFor(0.5f);
    }
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(Child(CONVERSATION_CHILD_RESPONSES));
}

TEST_F(ConversationTest, AChoiceGoesToTheConversationAndTheResponderIsThePlayer) {
    ChCliTest::CChCliTestControlled player(nullptr, 64);
    Open();
    m_conversation.NewState(20000, {3, 5});
    AdvanceFor(1);
    // Code 5 is neither the first response nor its position in the list, so mistaking one for the
    // other would show in the chosen value.
    ClickChild(FrameGetChild(Child(CONVERSATION_CHILD_RESPONSES), ConvResponseChildCode(5)));
    EXPECT_EQ(m_conversation.chosen, std::vector<uint32_t>{5});
    const auto* responder = CtlDialogTestInstance<Ui::Conversation::CConversationResponderPortraitFrame>(
        Child(CONVERSATION_CHILD_RESPONDER), ConvResponderPortraitProc);
    EXPECT_EQ(responder->GetAgentId(), 64u);
}

TEST_F(ConversationTest, KeyAndButtonCloseExceptInAGroupVote) {
    Open();
    m_conversation.NewState(20000, {1});
    AdvanceFor(1);
    // The key only asks the context to end the conversation. The window stays until the
    // conversation gives its ending notice, which is why the button can ask a second time.
    Key(EVENT_KEY_DOWN, CONVERSATION_CLOSE_KEY);
    EXPECT_EQ(m_context.ended, std::vector<uint32_t>{812});
    ClickChild(Child(CONVERSATION_CHILD_CLOSE));
    EXPECT_EQ(m_context.ended, (std::vector<uint32_t>{812, 812}));
    // Both vote fields are set before the new state, and the button is hidden without an advance
    // in between.
    m_conversation.voteFlag = 1;
    m_conversation.responseMode = 2;
    m_conversation.NewState(20000, {1});
    EXPECT_FALSE(FrameIsShown(Child(CONVERSATION_CHILD_CLOSE)));
    Key(EVENT_KEY_DOWN, CONVERSATION_CLOSE_KEY);
    EXPECT_EQ(m_context.ended.size(), 2u) << "a group vote keeps the window";
}

TEST_F(ConversationTest, ClosingWaitsForTheFadesThenHandsOverToThePendingConversation) {
    Open();
    m_conversation.NewState(20000, {1, 2});
    AdvanceFor(1);
    // Drops the sounds made so far, so that the next Take answers the ending's sound alone.
    m_sounds.Take();
    m_conversation.NotifyEnding();
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{CONV_SOUND_ENDED});
    EXPECT_TRUE(FrameGetChild(m_parent, kConvWindowCode)) << "not before the fades";
    EXPECT_EQ(m_context.promoted, 0u);
    ASSERT_TRUE(AdvanceUntil([this] { return !FrameGetChild(m_parent, kConvWindowCode); }));
    // The opening sent 0 and the window's going sends 1; the next conversation is promoted and the
    // reference given back at that point too, not at the ending notice.
    EXPECT_EQ(s_convTestHidden, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(m_context.promoted, 1u);
    EXPECT_EQ(m_conversation.GetRefCount(), 1u);
}

TEST_F(ConversationTest, ClosingWithNothingShownStillTakesAnAdvance) {
    Open();
    m_conversation.NotifyEnding();
    EXPECT_TRUE(FrameGetChild(m_parent, kConvWindowCode)) << "never inside the notice";
    // With nothing on screen to fade, the window gets only 200 steps, 3.2 seconds, to go.
    ASSERT_TRUE(AdvanceUntil([this] { return !FrameGetChild(m_parent, kConvWindowCode); }, 200));
    EXPECT_EQ(m_context.promoted, 1u);
}

TEST_F(ConversationTest, TheServersSelectionWithTimeLeftRetiresTheTimerForTheState) {
    const uint32_t window = Open();
    m_conversation.NewState(20000, {1, 2});
    ASSERT_TRUE(AdvanceUntil([&] { return Object(window)->GetTimerBase() > 0; }));
    m_conversation.Select(2);
    EXPECT_TRUE(Object(window)->IsTimerSuppressed());
    // Just short of the second the timer waits: 57 steps, or 0.912 seconds.
    AdvanceFor(0.9f);
    EXPECT_TRUE(Child(CONVERSATION_CHILD_TIMER)) << "it waits a second";
    ASSERT_TRUE(AdvanceUntil([this] { return !Child(CONVERSATION_CHILD_TIMER); }));
    AdvanceFor(3);
    EXPECT_FALSE(Child(CONVERSATION_CHILD_TIMER)) << "and does not come back for the state";
    const uint32_t item = FrameGetChild(Child(CONVERSATION_CHILD_RESPONSES), ConvResponseChildCode(2));
    // The selected response stays enabled and the other is disabled, which is how the list shows
    // the choice.
    EXPECT_TRUE(FrameIsEnabled(item));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Child(CONVERSATION_CHILD_RESPONSES), ConvResponseChildCode(1))));
}

TEST_F(ConversationTest, TheReportedChoiceStaysUpAndItsResponderOnlyFadesIn) {
    const uint32_t window = Open();
    m_conversation.NewState(20000, {1, 2});
    AdvanceFor(1);
    // The notice carries only a number, so the response it reports is put into the conversation
    // first.
    m_conversation.prompt = std::make_unique<CConvTestResponse>(2, u"I will help.");
    m_conversation.NotifyResponse(77);
    EXPECT_TRUE(Child(CONVERSATION_CHILD_PREV_RESPONSE));
    // No advance has run since the notice, so the countdown still stands at its full length.
    EXPECT_FLOAT_EQ(Object(window)->GetPrevResponseCountdown(), CONVERSATION_PREV_RESPONSE_SECONDS);
    AdvanceFor(2);
    EXPECT_FLOAT_EQ(Object(window)->GetResponderFade().value, 1) << "faded in during the countdown";
    EXPECT_FLOAT_EQ(Object(window)->GetPrevResponseFade().value, 1);
    m_conversation.NotifyEnding();
    EXPECT_FALSE(Child(CONVERSATION_CHILD_PREV_RESPONSE)) << "the end takes it away";
    ASSERT_TRUE(AdvanceUntil([this] { return !FrameGetChild(m_parent, kConvWindowCode); }));
}

TEST_F(ConversationTest, KarmaAndCostShowOnlyWhileTheStateDealsInThem) {
    // The player is a local and goes at the end of the test body, while a window left open would
    // last until TearDown; hence the explicit destroy at the end.
    ChCliTest::CChCliTestControlledPlayer player(31);
    ASSERT_TRUE(player.Ready());
    // The kind is set before opening, as the karma and cost frames are expected right after it,
    // before the first state.
    m_conversation.kind = 1;
    Open();
    ASSERT_TRUE(Child(CONVERSATION_CHILD_KARMA));
    ASSERT_TRUE(Child(CONVERSATION_CHILD_COST));
    m_conversation.NewState(20000, {1});
    EXPECT_FALSE(FrameIsShown(Child(CONVERSATION_CHILD_KARMA)));
    EXPECT_FALSE(FrameIsShown(Child(CONVERSATION_CHILD_COST)));
    m_conversation.costAmount = 300;
    m_conversation.costType = CONV_COST_COINS;
    m_conversation.responses.clear();
    m_conversation.responses.push_back(std::make_unique<CConvTestResponse>(1, u"For karma"));
    m_conversation.responses.back()->karma = 50;
    // Changing the conversation's fields tells the window nothing; this notice makes it look at
    // the cost and responses again.
    m_conversation.NotifyLineFinished();
    EXPECT_TRUE(FrameIsShown(Child(CONVERSATION_CHILD_KARMA)));
    EXPECT_TRUE(FrameIsShown(Child(CONVERSATION_CHILD_COST)));
    FrameDestroy(FrameGetChild(m_parent, kConvWindowCode));  // before the player goes
}

// At 2500 frames a second each advance is 0.4 ms: the countdown still runs.
TEST_F(ConversationTest, TheTimerRunsDownAtAFastFrameRate) {
    Open();
    m_conversation.NewState(20000, {1});
    const uint32_t before = m_conversation.timeLeftMs;
    // About 2500 advances make up the second. A countdown that cut each step to whole milliseconds
    // would take off 0 every time and never move.
    AdvanceFor(1, 0.0004f);
    EXPECT_NEAR(double(before - m_conversation.timeLeftMs), 1000.0, 5.0);
}

TEST_F(ConversationTest, NoticesOfAnotherConversationAreIgnored) {
    Open();
    CConvTestConversation other;
    // The window is hooked to the second conversation by hand, so its notices do arrive and the
    // window itself must tell them from its own.
    other.AddNotify(Object(FrameGetChild(m_parent, kConvWindowCode)));
    other.NewState(20000, {1});
    other.NotifyEnding();
    EXPECT_FALSE(Child(CONVERSATION_CHILD_LINE));
    EXPECT_FALSE(Object(FrameGetChild(m_parent, kConvWindowCode))->IsClosing());
    // The second conversation is a local that goes before the window does, so the two are parted
    // here.
    other.RemoveNotify(Object(FrameGetChild(m_parent, kConvWindowCode)));
}
