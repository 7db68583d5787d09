// The interact button: the choice of interaction by target, the finish and
// revive targets, the caption's opacity through the wipe, the frame's
// opacity target and mouse, and the button following its target: the
// finish/revive flag set anew at each evaluation, wiping in and out, the
// natural size and the activation's answer.

#include "Game/Ui/Widgets/InteractButton/InteractButton.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using Ui::InteractButton::IInteractButtonFrame;

// Loot first; then finish a downed enemy, revive a fallen friendly player,
// tame, talk; a gadget is the kennel or generic; an item is picked up.
TEST(InteractClassifyTest, EachTargetGetsTheFirstInteractionThatFits) {
    struct Case {
        const char* name;
        InteractTarget target;
        InteractKind kind;
    };
    const uint32_t C = INTERACT_AGENT_CHARACTER, G = INTERACT_AGENT_GADGET, I = INTERACT_AGENT_ITEM;
    const Case cases[] = {
        {"loot on a character", {C, true, true, false, false, false, false, 1, false}, INTERACT_KIND_LOOT},
        {"downed enemy", {C, false, true, true, true, false, false, INTERACT_ATTITUDE_HOSTILE, false},
         INTERACT_KIND_FINISH},
        {"downed indifferent", {C, false, true, true, false, false, false, INTERACT_ATTITUDE_INDIFFERENT, false},
         INTERACT_KIND_FINISH},
        {"downed friend talks", {C, false, true, true, true, true, false, INTERACT_ATTITUDE_FRIENDLY, false},
         INTERACT_KIND_TALK},
        {"fallen friendly player", {C, false, false, false, true, true, false, INTERACT_ATTITUDE_NEUTRAL, false},
         INTERACT_KIND_REVIVE},
        {"fallen monster", {C, false, false, false, false, false, false, INTERACT_ATTITUDE_FRIENDLY, false},
         INTERACT_KIND_TALK},
        {"tameable", {C, false, false, true, false, false, true, INTERACT_ATTITUDE_HOSTILE, false},
         INTERACT_KIND_TAME},
        {"kennel", {G, false, false, true, false, false, false, 0, true}, INTERACT_KIND_KENNEL},
        {"gadget", {G, false, false, true, false, false, false, 0, false}, INTERACT_KIND_GADGET},
        {"looted gadget", {G, true, false, true, false, false, false, 0, true}, INTERACT_KIND_LOOT},
        {"item", {I, false, false, true, false, false, false, 0, false}, INTERACT_KIND_ITEM},
        {"another agent type", {5, true, false, true, false, false, false, 0, false}, INTERACT_KIND_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InteractClassify(c.target), c.kind) << c.name;
}

// Finish: downed and hostile or indifferent; revive: not alive, revivable,
// friendly or neutral; nothing else.
TEST(InteractClassifyTest, FinishAndReviveTargets) {
    struct Case {
        const char* name;
        InteractTarget target;
        bool flag;
    };
    const uint32_t C = INTERACT_AGENT_CHARACTER;
    const Case cases[] = {
        {"downed hostile", {C, false, true, true, false, false, false, INTERACT_ATTITUDE_HOSTILE, false}, true},
        {"downed neutral", {C, false, true, true, false, false, false, INTERACT_ATTITUDE_NEUTRAL, false}, false},
        {"dead friend", {C, false, false, false, true, true, false, INTERACT_ATTITUDE_FRIENDLY, false}, true},
        {"dead, not revivable", {C, false, false, false, true, false, false, INTERACT_ATTITUDE_FRIENDLY, false},
         false},
        {"dead enemy", {C, false, false, false, true, true, false, INTERACT_ATTITUDE_HOSTILE, false}, false},
        {"alive", {C, false, false, true, true, true, false, INTERACT_ATTITUDE_HOSTILE, false}, false},
        {"a gadget", {INTERACT_AGENT_GADGET, false, true, false, false, true, false, 1, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InteractIsFinishOrRevive(c.target), c.flag) << c.name;
}

// min(d, g) while wiping, 1 shown, 0 hidden; d rises over the last 15 % of
// the wipe in, g falls over the first 15 % of the wipe out.
TEST(InteractLookTest, TheCaptionFollowsTheWipe) {
    struct Case {
        uint32_t state;
        float in, out, opacity;
    };
    const Case cases[] = {
        {WIPE_STATE_WIPING_IN, 0.5f, 0, 0},       {WIPE_STATE_WIPING_IN, 0.925f, 0, 0.5f},
        {WIPE_STATE_WIPING_IN, 1, 0, 1},          {WIPE_STATE_SHOWN, 0, 1, 1},
        {WIPE_STATE_WIPING_OUT, 1, 0.075f, 0.5f}, {WIPE_STATE_WIPING_OUT, 1, 0.5f, 0},
        {WIPE_STATE_HIDDEN, 1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(InteractCaptionOpacity(c.state, c.in, c.out), c.opacity, 1e-5f)
            << c.state << " " << c.in << " " << c.out;
}

// Half opacity while moving; none for a finish or revive target the
// controlled agent may not act on; the mouse only with a character and a
// target, never late in a wipe out.
TEST(InteractLookTest, OpacityTargetAndMouse) {
    EXPECT_EQ(InteractOpacityTarget(true, false, false), 1);
    EXPECT_EQ(InteractOpacityTarget(false, false, false), 0.5f);
    EXPECT_EQ(InteractOpacityTarget(true, true, false), 0);
    EXPECT_EQ(InteractOpacityTarget(false, true, true), 0.5f);
    struct Case {
        uint32_t state;
        float out;
        bool character, target, accepts;
    };
    const Case cases[] = {
        {WIPE_STATE_SHOWN, 0, true, true, true},       {WIPE_STATE_WIPING_OUT, 0.6f, true, true, true},
        {WIPE_STATE_WIPING_OUT, 0.61f, true, true, false}, {WIPE_STATE_SHOWN, 0, false, true, false},
        {WIPE_STATE_WIPING_IN, 0, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InteractAcceptsMouse(c.state, c.out, c.character, c.target), c.accepts)
            << c.state << " " << c.out << " " << c.character << c.target;
}

namespace {

class InteractButtonTest : public CCtlDialogTestBase {
protected:
    void TearDown() override {
        if (m_button)
            FrameDestroy(m_button);
        CCtlDialogTestBase::TearDown();
    }
    IInteractButtonFrame* Make() {
        m_button = FrameCreate(m_parent, 0x10, 7, InteractButtonProc, nullptr);
        FrameSetPosAndSize(m_button, {100, 100}, FrameGetNativeSize(m_button));
        AdvanceBy(0.01f);
        return CtlInstanceFromFrame<IInteractButtonFrame>(m_button);
    }
    static uint32_t Activate(uint32_t button) {
        uint32_t acted = 7;
        FrameSendMsg(button, INTERACT_MSG_ACTIVATE, &acted, nullptr);
        return acted;
    }

    uint32_t m_button = 0;
};

}  // namespace

// A downed enemy sets the finish/revive flag; once it stands again the
// next evaluation clears it, where the flag used to stay set for good
// (and with it the button's invisibility). Losing the target wipes out.
TEST_F(InteractButtonTest, TheFinishOrReviveFlagIsSetAnewAtEachEvaluation) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    ChCliTest::CChCliTestAgent otherAgent(40, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&otherAgent);
    ASSERT_TRUE(other);
    other->Finalize();
    other->CreateHealth(100, 100, 0, CharClient::CHAR_LIFE_ALIVE);
    other->SetAttitudeTowardControlled(INTERACT_ATTITUDE_HOSTILE);
    IInteractButtonFrame* button = Make();
    EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_HIDDEN)) << "no target yet";
    struct Step {
        const char* name;
        uint32_t lifeState;
        InteractKind kind;
        bool flag;
    };
    const Step steps[] = {
        {"downed enemy", CharClient::CHAR_LIFE_DOWNED, INTERACT_KIND_FINISH, true},
        {"standing again", CharClient::CHAR_LIFE_ALIVE, INTERACT_KIND_TALK, false},
        {"downed again", CharClient::CHAR_LIFE_DOWNED, INTERACT_KIND_FINISH, true},
    };
    for (const Step& step : steps) {
        other->SetLifeState(step.lifeState);
        button->EvaluateTarget(&otherAgent);
        EXPECT_EQ(button->GetKind(), step.kind) << step.name;
        EXPECT_EQ(button->IsFinishOrRevive(), step.flag) << step.name;
        EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_WIPING_IN)) << step.name;
    }
    AdvanceBy(0.5f);
    EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_SHOWN));
    button->EvaluateTarget(nullptr);
    EXPECT_FALSE(button->IsFinishOrRevive());
    EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_WIPING_OUT));
    AdvanceBy(1);
    EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_HIDDEN));
    CharClientContext()->RemoveCharacter(other);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// The natural size is the normal button's 243 x 71; without a reaction
// skill and without the target's interaction, pressing reports that the
// button did not act, so the scene passes the control on.
TEST_F(InteractButtonTest, NaturalSizeAndTheActivationsAnswer) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    Make();
    EXPECT_EQ(FrameGetNativeSize(m_button).x, 243);
    EXPECT_EQ(FrameGetNativeSize(m_button).y, 71);
    EXPECT_EQ(Activate(m_button), 0u);
    uint32_t queried = 7;
    FrameSendMsg(m_button, INTERACT_MSG_QUERY, &queried, nullptr);
    EXPECT_EQ(queried, 0u);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
    FrameSendMsg(m_button, INTERACT_MSG_ACTIVATE, nullptr, nullptr);
    EXPECT_TRUE(catcher.Saw("data != NULL"));
}

// Without a controlled character nothing asserts and nothing is offered.
TEST_F(InteractButtonTest, WithoutACharacterTheButtonWaits) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestAgent agent(41, 0);
    IInteractButtonFrame* button = Make();
    button->EvaluateTarget(&agent);
    EXPECT_EQ(button->GetKind(), INTERACT_KIND_NONE);
    EXPECT_EQ(button->GetWipeState(), uint32_t(WIPE_STATE_HIDDEN));
    AdvanceBy(0.5f);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}
