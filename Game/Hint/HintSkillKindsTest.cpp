// The lessons of skills and weapon sets.

#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Hint/HintKindTestUtil.h"
#include "Game/Hint/HintWeaponSkills.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace HintClient;
using CharClient::ChCliSkillbarTestUtil::Skill;
using CharClient::ICharacterNotify;

// The character's bar takes its slots' skills from a scripted world.
class HintSkillKindsTest : public CHintKindTestBase {
protected:
    // The bar is given the address of m_world, so a test can change the scripted skills after the
    // character exists.
    void Prepare(CharClient::CCharacter* character) override {
        m_bar = new CharClient::CSkillbar(character, &m_world);
        ASSERT_TRUE(character->AdoptSkillbar(m_bar));
    }
    // The base class tears down first because the foe's character was created over the agent in
    // m_foe. Destroying the agent earlier could leave such a character pointing at nothing.
    void TearDown() override {
        CHintKindTestBase::TearDown();
        m_foe.reset();
    }
    // Feeding the world does not touch the bar by itself; RefreshSlots makes the bar read the slot
    // again, and through that the lessons learn of the change.
    void Put(uint32_t slot, uint32_t skill) {
        m_world.Feed(slot, Skill(skill));
        m_bar->RefreshSlots();
    }
    // Everything but the event itself is null or 0, so a lesson that reacts must be reacting to
    // the end of a skill as such.
    void SkillEnd() {
        Character()->Notify(&ICharacterNotify::OnSkillEnd, static_cast<IAgent*>(nullptr),
                            static_cast<ICharacterNotify::Def>(nullptr), uint32_t(0),
                            static_cast<const CharCommon::ISkillAnimationData*>(nullptr));
    }
    // Locks on to a character of the attitude toward the controlled one.
    void LockOn(uint32_t attitude) {
        // The foe gets the id after HINT_TEST_AGENT, so that it does not share that one.
        m_foe.emplace(HINT_TEST_AGENT + 1, CharClient::CHAR_KIND_MONSTER);
        m_foeCharacter = CharClientContext()->CreateCharacter(&*m_foe);
        ASSERT_NE(m_foeCharacter, nullptr);
        // The tests use 1 for a foe and 0 for a friend. The value is set before the lock below, so
        // it is already in place when the lessons hear of the selection.
        m_foeCharacter->SetAttitudeTowardControlled(attitude);
        m_foeCharacter->Finalize();
        // Lives until the function returns, so it covers assertions raised by selecting an agent
        // that is not part of the world.
        CAssertCatcher outsideTheWorld;
        AgentSelectionContextGet()->SetLockedSelection(&*m_foe);
    }
    // The selection is cleared before the character is removed, so nothing stays locked on to an
    // agent whose character is gone.
    void Unlock() {
        AgentSelectionContextGet()->SetLockedSelection(nullptr);
        CharClientContext()->RemoveCharacter(m_foeCharacter);
        m_foeCharacter = nullptr;
    }
    void Unlocked(const Content::ISkillDef* skill, bool flag) {
        // The kind's base type and the notify interface are unrelated, so only a dynamic_cast can
        // cross between them. The skill manager is passed as null.
        dynamic_cast<CharClient::ISkillMgrNotify*>(Kind(HINT_KIND_SKILL_UNLOCKING))->OnSkillUnlocked(nullptr, skill, flag, 0);
    }

    CharClient::ChCliSkillbarTestUtil::CTestWorld m_world;
    CharClient::CSkillbar* m_bar = nullptr;
    // Optional because only the tests that call LockOn need a second agent.
    std::optional<ChCliTest::CChCliTestAgent> m_foe;
    CharClient::CCharacter* m_foeCharacter = nullptr;
};

TEST_F(HintSkillKindsTest, SkillsShowTenSecondsAfterLockingOnToAFoeWithAWeaponSkill) {
    Heard(HINT_KIND_SKILLS);
    LockOn(1);
    Advance(10000);
    EXPECT_EQ(Heard(HINT_KIND_SKILLS), std::vector<std::string>{}) << "no weapon skill: asked again";
    // The first ten seconds ended without a weapon skill. With skill 7 now in slot 5, the lesson
    // shows when the next ten are over: 9999 ms are silent and 1 ms more brings it.
    Put(5, 7);
    Advance(9999);
    EXPECT_EQ(Heard(HINT_KIND_SKILLS), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_SKILLS), std::vector<std::string>{Show(HINT_KIND_SKILLS)});
    Unlock();
    // The end of a skill teaches the lesson even though the foe is no longer selected.
    SkillEnd();
    EXPECT_TRUE(Done(HINT_KIND_SKILLS));
}

TEST_F(HintSkillKindsTest, LockingOnToAFriendStartsNoWait) {
    // With a weapon skill in place, the friend's attitude is the only thing left that can keep the
    // lesson silent.
    Put(5, 7);
    Heard(HINT_KIND_SKILLS);
    LockOn(0);
    Advance(20000);
    EXPECT_EQ(Heard(HINT_KIND_SKILLS), std::vector<std::string>{});
    Unlock();
}

TEST_F(HintSkillKindsTest, AnUnlockedSkillShowsItsLessonUntilItIsOnTheBar) {
    Heard(HINT_KIND_SKILL_UNLOCKING);
    Unlocked(Skill(3), false);
    Advance(1000);
    EXPECT_EQ(Heard(HINT_KIND_SKILL_UNLOCKING), std::vector<std::string>{}) << "an unlock without the flag";
    Unlocked(Skill(3), true);
    // The lesson comes due at 1000 ms, during the pause, and is put off by 5000 ms, so it shows at
    // 4999 + 1 ms after Resume.
    m_context->Pause();
    Advance(1000);
    m_context->Resume();
    Advance(4999);
    EXPECT_EQ(Heard(HINT_KIND_SKILL_UNLOCKING), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_SKILL_UNLOCKING), std::vector<std::string>{Show(HINT_KIND_SKILL_UNLOCKING)});
    // Skill 4 is not the one that was unlocked, so a mere change on the bar is not enough; skill 3
    // must appear there.
    Put(2, 4);
    EXPECT_FALSE(Done(HINT_KIND_SKILL_UNLOCKING)) << "another skill";
    Put(3, 3);
    EXPECT_TRUE(Done(HINT_KIND_SKILL_UNLOCKING));
}

TEST_F(HintSkillKindsTest, TheSecondStanceEndWithASecondSetShowsWeaponSwap) {
    auto* swap = dynamic_cast<CharClient::IInventoryNotify*>(Kind(HINT_KIND_WEAPON_SWAP));
    ASSERT_NE(swap, nullptr);
    Heard(HINT_KIND_WEAPON_SWAP);
    // These three ends must leave no trace. If they were counted, the first end after the second
    // set is equipped would already show the lesson.
    for (int i = 0; i < 3; ++i)
        Character()->Notify(&ICharacterNotify::OnLeaveCombatStance);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SWAP), std::vector<std::string>{}) << "no second set";
    // Set A is not the second set, so the end that follows it counts for nothing either. After a
    // slot of set B is filled, the first end is silent and the second shows the lesson.
    swap->OnItemEquipped(Character(), CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    Character()->Notify(&ICharacterNotify::OnLeaveCombatStance);
    swap->OnItemEquipped(Character(), CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY);
    Character()->Notify(&ICharacterNotify::OnLeaveCombatStance);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SWAP), std::vector<std::string>{});
    Character()->Notify(&ICharacterNotify::OnLeaveCombatStance);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SWAP), std::vector<std::string>{Show(HINT_KIND_WEAPON_SWAP)});
    swap->OnWeaponSwap(Character());
    EXPECT_TRUE(Done(HINT_KIND_WEAPON_SWAP));
}

TEST_F(HintSkillKindsTest, AnEmptySecondSetShowsWeaponSlotWhenTheSetsAreShown) {
    Heard(HINT_KIND_WEAPON_SLOT);
    m_context->OnWeaponSetsShown();
    Advance(499);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SLOT), std::vector<std::string>{});
    // The lesson is due 500 ms after the sets are shown. The pause covers just that moment, which
    // costs another 5000 ms.
    m_context->Pause();
    Advance(1);
    m_context->Resume();
    Advance(4999);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SLOT), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SLOT), std::vector<std::string>{Show(HINT_KIND_WEAPON_SLOT)});
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SLOT), std::vector<std::string>{});
}

TEST_F(HintSkillKindsTest, ACarriedBundleShowsItsLessonUntilItIsDropped) {
    // The bundle is built from this definition, so the test stops here if it is absent.
    ASSERT_NE(Item(), nullptr);
    ChCliTest::CChCliTestItem bundle(9, Item());
    CharClient::CInventory& inventory = m_player->Inventory();
    Heard(HINT_KIND_BUNDLES);
    ASSERT_TRUE(inventory.EquipItem(&bundle, CHAR_EQUIP_SLOT_WEAPON_BUNDLE));
    Advance(199);
    EXPECT_EQ(Heard(HINT_KIND_BUNDLES), std::vector<std::string>{});
    Advance(1);
    EXPECT_EQ(Heard(HINT_KIND_BUNDLES), std::vector<std::string>{Show(HINT_KIND_BUNDLES)});
    Put(6, 8);
    // Skill 9 was not put on the bar, while skill 8 sits in slot 6. Only the second begin
    // therefore starts the 30000 ms after which the hint shows again.
    Character()->Notify(&ICharacterNotify::OnSkillBegin, static_cast<IAgent*>(nullptr), Skill(9));
    Advance(30000);
    EXPECT_EQ(Heard(HINT_KIND_BUNDLES), std::vector<std::string>{}) << "not a weapon skill";
    Character()->Notify(&ICharacterNotify::OnSkillBegin, static_cast<IAgent*>(nullptr), Skill(8));
    Advance(30000);
    EXPECT_EQ(Heard(HINT_KIND_BUNDLES), std::vector<std::string>{Show(HINT_KIND_BUNDLES)});
    // Dropping the bundle teaches the lesson, and it also takes a local object out of the
    // inventory before the test returns.
    ASSERT_TRUE(inventory.UnequipItem(&bundle));
    EXPECT_TRUE(Done(HINT_KIND_BUNDLES));
}

TEST_F(HintSkillKindsTest, AWeaponOfANewTypeShowsWeaponSkillsAMinuteLater) {
    ASSERT_NE(Item(2), nullptr);
    ChCliTest::CChCliTestItem axe(10, Item(2)), key(12, Item(1));
    auto* skills = dynamic_cast<CharClient::IInventoryNotify*>(Kind(HINT_KIND_WEAPON_SKILLS));
    Heard(HINT_KIND_WEAPON_SKILLS);
    // Neither addition may start the wait: the key is no weapon, and the axe arrives as worn
    // equipment. One minute of silence checks both.
    skills->OnItemAdded(Character(), &key, ConstItem::LOCATION_INVENTORY, 0, 0);
    skills->OnItemAdded(Character(), &axe, ConstItem::LOCATION_EQUIPMENT, 0, 0);
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SKILLS), std::vector<std::string>{}) << "no weapon, not into the bags";
    skills->OnItemAdded(Character(), &axe, ConstItem::LOCATION_INVENTORY, 0, 0);
    // The minute ends during the fight, so a whole new minute is waited; leaving combat does not
    // show the lesson at once.
    SetCombat(true);
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SKILLS), std::vector<std::string>{}) << "in combat: a minute more";
    SetCombat(false);
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SKILLS), std::vector<std::string>{Show(HINT_KIND_WEAPON_SKILLS)});
    ASSERT_TRUE(m_player->Inventory().EquipItem(&axe, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY));
    EXPECT_TRUE(Done(HINT_KIND_WEAPON_SKILLS));
    // The axe is a local object, so it must leave the inventory before it is destroyed.
    ASSERT_TRUE(m_player->Inventory().UnequipItem(&axe));
}

TEST_F(HintSkillKindsTest, AWeaponOfATypeAlreadyWornStartsNoWait) {
    ChCliTest::CChCliTestItem axe(10, Item(2)), hatchet(11, Item(3));
    CharClient::CInventory& inventory = m_player->Inventory();
    auto* skills = dynamic_cast<CharClient::IInventoryNotify*>(Kind(HINT_KIND_WEAPON_SKILLS));
    ASSERT_TRUE(inventory.EquipItem(&axe, CHAR_EQUIP_SLOT_WEAPON_TOY));
    EXPECT_FALSE(Done(HINT_KIND_WEAPON_SKILLS)) << "the toy slot's group does not teach it";
    ASSERT_TRUE(inventory.UnequipItem(&axe));
    ASSERT_TRUE(inventory.EquipItem(&axe, CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A));
    // Wearing the axe can mark the lesson done, so the record is cleared and the context told.
    // Otherwise the silence below could come from a finished lesson and not from the known weapon
    // type.
    Account()->ClearFlagsA();
    m_context->OnHintRecordCleared();
    Heard(HINT_KIND_WEAPON_SKILLS);
    // The hatchet has another definition than the axe, so what keeps the lesson silent is the type
    // they share, not the same item.
    skills->OnItemAdded(Character(), &hatchet, ConstItem::LOCATION_INVENTORY, 0, 0);
    Advance(60000);
    EXPECT_EQ(Heard(HINT_KIND_WEAPON_SKILLS), std::vector<std::string>{});
    ASSERT_TRUE(inventory.UnequipItem(&axe));
}

// A sequence record with its charge stages (their ending charge levels),
// bound to a skill as the skill orders bind theirs.
class CHintTestChargedSkill {
public:
    explicit CHintTestChargedSkill(std::vector<uint8_t> levels) {
        for (uint32_t i = 0; i < levels.size() && i < 3; ++i)
            m_image.stages[i] = {100, levels[i]};
        // An empty list gives a null array with count 0, which makes a record without charge
        // stages.
        m_image.record.chargeStages.Set(levels.empty() ? nullptr : m_image.stages, uint32_t(levels.size()));
        // A constructor cannot return the result of Bind, so it is kept for the tests to check
        // before they use the animation.
        m_bound = m_anim.Bind(Skill(1), 0, &m_image.record);
    }
    bool Bound() const { return m_bound; }
    const CharCommon::ISkillAnimationData* Anim() const { return &m_anim; }

private:
    struct CImage {
        CharCommon::PackAnimSequenceData record = {};
        CharCommon::PackAnimSequenceChargeStage stages[3] = {};
    };
    CImage m_image;
    CharCommon::CSkillAnimationData m_anim;
    bool m_bound = false;
};

TEST_F(HintSkillKindsTest, ASkillReleasedBeforeItsLastChargeShowsHoldingSkills) {
    CHintTestChargedSkill charged({10, 40}), uncharged({});
    ASSERT_TRUE(charged.Bound());
    ASSERT_TRUE(uncharged.Bound());
    // Ends skill 1 at the given charge level; a null skill stands for an end that carries no
    // animation data.
    const auto end = [&](const CHintTestChargedSkill* skill, uint32_t stage) {
        Character()->Notify(&ICharacterNotify::OnSkillEnd, static_cast<IAgent*>(nullptr), Skill(1), stage,
                            skill ? skill->Anim() : static_cast<const CharCommon::ISkillAnimationData*>(nullptr));
    };
    Heard(HINT_KIND_HOLD_SKILLS);
    end(&uncharged, 0);
    end(nullptr, 0);
    EXPECT_EQ(Heard(HINT_KIND_HOLD_SKILLS), std::vector<std::string>{}) << "no charge stages, no animation";
    // Level 20 is past the first stage, which ends at 10, but short of the last, which ends at 40,
    // so the skill was let go too early.
    end(&charged, 20);
    EXPECT_EQ(Heard(HINT_KIND_HOLD_SKILLS), std::vector<std::string>{Show(HINT_KIND_HOLD_SKILLS)});
    SetCombat(true);
    // Two early releases in one fight leave a single hint waiting, which shows once when combat
    // ends.
    end(&charged, 20);
    end(&charged, 20);
    EXPECT_EQ(Heard(HINT_KIND_HOLD_SKILLS), std::vector<std::string>{}) << "in combat: waits";
    SetCombat(false);
    EXPECT_EQ(Heard(HINT_KIND_HOLD_SKILLS), std::vector<std::string>{Show(HINT_KIND_HOLD_SKILLS)});
    SetCombat(false);
    EXPECT_EQ(Heard(HINT_KIND_HOLD_SKILLS), std::vector<std::string>{}) << "shown once";
    // Level 40 reaches the end of the last stage, so the skill was held fully and the lesson is
    // learned.
    end(&charged, 40);
    EXPECT_TRUE(Done(HINT_KIND_HOLD_SKILLS));
}

// Group 11 is the answer for slots without a group. Slots 23 and 54 border the whole range, 34 and
// 47 lie at the edges of the gap inside it, and 0xFFFFFFFF is the largest value a slot can have.
// Neighbours such as 27 and 28 share one group.
TEST(HintWeaponGroupTest, EachSlotHasItsGroup) {
    const struct {
        uint32_t slot, group;
    } cases[] = {{23, 11}, {24, 0}, {25, 1}, {26, 2}, {27, 3}, {28, 3}, {29, 4}, {30, 4}, {31, 5}, {32, 5},
                 {33, 6}, {34, 11}, {47, 11}, {48, 7}, {49, 8}, {50, 9}, {51, 9}, {52, 10}, {53, 10}, {54, 11},
                 {0xFFFFFFFFu, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(HintWeaponGroup(c.slot), c.group) << c.slot;
}

}  // namespace
