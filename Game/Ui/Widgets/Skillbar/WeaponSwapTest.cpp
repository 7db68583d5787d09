#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

// The required level of the tests: the configuration's default.
constexpr uint32_t WEAPON_SWAP_TEST_REQUIRED = 7;

}  // namespace

// The button's look, in the order of its tests: no character, the bundle,
// toy and shapeshift sets, the aquatic and terrestrial sets by profession,
// lock, weapons and cooldown, and no set.
TEST(WeaponSwapTest, TheLabelAndArtFollowTheSetTheLevelAndTheCooldown) {
    struct Case {
        const char* name;
        WeaponSwapFacts facts;
        WeaponSwapLook look;
    };
    const Case cases[] = {
        {"no character", {false, 4, 1, 80, 7, true, 1}, {0, WEAPON_SWAP_LOOK_IDLE, false, false}},
        {"bundle", {true, 2, 1, 80, 0, false, 0.5f}, {WEAPON_SWAP_TEXT_BUNDLE, WEAPON_SWAP_LOOK_BUNDLE, true, true}},
        {"toy", {true, 6, 3, 1, 0, false, 1}, {WEAPON_SWAP_TEXT_TOY, WEAPON_SWAP_LOOK_TOY, true, true}},
        {"shapeshift", {true, 3, 1, 80, 0, true, 1}, {WEAPON_SWAP_TEXT_SHAPESHIFT, WEAPON_SWAP_LOOK_IDLE, false, true}},
        {"engineer", {true, 4, 3, 80, 7, true, 1}, {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, false}},
        {"virozuzorida", {true, 0, 6, 80, 7, true, 1}, {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, false}},
        {"locked", {true, 4, 1, 6, 7, true, 1}, {WEAPON_SWAP_TEXT_REQUIRED_LEVEL, WEAPON_SWAP_LOOK_LOCKED, false, true}},
        {"locked aquatic", {true, 0, 1, 6, 7, true, 1}, {WEAPON_SWAP_TEXT_REQUIRED_LEVEL, WEAPON_SWAP_LOOK_LOCKED, false, true}},
        // The paired set of 5 is 4, which is not lockable.
        {"second set low", {true, 5, 1, 6, 7, true, 1}, {WEAPON_SWAP_TEXT_READY, WEAPON_SWAP_LOOK_READY, true, true}},
        {"no weapons at the level", {true, 4, 1, 7, 7, false, 1}, {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, true}},
        {"no weapons above it", {true, 4, 1, 8, 7, false, 1}, {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, false}},
        {"cooling down", {true, 9, 1, 80, 7, true, 0.99f}, {0, WEAPON_SWAP_LOOK_IDLE, false, true}},
        {"ready", {true, 4, 1, 80, 7, true, 1}, {WEAPON_SWAP_TEXT_READY, WEAPON_SWAP_LOOK_READY, true, true}},
        {"ready competitive aquatic", {true, 8, 2, 7, 7, true, 1}, {WEAPON_SWAP_TEXT_READY, WEAPON_SWAP_LOOK_READY, true, true}},
        {"no set", {true, 11, 1, 80, 7, true, 1}, {0, WEAPON_SWAP_LOOK_IDLE, false, false}},
    };
    CAssertCatcher asserts;
    for (const Case& c : cases) {
        const WeaponSwapLook look = WeaponSwapChooseLook(c.facts);
        EXPECT_EQ(look.textId, c.look.textId) << c.name;
        EXPECT_EQ(look.art, c.look.art) << c.name;
        EXPECT_EQ(look.enabled, c.look.enabled) << c.name;
        EXPECT_EQ(look.shown, c.look.shown) << c.name;
    }
    EXPECT_EQ(asserts.Count(), 0u);
    // A set beyond the table is reported and goes on with the progress test.
    const WeaponSwapLook beyond = WeaponSwapChooseLook({true, 40, 1, 80, 7, true, 1});
    EXPECT_TRUE(asserts.Saw("Weapon Swap active weapon set fell through."));
    EXPECT_EQ(beyond.textId, uint32_t(WEAPON_SWAP_TEXT_READY));
}

// A click: the bundle and toy sets swap at once, the shapeshift set does
// nothing, the virozuzorida swaps its profession when it can, everyone
// else cancels what runs and checks the other set's weapons first.
TEST(WeaponSwapTest, AClickChoosesItsSwap) {
    const struct {
        uint32_t set, profession;
        bool professionSwap;
        WeaponSwapAction action;
    } cases[] = {
        {2, 1, false, WEAPON_SWAP_ACTION_SWAP_AT_ONCE}, {6, 6, false, WEAPON_SWAP_ACTION_SWAP_AT_ONCE},
        {3, 1, true, WEAPON_SWAP_ACTION_NONE},          {4, 6, true, WEAPON_SWAP_ACTION_PROFESSION_SWAP},
        {4, 6, false, WEAPON_SWAP_ACTION_NONE},         {4, 1, true, WEAPON_SWAP_ACTION_CANCEL_AND_SWAP},
        {0, 3, false, WEAPON_SWAP_ACTION_CANCEL_AND_SWAP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeaponSwapChooseAction(c.set, c.profession, c.professionSwap), c.action) << c.set << " " << c.profession;
}

// The slots a swap needs: on land the paired set's two hands, in the water
// the other aquatic set's main hand.
TEST(WeaponSwapTest, TheSwapLooksAtTheOtherSetsHands) {
    const struct {
        uint32_t set;
        bool aquatic;
        WeaponSwapSlots slots;
    } cases[] = {
        {4, false, {31, 32}}, {5, false, {29, 30}}, {9, false, {52, 53}}, {10, false, {50, 51}},
        {0, false, {25, CHAR_EQUIP_SLOTS}}, {1, false, {24, CHAR_EQUIP_SLOTS}},
        {0, true, {25, CHAR_EQUIP_SLOTS}}, {4, true, {24, CHAR_EQUIP_SLOTS}},
        {7, true, {49, CHAR_EQUIP_SLOTS}}, {9, true, {48, CHAR_EQUIP_SLOTS}},
    };
    for (const auto& c : cases) {
        const WeaponSwapSlots slots = WeaponSwapTargetSlots(c.set, c.aquatic);
        EXPECT_EQ(slots.mainHand, c.slots.mainHand) << c.set << " " << c.aquatic;
        EXPECT_EQ(slots.offHand, c.slots.offHand) << c.set << " " << c.aquatic;
    }
    EXPECT_TRUE(SkillbarSwapCooldownIsDrawn(0.999f));
    EXPECT_FALSE(SkillbarSwapCooldownIsDrawn(1.0f));
}

class WeaponSwapFrameTest : public CCtlDialogTestBase {
protected:
    uint32_t MakeButton() {
        const uint32_t button = FrameCreate(m_parent, 0x10, 4, SkillbarWeaponSwapProc, nullptr);
        FrameSetPosAndSize(button, {100, 0}, FrameGetNativeSize(button));
        Advance();
        return button;
    }
    static WeaponSwapLook Look(uint32_t button) {
        return CtlInstanceFromFrame<ISkillbarWeaponSwapFrame>(button)->GetLook();
    }
};

// Without a character, or before its managers came, the button waits
// hidden; as 44 x 44 as its art's square.
TEST_F(WeaponSwapFrameTest, WithoutACharacterTheButtonWaitsHidden) {
    CAssertCatcher asserts;
    const uint32_t button = MakeButton();
    EXPECT_EQ(FrameGetNativeSize(button).x, 44);
    EXPECT_EQ(FrameGetNativeSize(button).y, 44);
    EXPECT_FALSE(FrameIsShown(button));
    ChCliTest::CChCliTestControlled controlled;
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, controlled.Get(), nullptr);
    EXPECT_FALSE(FrameIsShown(button));
    Advance();
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, nullptr, nullptr);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Below the required level the locked look tells the level; reaching it
// changes the label without a click and plays the attention animation
// once; above it, without weapons in the other set, the button hides.
TEST_F(WeaponSwapFrameTest, TheRequiredLevelGivesWayAtTheLevel) {
    CAssertCatcher asserts;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    CharClient::CInventory& inventory =
        SkillbarTest::SkillbarTestGiveManagers(character, 4, WEAPON_SWAP_TEST_REQUIRED - 1);
    CharClient::CCoreStats* stats = character->GetCoreStats();
    const uint32_t button = MakeButton();
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, character, nullptr);
    EXPECT_EQ(Look(button).textId, uint32_t(WEAPON_SWAP_TEXT_REQUIRED_LEVEL));
    EXPECT_EQ(Look(button).art, WEAPON_SWAP_LOOK_LOCKED);
    EXPECT_TRUE(FrameIsShown(button));
    EXPECT_FALSE(FrameGetChild(button, WEAPON_SWAP_CHILD_ATTENTION));
    stats->SetBasics(CharClient::CoreStatsBasics{{}, WEAPON_SWAP_TEST_REQUIRED, WEAPON_SWAP_TEST_REQUIRED, 1});
    EXPECT_EQ(Look(button).textId, uint32_t(WEAPON_SWAP_TEXT_UNAVAILABLE));
    EXPECT_TRUE(FrameIsShown(button));
    EXPECT_TRUE(FrameGetChild(button, WEAPON_SWAP_CHILD_ATTENTION));
    FrameDestroy(FrameGetChild(button, WEAPON_SWAP_CHILD_ATTENTION));
    stats->SetBasics(CharClient::CoreStatsBasics{{}, WEAPON_SWAP_TEST_REQUIRED + 1, WEAPON_SWAP_TEST_REQUIRED + 1, 1});
    EXPECT_FALSE(FrameIsShown(button));
    EXPECT_FALSE(FrameGetChild(button, WEAPON_SWAP_CHILD_ATTENTION));
    // The bundle set swaps at once.
    ASSERT_TRUE(inventory.SetActiveWeaponSet(2));
    EXPECT_EQ(Look(button).art, WEAPON_SWAP_LOOK_BUNDLE);
    EXPECT_TRUE(FrameIsShown(button));
    FrameDestroy(button);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// With a weapon in the other set the button is ready; a swap's cooldown
// shows the idle look, and the frame in which the cooldown is over the
// button is ready again without any other event.
TEST_F(WeaponSwapFrameTest, TheCooldownEndsByItself) {
    CAssertCatcher asserts;
    CharClient::ChCliSkillbarTestUtil::CTestClock clock;
    SkillbarTest::CSkillbarTestItem weapon(1);
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    CharClient::CInventory& inventory = SkillbarTest::SkillbarTestGiveManagers(character, 4, 80);
    const uint32_t button = MakeButton();
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, character, nullptr);
    EXPECT_FALSE(FrameIsShown(button));
    ASSERT_TRUE(inventory.EquipItem(&weapon, 31));
    EXPECT_EQ(Look(button).textId, uint32_t(WEAPON_SWAP_TEXT_READY));
    EXPECT_TRUE(Look(button).enabled);
    character->GetSkillbar()->StartTimedLock(1000);
    EXPECT_EQ(Look(button).textId, 0u);
    EXPECT_FALSE(Look(button).enabled);
    EXPECT_TRUE(FrameIsShown(button));
    clock.AdvanceTo(clock.Now() + 999);
    Advance();
    EXPECT_FALSE(Look(button).enabled);
    clock.AdvanceTo(clock.Now() + 1);
    Advance();
    EXPECT_EQ(Look(button).textId, uint32_t(WEAPON_SWAP_TEXT_READY));
    EXPECT_TRUE(Look(button).enabled);
    FrameDestroy(button);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A click sends the swap order (one byte, 40) on the character's agent: at
// once for the bundle and toy sets, after the weapon check for the
// terrestrial sets; the shapeshift set's button is disabled and sends
// nothing.
TEST_F(WeaponSwapFrameTest, AClickSendsTheSwapOrder) {
    CAssertCatcher asserts;
    SkillbarTest::CSkillbarTestItem weapon(1);
    ChCliOrderTest::CChCliOrderTestCharacter test(true);
    CharClient::CCharacter* character = &test.character;
    CharClient::CInventory& inventory = SkillbarTest::SkillbarTestGiveManagers(character, 4, 80);
    ASSERT_TRUE(inventory.EquipItem(&weapon, 31));
    const uint32_t button = MakeButton();
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, character, nullptr);
    const struct {
        uint32_t set;
        bool sent;
    } cases[] = {{2, true}, {6, true}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(inventory.SetActiveWeaponSet(c.set));
        test.agent.Take();
        FrameSendMsg(FrameGetChild(button, WEAPON_SWAP_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr, nullptr);
        const ChCliOrderTest::Lines lines = test.agent.Take();
        ASSERT_EQ(lines.size(), c.sent ? 1u : 0u) << c.set;
        if (c.sent) {
            EXPECT_NE(lines[0].find("[40]"), std::string::npos) << lines[0];
        }
    }
    FrameSendMsg(button, WEAPON_SWAP_MSG_SET_CHARACTER, nullptr, nullptr);
    FrameDestroy(button);
    ASSERT_TRUE(character->DestroyInventory());
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
