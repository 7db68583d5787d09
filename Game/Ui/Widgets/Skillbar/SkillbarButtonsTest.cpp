/*
 * Drives the evade and stance buttons as real frames under a test parent and checks their native
 * size, shown and enabled states, and the order a stance click sends. Each frame test creates its
 * widget from its frame procedure, binds a character with the widget's control message, changes
 * that character and reads the result from the button child. An assert catcher is the first local
 * of these tests, and its count must still be zero at the end. The affordability rule is also
 * tested alone, as a plain function.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarEvade.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarStance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

// An evade's endurance cost: the configuration's default.
constexpr uint32_t SKILLBAR_BUTTONS_TEST_COST = 50;

class SkillbarButtonsTest : public CCtlDialogTestBase {
protected:
    // The frame takes its own native size, so the size checks and the layout agree. The advance
    // runs before the frame is handed to the test.
    uint32_t Make(FFrameProc proc) {
        const uint32_t frame = FrameCreate(m_parent, 0x10, 10, proc, nullptr);
        FrameSetPosAndSize(frame, {100, 0}, FrameGetNativeSize(frame));
        Advance();
        return frame;
    }
    // Both widgets are read through child 0, which for the evade is SKILLBAR_EVADE_CHILD_BUTTON.
    static uint32_t Button(uint32_t frame) { return FrameGetChild(frame, 0); }
};

}  // namespace

// An evade needs endurance of at least its cost.
TEST(SkillbarEvadeTest, TheEvadeIsAffordableFromItsCost) {
    // The rows straddle the cost: 49 points against 50 fail and 50 against 50 pass, so equality
    // counts. A cost of 0 passes with 0 points, while 100 points do not help without endurance.
    const struct {
        bool hasEndurance;
        uint32_t points, cost;
        bool enabled;
    } cases[] = {{false, 100, 50, false}, {true, 49, 50, false}, {true, 50, 50, true}, {true, 0, 0, true}, {true, 100, 50, true}};
    for (const auto& c : cases)
        EXPECT_EQ(SkillbarEvadeIsEnabled(c.hasEndurance, c.points, c.cost), c.enabled) << c.points << " " << c.cost;
}

// The evade button is disabled but shown without a character and until
// its endurance comes; it then follows the endurance against the cost, and
// forgets the character with the endurance.
TEST_F(SkillbarButtonsTest, TheEvadeButtonFollowsTheEndurance) {
    CAssertCatcher asserts;
    const uint32_t evade = Make(SkillbarEvadeProc);
    EXPECT_EQ(FrameGetNativeSize(evade).x, 45);
    EXPECT_EQ(FrameGetNativeSize(evade).y, 45);
    EXPECT_FALSE(FrameIsEnabled(Button(evade)));
    EXPECT_TRUE(FrameIsShown(Button(evade)));
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    // The character is bound before its endurance is created, which puts the widget into its
    // waiting state.
    FrameSendMsg(evade, SKILLBAR_EVADE_MSG_SET_CHARACTER, character, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Button(evade)));
    ASSERT_TRUE(character->CreateEndurance(SKILLBAR_BUTTONS_TEST_COST, 100, 100));
    // The widget handles no event for a new endurance. It finds it in its advance handler, so the
    // test must advance before it looks.
    Advance();
    EXPECT_TRUE(FrameIsEnabled(Button(evade)));
    // 49 points against a cost of 50. No advance is needed here, since the change arrives through
    // OnEnduranceChanged.
    character->GetEndurance()->SetPoints(SKILLBAR_BUTTONS_TEST_COST - 1);
    EXPECT_FALSE(FrameIsEnabled(Button(evade)));
    character->GetEndurance()->SetPoints(100);
    EXPECT_TRUE(FrameIsEnabled(Button(evade)));
    ASSERT_TRUE(character->DestroyEndurance());
    EXPECT_FALSE(FrameIsEnabled(Button(evade)));
    EXPECT_TRUE(FrameIsShown(Button(evade)));
    // This endurance would cover the cost, yet the button stays disabled after an advance: the
    // character was forgotten, and it takes another set-character message to bind it.
    ASSERT_TRUE(character->CreateEndurance(100, 100, 100));
    Advance();
    EXPECT_FALSE(FrameIsEnabled(Button(evade)));
    FrameDestroy(evade);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The stance button is hidden without a character; bound, it shows and
// follows the character's stance events.
TEST_F(SkillbarButtonsTest, TheStanceButtonShowsTheStance) {
    CAssertCatcher asserts;
    const uint32_t stance = Make(SkillbarStanceProc);
    EXPECT_EQ(FrameGetNativeSize(stance).x, 32);
    EXPECT_EQ(FrameGetNativeSize(stance).y, 41);
    EXPECT_FALSE(FrameIsShown(Button(stance)));
    EXPECT_FALSE(FrameIsEnabled(Button(stance)));
    {
        // The character lives only in this block, so it is destroyed while the widget still exists
        // and listens to it.
        ChCliTest::CChCliTestControlled controlled;
        CharClient::CCharacter* character = controlled.Get();
        FrameSendMsg(stance, SKILLBAR_STANCE_MSG_SET_CHARACTER, character, nullptr);
        EXPECT_TRUE(FrameIsShown(Button(stance)));
        EXPECT_TRUE(FrameIsEnabled(Button(stance)));
        auto* frame = CtlInstanceFromFrame<ISkillbarStanceFrame>(stance);
        EXPECT_FALSE(frame->IsInCombatStance());
        character->Notify(&CharClient::ICharacterNotify::OnEnterCombatStance);
        EXPECT_TRUE(frame->IsInCombatStance());
        character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStance);
        EXPECT_FALSE(frame->IsInCombatStance());
        // The stance is left entered, so the hiding below is checked from inside the combat
        // stance.
        character->Notify(&CharClient::ICharacterNotify::OnEnterCombatStance);
    }
    // The character went away: hidden again.
    EXPECT_FALSE(FrameIsShown(Button(stance)));
    FrameDestroy(stance);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A click enters the combat stance (order 42) out of it and leaves it
// (order 49) in it, on the character's agent.
TEST_F(SkillbarButtonsTest, TheStanceButtonTogglesTheStance) {
    CAssertCatcher asserts;
    // Here the character outlives the widget: the frame is destroyed before this local goes out of
    // scope.
    ChCliOrderTest::CChCliOrderTestCharacter test(true);
    const uint32_t stance = Make(SkillbarStanceProc);
    FrameSendMsg(stance, SKILLBAR_STANCE_MSG_SET_CHARACTER, &test.character, nullptr);
    const struct {
        bool inStance;
        const char* order;
    } cases[] = {{false, "[42]"}, {true, "[49]"}, {false, "[42]"}};
    for (const auto& c : cases) {
        test.character.Notify(c.inStance ? &CharClient::ICharacterNotify::OnEnterCombatStance
                                         : &CharClient::ICharacterNotify::OnLeaveCombatStance);
        // Drops what the agent has gathered so far, so that the lines taken after the click belong
        // to the click alone.
        test.agent.Take();
        FrameSendMsg(Button(stance), CTL_BTN_MSG_CLICK, nullptr, nullptr);
        const ChCliOrderTest::Lines lines = test.agent.Take();
        // Must be fatal, because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.order;
        EXPECT_NE(lines[0].find(c.order), std::string::npos) << lines[0];
    }
    FrameDestroy(stance);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
