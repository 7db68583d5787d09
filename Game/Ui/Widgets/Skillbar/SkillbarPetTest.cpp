/*
 * Checks the pet bar from three sides: the function that picks the visible children, the whole bar
 * under clicks, and the special-skill frame under mouse input. A test kennel answers from plain
 * fields and logs the commands it gets, so a check can compare the log with the exact text and
 * order expected. The frame tests give a character this kennel, bind the character to the frame
 * and, for the bar, call Advance after a change before looking at the children. Both frame tests
 * end by requiring that no assert was reported.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarPet.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Skillbar;

// A kennel of settable answers that writes one line per command.
class CSkillbarPetTestKennel final : public CharClient::CKennel {
public:
    using CKennel::CKennel;

    // The getters read the fields afresh on each call, so a test can change the kennel under a
    // live bar.
    uint32_t GetPetState() const override { return state; }
    uint32_t GetModeIndex() const override { return mode; }
    bool CanSwapPet() const override { return canSwap; }
    // Counts its calls so that a test can tell whether the bar asks for the cooldown at all. The
    // answer is 1 when a swap is allowed and 0.5, a cooldown half run, when it is not.
    float GetSwapProgress() override {
        ++progressAsked;
        return canSwap ? 1.0f : 0.5f;
    }
    // Records whether there was a target, not which one: command 0 logs "command 0" with a null
    // target and "command 0 target" with an agent.
    void CommandPet(uint32_t command, IAgent* target) override {
        lines.push_back("command " + std::to_string(command) + (target ? " target" : ""));
    }
    void SwapPet() override { lines.push_back("swap"); }
    void ToggleMode() override { lines.push_back("mode"); }

    uint32_t state = 0;
    uint32_t mode = 0;
    bool canSwap = false;
    uint32_t progressAsked = 0;
    // Commands in the order they arrived; comparing the whole vector also catches an extra or
    // repeated one.
    std::vector<std::string> lines;
};

class SkillbarPetTest : public CCtlDialogTestBase {
protected:
    // Makes the bar at its native size with no character bound; the test binds one afterwards by
    // message.
    uint32_t MakeBar() {
        const uint32_t bar = FrameCreate(m_parent, 0x10, 3, SkillbarPetProc, nullptr);
        FrameSetPosAndSize(bar, {100, 0}, FrameGetNativeSize(bar));
        Advance();
        return bar;
    }
    // True only for a child that is both visible and enabled. A false answer does not say which of
    // the two is missing, so the swap button, visible but disabled during its cooldown, is checked
    // with separate calls.
    static bool Shown(uint32_t bar, uint32_t child) {
        const uint32_t frame = FrameGetChild(bar, child);
        return FrameIsShown(frame) && FrameIsEnabled(frame);
    }
    // Sends the click message straight to the button, so no mouse position is involved.
    static void Click(uint32_t bar, uint32_t child) {
        FrameSendMsg(FrameGetChild(bar, child), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }
};

}  // namespace

// Which children show: none of the pet's without a kennel; in pet state 4
// only the replacement; otherwise the command, the mode (of the kennel's
// index) and the special skill.
TEST(SkillbarPetLookTest, PetStateFourLeavesOnlyTheReplacement) {
    ChCliTest::CChCliTestControlled controlled;
    CSkillbarPetTestKennel kennel(controlled.Get());
    // In state 4 the expected mode index is 0 even where the kennel says 1, as the mode button is
    // hidden there. The rows for states 3 and 5 show that only 4 is singled out.
    const struct {
        uint32_t state, mode;
        SkillbarPetLook look;
    } cases[] = {
        {0, 0, {true, false, true, true, 0}}, {0, 1, {true, false, true, true, 1}},
        {2, 1, {true, false, true, true, 1}}, {3, 0, {true, false, true, true, 0}},
        {4, 0, {false, true, false, false, 0}}, {4, 1, {false, true, false, false, 0}},
        {5, 0, {true, false, true, true, 0}},
    };
    for (const auto& c : cases) {
        kennel.state = c.state;
        kennel.mode = c.mode;
        const SkillbarPetLook look = SkillbarPetChooseLook(&kennel);
        EXPECT_EQ(look.command, c.look.command) << c.state << " " << c.mode;
        EXPECT_EQ(look.replacement, c.look.replacement) << c.state << " " << c.mode;
        EXPECT_EQ(look.mode, c.look.mode) << c.state << " " << c.mode;
        EXPECT_EQ(look.special, c.look.special) << c.state << " " << c.mode;
        EXPECT_EQ(look.modeIndex, c.look.modeIndex) << c.state << " " << c.mode;
    }
    const SkillbarPetLook none = SkillbarPetChooseLook(nullptr);
    EXPECT_FALSE(none.command || none.replacement || none.mode || none.special);
    // Created after the table, so it covers only the calls below.
    CAssertCatcher asserts;
    kennel.state = 0;
    // 2 is the first index past the two modes, 0 and 1.
    kennel.mode = 2;
    EXPECT_EQ(SkillbarPetChooseLook(&kennel).modeIndex, 0u);
    EXPECT_TRUE(asserts.Saw("modeIndex < CHAR_KENNEL_RANGER_PET_MODES"));
    // No active pet: the special skill shows nothing.
    const SkillbarPetSpecialState special = SkillbarPetReadSpecial(&kennel);
    EXPECT_EQ(special.skill, nullptr);
    EXPECT_FALSE(special.recharging || special.activating || special.energyNeeded);
}

// The bar follows the kennel's pet state; its buttons send the kennel's
// commands; the swap button shows outside state 4 and is enabled only when
// the kennel allows a swap; the kennel's end forgets the character.
TEST_F(SkillbarPetTest, TheBarFollowsThePetStateAndCommandsTheKennel) {
    CAssertCatcher asserts;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    // Allocated with new because the character adopts it; the test keeps the raw pointer to steer
    // the kennel and never deletes it.
    auto* kennel = new CSkillbarPetTestKennel(character);
    ASSERT_TRUE(character->AdoptKennel(kennel));
    const uint32_t bar = MakeBar();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(bar, SKILLBAR_PET_CHILD_WINDOW)));
    for (uint32_t child : {SKILLBAR_PET_CHILD_COMMAND, SKILLBAR_PET_CHILD_REPLACEMENT, SKILLBAR_PET_CHILD_MODE,
                           SKILLBAR_PET_CHILD_SPECIAL, SKILLBAR_PET_CHILD_SWAP})
        EXPECT_FALSE(Shown(bar, child)) << child;

    FrameSendMsg(bar, SKILLBAR_PET_MSG_SET_CHARACTER, character, nullptr);
    Advance();
    EXPECT_TRUE(Shown(bar, SKILLBAR_PET_CHILD_COMMAND));
    EXPECT_TRUE(Shown(bar, SKILLBAR_PET_CHILD_MODE));
    EXPECT_TRUE(Shown(bar, SKILLBAR_PET_CHILD_SPECIAL));
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_REPLACEMENT));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(bar, SKILLBAR_PET_CHILD_SWAP)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(bar, SKILLBAR_PET_CHILD_SWAP)));
    EXPECT_GT(kennel->progressAsked, 0u);

    Click(bar, SKILLBAR_PET_CHILD_COMMAND);
    Click(bar, SKILLBAR_PET_CHILD_MODE);
    // Writing the field notifies nobody, so the bar has to notice it by itself during Advance. The
    // swap button must be enabled before its click is sent.
    kennel->canSwap = true;
    Advance();
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(bar, SKILLBAR_PET_CHILD_SWAP)));
    Click(bar, SKILLBAR_PET_CHILD_SWAP);
    EXPECT_EQ(kennel->lines, (std::vector<std::string>{"command 0", "mode", "swap"}));

    // Pet state 4: the replacement alone, which swaps; no swap button.
    kennel->state = SKILLBAR_PET_STATE_REPLACED;
    // The new state was written without a notice, so unbinding and binding again makes the bar
    // read the kennel afresh.
    FrameSendMsg(bar, SKILLBAR_PET_MSG_SET_CHARACTER, nullptr, nullptr);
    FrameSendMsg(bar, SKILLBAR_PET_MSG_SET_CHARACTER, character, nullptr);
    Advance();
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_COMMAND));
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_MODE));
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_SPECIAL));
    EXPECT_TRUE(Shown(bar, SKILLBAR_PET_CHILD_REPLACEMENT));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(bar, SKILLBAR_PET_CHILD_SWAP)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(bar, SKILLBAR_PET_CHILD_COOLDOWN)));
    // Drops the three earlier lines, so the single swap below can only come from the replacement
    // button.
    kennel->lines.clear();
    Click(bar, SKILLBAR_PET_CHILD_REPLACEMENT);
    EXPECT_EQ(kennel->lines, (std::vector<std::string>{"swap"}));

    // The kennel goes away: the bar forgets the character.
    ASSERT_TRUE(character->DestroyKennel());
    // Treat the kennel pointer as dead from here on: the remaining checks look only at the bar.
    Advance();
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_REPLACEMENT));
    EXPECT_FALSE(Shown(bar, SKILLBAR_PET_CHILD_COMMAND));
    // Destroyed before the count is read, so that a report during teardown is counted too.
    FrameDestroy(bar);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Only the left mouse button uses the special skill (kennel command 2);
// without a character it sends nothing.
TEST_F(SkillbarPetTest, TheSpecialSkillTakesTheLeftButtonOnly) {
    CAssertCatcher asserts;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    auto* kennel = new CSkillbarPetTestKennel(character);
    ASSERT_TRUE(character->AdoptKennel(kennel));
    // The frame stands alone, without the bar around it, so the test binds the character through
    // the frame's own interface.
    const uint32_t special = FrameCreate(m_parent, 0x30, 6, SkillbarPetSpecialSkillProc, nullptr);
    FrameSetPosAndSize(special, {300, 300}, {31, 31});
    Advance();
    CtlInstanceFromFrame<ISkillbarPetSpecialSkillFrame>(special)->SetCharacter(character);
    // Inside the 31 by 31 frame, which spans 300 to 331 on both axes.
    const Vec2 at = {315, 315};
    Move(at);
    // Button 1 goes first, while the log is still empty, so any reaction to it would show.
    Down(1, at, 2);
    Up(1, at, 0);
    EXPECT_TRUE(kennel->lines.empty());
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_EQ(kennel->lines, (std::vector<std::string>{"command 2"}));
    // The character still has its kennel, so an unchanged log shows that unbinding alone silences
    // the frame.
    CtlInstanceFromFrame<ISkillbarPetSpecialSkillFrame>(special)->SetCharacter(nullptr);
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_EQ(kennel->lines.size(), 1u);
    FrameDestroy(special);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
