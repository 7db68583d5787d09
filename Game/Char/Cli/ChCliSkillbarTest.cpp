// The skill bar: its first state, the choice of each slot's skill, clicks
// and their refusals, the held slot, the pending and ordered bits, the
// out-of-range approach in agent time, the timed lock, the automatic slot,
// the recharges and the slots past the bar that outside input may name.

#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/Common/CharSkillbarTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

// Inside the module's namespace, with no using-directive: the tests share
// their unity chunk with other modules' tests.
namespace CharClient::ChCliSkillbarTestUtil {
namespace {

using Strings = std::vector<std::string>;

// A slot the skill manager's palette fills.
constexpr uint32_t SKILLBAR_TEST_MAIN = CHAR_SKILLBAR_SLOT_UTILITY_1;

// Gives each test a clock, a world that records the bar's calls and a listener that records its
// events, both as strings. Calls and events go to separate lists, so an expectation fixes the
// order within a list but not between the two.
class ChCliSkillbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_listener.owner = Owner();
        m_bar = std::make_unique<CSkillbar>(Owner(), &m_world);
        m_bar->AddNotify(&m_listener);
    }
    void TearDown() override {
        // The destruction test resets m_bar itself, so it may be null here. Otherwise the listener
        // leaves before the bar goes and does not hear of its destruction.
        if (m_bar)
            m_bar->RemoveNotify(&m_listener);
    }
    static CCharacter* Owner() {
        static char s_owner;
        // Only the address counts, as an identity to compare. It points at a single char, so
        // nothing may call through it; a test whose path asks the owner something needs a real
        // character, as the ready test does.
        return reinterpret_cast<CCharacter*>(&s_owner);
    }
    // Puts a skill with flags and range in a slot through its palette.
    void Equip(uint32_t slot, const Content::ISkillDef* skill, uint32_t flags = 0, float range = 0.0f) {
        m_world.Choose(slot, skill);
        m_world.flags[skill] = flags;
        m_world.ranges[skill] = range;
        m_bar->RefreshSlots();
        // Drops the events that equipping itself raised, so a test's expectations start with its
        // first own action.
        Clear();
    }
    void Clear() {
        m_listener.events.clear();
        m_world.calls.clear();
    }

    CTestClock m_clock;
    CTestWorld m_world;
    CTestListener m_listener;
    // Declared last and therefore destroyed first, because the bar keeps a pointer to m_world,
    // which must outlive it.
    std::unique_ptr<CSkillbar> m_bar;
};

TEST_F(ChCliSkillbarTest, NewBarIsEmpty) {
    for (uint32_t slot = 0; slot < CHAR_SKILLBAR_SLOTS; ++slot) {
        EXPECT_EQ(m_bar->GetSlotSkill(slot), nullptr);
        EXPECT_FALSE(m_bar->IsActivationInputPressed(slot));
        EXPECT_FALSE(m_bar->IsSlotPending(slot));
        EXPECT_FALSE(m_bar->IsSlotOrdered(slot));
        EXPECT_FALSE(m_bar->IsSlotRecharging(slot));
    }
    // The slot count serves as the value for no slot: the slots are 0..16, so 17 names none of
    // them. The automatic slot is signed and uses -1 for the same purpose.
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), CHAR_SKILLBAR_SLOTS);
    EXPECT_TRUE(m_bar->IsAutomaticSlot(-1));
    EXPECT_EQ(m_bar->GetTimedLockProgress(), 1.0f);
    // With no skill in any slot the query still answers 144 rather than 0.
    EXPECT_EQ(m_bar->GetMaxSkillRange(), 144.0f);
    EXPECT_EQ(m_bar->GetRechargeRateScale(), 1.0f);
    EXPECT_EQ(m_bar->GetOwnerCharacter(), Owner());
}

// With 600 in slot 1 and 900 in slot 2 the query answers 900.
TEST_F(ChCliSkillbarTest, MaxRangeIsTheLargestSlotRange) {
    Equip(1, Skill(1), 0, 600.0f);
    Equip(2, Skill(2), 0, 900.0f);
    EXPECT_EQ(m_bar->GetMaxSkillRange(), 900.0f);
}

// Which source fills a slot, the first rule that applies; each palette
// gives the slot the skill its entries name.
TEST_F(ChCliSkillbarTest, SlotSkillFollowsTheFirstRuleThatApplies) {
    struct Palettes {
        CTestPalette downed, transformation{10}, pet, profession;
    };
    struct Case {
        const char* name;
        uint32_t slot;
        // A lambda without captures converts to this plain function pointer, so a case receives
        // its slot, world and palettes as arguments.
        void (*setUp)(SkillbarSlotSources&, CTestWorld&, Palettes&, uint32_t slot);
        uint32_t expected;  // skill index; 0 for none
    };
    // Where sources compete, each gives a different skill index, so the result tells which rule
    // won. In the first case the downed palette offers Skill 9 and the skill manager Skill 1;
    // expecting 9 shows that the downed rule goes first.
    const Case cases[] = {
        {"downed player takes the downed palette", 2,
         [](SkillbarSlotSources& s, CTestWorld& w, Palettes& p, uint32_t slot) {
             w.isDowned = true; p.downed.Give(slot, Skill(9)); s.downedPalette = &p.downed; w.Choose(slot, Skill(1)); }, 9},
        {"downed creature keeps its own palette", 2,
         [](SkillbarSlotSources& s, CTestWorld& w, Palettes& p, uint32_t slot) {
             // The sources compete as in the case above, but isPlayer is false: the downed palette
             // is passed over and Skill 1 stays.
             w.isDowned = true; w.isPlayer = false; p.downed.Give(slot, Skill(9)); s.downedPalette = &p.downed;
             w.Choose(slot, Skill(1)); }, 1},
        {"downed palette without the slot leaves it empty", 2,
         [](SkillbarSlotSources& s, CTestWorld& w, Palettes& p, uint32_t) {
             // The downed palette gives slot 0 only. Slot 2 stays empty, because a rule that
             // applies decides the slot even when its palette has nothing for it; there is no fall
             // through to Skill 1.
             w.isDowned = true; p.downed.Give(0, Skill(9)); s.downedPalette = &p.downed; w.Choose(2, Skill(1)); }, 0},
        {"transformation fills slots 0..4 by the transformed slots", 4,
         [](SkillbarSlotSources& s, CTestWorld& w, Palettes& p, uint32_t slot) {
             s.transformed = true; p.transformation.Give(slot, Skill(2)); s.transformationPalette = &p.transformation;
             w.Choose(slot, Skill(1)); }, 2},
        {"transformation leaves the other slots", 12,
         [](SkillbarSlotSources& s, CTestWorld&, Palettes& p, uint32_t slot) {
             // Slot 12 lies outside 0..4, so the active transformation does not touch it and
             // profession Skill 5 fills it.
             s.transformed = true; p.transformation.Give(0, Skill(2)); s.transformationPalette = &p.transformation;
             s.profession = Skill(5); (void)slot; }, 5},
        {"pet skills fill slot 11", 11,
         [](SkillbarSlotSources& s, CTestWorld&, Palettes& p, uint32_t slot) {
             s.hasPetSkills = true; p.pet.Give(slot, Skill(3)); s.petPalette = &p.pet; }, 3},
        {"profession palette fills 12..15", 13,
         [](SkillbarSlotSources& s, CTestWorld&, Palettes& p, uint32_t slot) {
             p.profession.Give(slot, Skill(4)); s.professionPalette = &p.profession; s.profession = Skill(5); }, 4},
        {"profession palette in state 5 fills any slot", 3,
         [](SkillbarSlotSources& s, CTestWorld& w, Palettes& p, uint32_t slot) {
             // Slot 3 is outside 12..15, yet in state 5 the profession palette reaches it and goes
             // before the skill manager's Skill 1.
             w.professionState = 5; p.profession.Give(slot, Skill(4)); s.professionPalette = &p.profession;
             w.Choose(slot, Skill(1)); }, 4},
        {"transformation bit 3 passes over the palette", 13,
         [](SkillbarSlotSources& s, CTestWorld&, Palettes& p, uint32_t slot) {
             // The bit does not make way for the profession skill either: the slot is expected
             // empty, not with Skill 5.
             s.transformationFlagBit3 = true; p.profession.Give(slot, Skill(4)); s.professionPalette = &p.profession;
             s.profession = Skill(5); }, 0},
        {"profession skill without palette", 12,
         [](SkillbarSlotSources& s, CTestWorld&, Palettes&, uint32_t) { s.profession = Skill(5); }, 5},
        {"reaction slot has no palette", 10,
         [](SkillbarSlotSources&, CTestWorld& w, Palettes&, uint32_t) { w.Choose(0, Skill(1)); }, 0},
        {"the skill manager's palette fills slots 0..4", 0,
         [](SkillbarSlotSources&, CTestWorld& w, Palettes&, uint32_t slot) { w.Choose(slot, Skill(1)); }, 1},
        {"a skill the owner does not know stays off", 0,
         [](SkillbarSlotSources&, CTestWorld& w, Palettes&, uint32_t slot) {
             w.Choose(slot, Skill(1)); w.unknown[Skill(1)] = true; }, 0},
        {"no weapon in hand: no weapon skills", 5,
         [](SkillbarSlotSources&, CTestWorld& w, Palettes&, uint32_t) { w.Choose(0, Skill(1)); }, 0},
    };
    for (const Case& c : cases) {
        // A fresh world, palettes and bar per case keep one case's sources out of the next. The
        // bar is declared last, so it goes before the world it points to.
        CTestWorld world;
        Palettes palettes;
        c.setUp(world.sources[c.slot], world, palettes, c.slot);
        CSkillbar bar(Owner(), &world);
        bar.RefreshSlots();
        // Index 0 means an empty slot, so it is turned into null here instead of being passed to
        // Skill.
        EXPECT_EQ(bar.GetSlotSkill(c.slot), c.expected ? Skill(c.expected) : nullptr) << c.name;
    }
}

// The bar answers the palette rules from its own state and its world.
TEST_F(ChCliSkillbarTest, TheBarAnswersThePaletteRules) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1));
    const CharCommon::ISkillbarCommon& common = *m_bar;
    EXPECT_EQ(common.GetSlotSkill(SKILLBAR_TEST_MAIN), Skill(1));
    EXPECT_EQ(common.GetSlotPalette(SKILLBAR_TEST_MAIN), &m_world.slotPalettes[SKILLBAR_TEST_MAIN]);
    EXPECT_EQ(common.GetHand1Palette(), nullptr);
    // 23 is the answer for a hand without a weapon; the weapon slot test below expects 16 for a
    // shield in the second hand.
    EXPECT_EQ(common.GetHand1WeaponKind(), 23u);
    EXPECT_EQ(common.GetHand2WeaponKind(), 23u);
    EXPECT_FALSE(common.AllowsFlaggedPalettes());
    EXPECT_FALSE(common.HasQueuedSkill());
    EXPECT_FALSE(common.IsRecharging(Skill(1)));
    m_bar->UpdateRecharge(Skill(1), 10, 20);
    EXPECT_TRUE(common.IsRecharging(Skill(1)));
    // HasQueuedSkill reads whether the server gave a slot 10 skill, so the null source agent makes
    // no difference to it.
    m_bar->SetServerSlot10Skill(Skill(2), nullptr);
    EXPECT_TRUE(common.HasQueuedSkill());
    CAssertCatcher asserts;
    // Palettes are answered for slots 0..4. Slot 5 is the first one past that range, so the call
    // asserts and gives null.
    EXPECT_EQ(common.GetSlotPalette(5), nullptr);
    EXPECT_TRUE(asserts.Saw("skillbarSlot <= CHAR_SKILLBAR_SLOT_ELITE"));
}

// The weapon slots take the palettes of the weapons in the owner's hands,
// whose kinds the entries' weapon requirements read; slot 16 the extra
// item's.
TEST_F(ChCliSkillbarTest, WeaponSlotsTakeTheHandsPalettes) {
    // Sword and pick share one palette, whose groups fill slot 5 (Main1), slot 6 (Main2) and slot
    // 16 (Gathering). In Main1 the first entry, Strike, asks for a shield in the off hand and
    // Plain asks for nothing, so a sword with a shield gives Strike and a sword alone gives Plain.
    // The shield names no palette, so on its own it fills no slot.
    CharCommonTest::CTestContent content(
        std::string(CharCommonTest::s_charCommonTestSkills) +
        "<SkillPaletteDef Name='Sword Skills' DataId='500' Type='Standard'>"
        "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Strike' WeaponOffhand='Shield'/>"
        "<Skill Name='Plain'/></SkillGroup>"
        "<SkillGroup Profession='None' SlotType='Main2'><Skill Name='Swim Strike'/></SkillGroup>"
        "<SkillGroup Profession='None' SlotType='Gathering'><Skill Name='Belt'/></SkillGroup></SkillPaletteDef>"
        "<ItemDef Name='Sword' DataId='1' Rarity='Basic' Type='Weapon'>"
        "<Weapon Type='Sword' DamageType='Physical' SkillPalette='Sword Skills'/></ItemDef>"
        "<ItemDef Name='Shield' DataId='2' Rarity='Basic' Type='Weapon'><Weapon Type='Shield' DamageType='Physical'/>"
        "</ItemDef>"
        "<ItemDef Name='Pick' DataId='3' Rarity='Basic' Type='Gathering'>"
        "<Gathering Type='Mining' SkillPalette='Sword Skills'/></ItemDef>");
    const auto skill = [](const char* name) { return CharCommonTest::CTestContent::Skill(name); };
    const struct {
        const char* name;
        const char* hand1;
        const char* hand2;
        const char* extra;
        const char* slot5;
        const char* slot6;
        const char* slot16;
    } cases[] = {
        {"sword and shield", "Sword", "Shield", "", "Strike", "Swim Strike", ""},
        {"sword alone", "Sword", "", "", "Plain", "Swim Strike", ""},
        {"shield alone", "", "Shield", "", "", "", ""},
        {"a gathering tool", "", "", "Pick", "", "", "Belt"},
    };
    for (const auto& c : cases) {
        CTestWorld world;
        const char* const items[] = {c.hand1, c.hand2, c.extra};
        // Item 0 is the first hand, 1 the second and 2 the extra item; an empty name leaves that
        // place null.
        for (uint32_t item = 0; item < 3; ++item)
            world.items[item] = *items[item] ? CharCommonTest::CTestContent::Item(items[item]) : nullptr;
        CSkillbar bar(Owner(), &world);
        bar.RefreshSlots();
        EXPECT_EQ(bar.GetSlotSkill(5), *c.slot5 ? skill(c.slot5) : nullptr) << c.name;
        EXPECT_EQ(bar.GetSlotSkill(6), *c.slot6 ? skill(c.slot6) : nullptr) << c.name;
        // The sword's palette has no group for this slot and the shield has no palette, so it
        // stays empty in all four cases.
        EXPECT_EQ(bar.GetSlotSkill(8), nullptr) << c.name;
        EXPECT_EQ(bar.GetSlotSkill(16), *c.slot16 ? skill(c.slot16) : nullptr) << c.name;
        EXPECT_EQ(bar.GetHand2WeaponKind(), *c.hand2 ? 16u : 23u) << c.name;
    }
}

// The ready call is for the controlled player's bar only; on another it
// asserts and changes nothing.
TEST_F(ChCliSkillbarTest, ReadyFillsOnlyTheControlledPlayersBar) {
    CContext* context = CharClientContext();
    const uint8_t guid[16] = {};
    CPlayer* player = context->CreatePlayer(7, u"Seven", guid);
    ASSERT_NE(player, nullptr);
    // The agent's kind carries the player's number: CHAR_KIND_PLAYER + 7 makes its character that
    // of player 7, which the ready call later compares with the controlled player.
    ChCliTest::CChCliTestAgent playerAgent(70, CHAR_KIND_PLAYER + 7);
    ChCliTest::CChCliTestAgent monsterAgent(71, CHAR_KIND_MONSTER);
    CCharacter* playerCharacter = context->CreateCharacter(&playerAgent);
    CCharacter* monster = context->CreateCharacter(&monsterAgent);
    ASSERT_TRUE(playerCharacter && monster);
    m_world.Choose(SKILLBAR_TEST_MAIN, Skill(1));
    {
        // Real characters are needed here, since the ready call asks its owner for the player. The
        // enclosing scope ends both bars before their characters are removed.
        CSkillbar playerBar(playerCharacter, &m_world);
        CSkillbar monsterBar(monster, &m_world);
        context->SetControlledPlayer(player);
        {
            CAssertCatcher asserts;
            monsterBar.OnControlledCharacterReady();
            EXPECT_TRUE(asserts.Saw("m_ownerCharacter->IsPlayer()"));
        }
        EXPECT_EQ(monsterBar.GetSlotSkill(SKILLBAR_TEST_MAIN), nullptr);
        playerBar.OnControlledCharacterReady();
        EXPECT_EQ(playerBar.GetSlotSkill(SKILLBAR_TEST_MAIN), Skill(1));
        context->SetControlledPlayer(nullptr);
        // The palette now names Skill 2, so a refresh that ran in spite of the assertion would
        // show. Finding Skill 1 in the slot afterwards proves that the bar was left alone.
        m_world.Choose(SKILLBAR_TEST_MAIN, Skill(2));
        {
            CAssertCatcher asserts;
            playerBar.OnControlledCharacterReady();
            EXPECT_TRUE(asserts.Saw("m_ownerCharacter->GetPlayer() == CharClientContext()->GetControlledPlayer()"));
        }
        EXPECT_EQ(playerBar.GetSlotSkill(SKILLBAR_TEST_MAIN), Skill(1));
    }
    context->RemoveCharacter(monster);
    context->RemoveCharacter(playerCharacter);
    context->DestroyPlayer(player);
}

TEST_F(ChCliSkillbarTest, ServerReactionSkillFillsSlot10) {
    CTestAgent source(7, AGENT_TYPE_GADGET, {}, 0.0f);
    m_bar->SetServerSlot10Skill(Skill(6), &source);
    EXPECT_EQ(m_bar->GetSlotSkill(CHAR_SKILLBAR_SLOT_REACTION), Skill(6));
    EXPECT_TRUE(m_bar->HasServerSlot10Skill());
    EXPECT_EQ(m_bar->GetServerSlot10Source(), &source);
    // Both events carry the previous skill, here none because the slot was empty. The server's
    // skill shows at once, without a call of RefreshSlots by the test.
    EXPECT_EQ(m_listener.events, (Strings{"replaced 10 none", "changed 10 none"}));
}

TEST_F(ChCliSkillbarTest, RefreshRaisesEventsOnlyForChangedSlots) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1));
    // The sources are the same as at the last refresh, so no slot changes and no listener is
    // called.
    m_bar->RefreshSlots();
    EXPECT_TRUE(m_listener.events.empty());
    m_world.Choose(SKILLBAR_TEST_MAIN, Skill(2));
    m_bar->RefreshSlots();
    // The events name the slot and the skill that went, s1, not the new one; a listener reads the
    // new skill from the bar.
    EXPECT_EQ(m_listener.events, (Strings{"replaced 1 s1", "changed 1 s1"}));
}

TEST_F(ChCliSkillbarTest, HeldSlotLosesItsHoldBeforeTheChangeEvents) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1), SKILLBAR_SKILL_FLAG_GROUND_TARGETED);
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    ASSERT_TRUE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN));
    Clear();
    m_world.Choose(SKILLBAR_TEST_MAIN, Skill(2));
    m_bar->RefreshSlots();
    EXPECT_FALSE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN));
    // The cancelled event comes first, so a listener that hears of the replaced skill has already
    // been told that the input on the old one is over.
    EXPECT_EQ(m_listener.events, (Strings{"cancelled 1", "replaced 1 s1", "changed 1 s1"}));
}

// A refused click posts its text on channel 1 as kind 6, reports its reason
// through the owner and changes nothing on the bar.
TEST_F(ChCliSkillbarTest, RefusedActivationReportsItsReason) {
    struct Case {
        const char* name;
        uint32_t flags;
        void (*setUp)(CTestWorld&, CSkillbar&);
        uint32_t reason;
        const char16_t* text;
    };
    // The first six cases break one condition each. The last two break two at once to pin the
    // order of the checks: the target goes before the recharge and the profession's cost before
    // the resource.
    const Case cases[] = {
        {"target the skill may not affect", SKILLBAR_SKILL_FLAG_REQUIRES_TARGET, [](CTestWorld& w, CSkillbar&) { w.relation = 3; },
         SKILLBAR_REFUSED_TARGET, u"Invalid target."},
        {"in combat on a public map", SKILLBAR_SKILL_FLAG_PVE_OUT_OF_COMBAT, [](CTestWorld& w, CSkillbar&) { w.inCombat = true; },
         SKILLBAR_REFUSED_IN_COMBAT, u"You cannot use that skill in combat."},
        {"recharging", 0, [](CTestWorld&, CSkillbar& b) { b.UpdateRecharge(Skill(1), 500, 1000); },
         SKILLBAR_REFUSED_RECHARGING, u"That skill is recharging."},
        {"profession cost", 0, [](CTestWorld& w, CSkillbar&) { w.hasProfessionResource = false; },
         SKILLBAR_REFUSED_PROFESSION, u"Not enough initiative."},
        {"resource cost", 0, [](CTestWorld& w, CSkillbar&) { w.canAfford = false; }, SKILLBAR_REFUSED_RESOURCE,
         u"Not enough energy."},
        {"busy order", 0, [](CTestWorld& w, CSkillbar&) { w.orderBlocks = true; }, SKILLBAR_REFUSED_BUSY,
         u"You are busy."},
        {"target checked before the recharge", SKILLBAR_SKILL_FLAG_REQUIRES_TARGET,
         [](CTestWorld& w, CSkillbar& b) { w.relation = 0; b.UpdateRecharge(Skill(1), 500, 1000); },
         SKILLBAR_REFUSED_TARGET, u"Invalid target."},
        {"profession checked before the resource", 0,
         [](CTestWorld& w, CSkillbar&) { w.hasProfessionResource = false; w.canAfford = false; },
         SKILLBAR_REFUSED_PROFESSION, u"Not enough initiative."},
    };
    for (const Case& c : cases) {
        CTestWorld world;
        world.Choose(SKILLBAR_TEST_MAIN, Skill(1));
        world.flags[Skill(1)] = c.flags;
        CTestListener listener;
        listener.owner = Owner();
        CSkillbar bar(Owner(), &world);
        bar.RefreshSlots();
        // Runs after the refresh, so the slot already holds Skill 1 when a condition is broken.
        // The recharge cases also need the bar itself, since they put the recharge on it.
        c.setUp(world, bar);
        // The listener joins after the refresh, whose slot events would otherwise be in the list.
        // It sees just the click, and a refused click must raise nothing.
        bar.AddNotify(&listener);
        bar.ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
        // The chat line goes out before the owner hears the reason. The 1 and 6 are
        // SKILLBAR_CHAT_CHANNEL and SKILLBAR_CHAT_KIND, and the last number is the
        // SKILLBAR_REFUSED value.
        EXPECT_EQ(world.calls, (Strings{"chat 1 6", "refused s1 " + std::to_string(c.reason)})) << c.name;
        EXPECT_EQ(world.chatTexts, std::vector<std::u16string>{c.text}) << c.name;
        EXPECT_TRUE(listener.events.empty()) << c.name;
        EXPECT_FALSE(bar.IsActivationInputPressed(SKILLBAR_TEST_MAIN)) << c.name;
        EXPECT_FALSE(bar.IsSlotPending(SKILLBAR_TEST_MAIN)) << c.name;
        bar.RemoveNotify(&listener);
    }
}

// The same flag with inCombat set is refused in the test above, where the map type keeps its
// default. Here the map type alone lifts the rule.
TEST_F(ChCliSkillbarTest, OutOfCombatSkillsAreFreeOnCompetitiveMaps) {
    // Competitive play, guild battle, world and the three home maps.
    for (uint32_t mapType : {2u, 3u, 9u, 10u, 11u, 12u}) {
        CTestWorld world;
        world.Choose(SKILLBAR_TEST_MAIN, Skill(1));
        world.flags[Skill(1)] = SKILLBAR_SKILL_FLAG_PVE_OUT_OF_COMBAT | SKILLBAR_SKILL_FLAG_INSTANT;
        world.inCombat = true;
        world.mapType = mapType;
        CSkillbar bar(Owner(), &world);
        bar.RefreshSlots();
        bar.ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
        // A single order call means the click passed: a refusal would have left a chat line and a
        // reason instead.
        EXPECT_EQ(world.calls, Strings{"order s1 at none slot 1"}) << mapType;
    }
}

// The requested event comes last in every case, also when nothing is ordered, and the slot is held
// afterwards even if it is empty. The pending bit is set only where an order goes out for a skill
// that is not instant; a ground-targeted skill sends no order at the press.
TEST_F(ChCliSkillbarTest, ActivationOutcomesBySkillKind) {
    struct Case {
        const char* name;
        const Content::ISkillDef* skill;
        uint32_t flags;
        bool dead;
        Strings events;
        Strings calls;
        bool pending;
    };
    const Case cases[] = {
        {"ordinary skill is ordered and pending", Skill(1), 0, false, {"pending 1", "requested 1 none"},
         {"order s1 at none slot 1"}, true},
        {"instant skill is not pending", Skill(1), SKILLBAR_SKILL_FLAG_INSTANT, false, {"requested 1 none"},
         {"order s1 at none slot 1"}, false},
        {"ground-targeted skill starts targeting", Skill(1), SKILLBAR_SKILL_FLAG_GROUND_TARGETED, false,
         {"ground 1 s1", "requested 1 none"}, {}, false},
        {"dead owner does not target the ground", Skill(1), SKILLBAR_SKILL_FLAG_GROUND_TARGETED, true,
         {"requested 1 none"}, {}, false},
        {"empty slot is held, nothing ordered", nullptr, 0, false, {"requested 1 none"}, {}, false},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's bar. Equip ends with Clear, which also drops what the
        // previous pass recorded while cleaning up.
        Equip(SKILLBAR_TEST_MAIN, c.skill, c.flags);
        m_world.isDead = c.dead;
        m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
        EXPECT_EQ(m_listener.events, c.events) << c.name;
        EXPECT_EQ(m_world.calls, c.calls) << c.name;
        EXPECT_EQ(m_bar->IsSlotPending(SKILLBAR_TEST_MAIN), c.pending) << c.name;
        EXPECT_TRUE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN)) << c.name;
        // The next pass needs a bar with no pending bit and no held slot. A slot still held would
        // take the path of a repeated or aborted input instead of a first click.
        m_bar->SetSlotPending(SKILLBAR_TEST_MAIN, false);
        m_bar->CancelActivationInput();
    }
}

TEST_F(ChCliSkillbarTest, HeldGroundSkillActivatedAgainRepeatsOnly) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1), SKILLBAR_SKILL_FLAG_GROUND_TARGETED);
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    Clear();
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    // Only OnGroundTargetingRepeated is raised: no second request and no order. The slot stays
    // held, so a later release can still hand it to the orders.
    EXPECT_EQ(m_listener.events, Strings{"ground again"});
    EXPECT_TRUE(m_world.calls.empty());
    EXPECT_TRUE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN));
}

TEST_F(ChCliSkillbarTest, ActivatingAnotherSlotAbortsTheHeldOne) {
    // Instant skills set no pending bit, which keeps pending events out of the lists compared
    // below.
    Equip(SKILLBAR_TEST_MAIN, Skill(1), SKILLBAR_SKILL_FLAG_INSTANT);
    Equip(SKILLBAR_TEST_MAIN + 1, Skill(2), SKILLBAR_SKILL_FLAG_INSTANT);
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    Clear();
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN + 1, nullptr);
    EXPECT_EQ(m_listener.events, (Strings{"released 1", "requested 2 none"}));
    // The order manager ends the held input of slot 1 before it gets the order for slot 2, so the
    // two activations do not overlap. The listener likewise hears the release before the new
    // request.
    EXPECT_EQ(m_world.calls, (Strings{"end input", "order s2 at none slot 2"}));
    EXPECT_TRUE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN + 1));
}

TEST_F(ChCliSkillbarTest, ReleaseHandsTheHeldSlotToTheOrders) {
    CTestAgent target(21, AGENT_TYPE_CHAR, {}, 0.0f);
    Equip(SKILLBAR_TEST_MAIN, Skill(1), SKILLBAR_SKILL_FLAG_GROUND_TARGETED);
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    Clear();
    m_bar->ReleaseActivationInput(&target);
    // The press had no target; the release supplies agent 21. The held slot goes to the orders
    // first and the input is ended after that, since ending it clears the hold that names the
    // slot.
    EXPECT_EQ(m_world.calls, (Strings{"release at 21 slot 1", "end input"}));
    // For a ground-targeted skill the pending bit comes with the release, not with the press.
    EXPECT_EQ(m_listener.events, (Strings{"pending 1", "released 1"}));
    EXPECT_FALSE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN));
    // Aborting a held ground-targeted slot does nothing.
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, nullptr);
    Clear();
    m_bar->AbortActivationInput(SKILLBAR_TEST_MAIN);
    EXPECT_TRUE(m_bar->IsActivationInputPressed(SKILLBAR_TEST_MAIN));
    EXPECT_TRUE(m_listener.events.empty());
}

// A target 1 unit inside range plus radius, with the approach preference.
class ChCliSkillbarApproachTest : public ChCliSkillbarTest {
protected:
    void SetUp() override {
        ChCliSkillbarTest::SetUp();
        Equip(SKILLBAR_TEST_MAIN, Skill(1), 0, 600.0f);
    }
    // The reach is the skill's range plus the target's radius, 600 + 50 = 650, against a distance
    // of 649.
    CTestAgent m_target{33, AGENT_TYPE_CHAR, {649.0f, 0.0f, 0.0f}, 50.0f};
};

TEST_F(ChCliSkillbarApproachTest, WithoutThePreferenceTheSkillIsOrderedAtOnce) {
    // 5000 is far beyond the reach of 650. Without the approach preference that does not matter:
    // the order goes out at once and no approach slot is set.
    m_target.m_position = {5000.0f, 0.0f, 0.0f};
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, &m_target);
    EXPECT_EQ(m_world.calls, Strings{"order s1 at 33 slot 1"});
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), CHAR_SKILLBAR_SLOTS);
}

TEST_F(ChCliSkillbarApproachTest, ATargetInRangeThatCannotStartIsApproached) {
    // prefFlags is a bit mask and the preference constants are bit positions, hence the shift.
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_APPROACH;
    // Being in range is not enough to order at once: a skill that the world says cannot start yet
    // also leads to an approach, even at 649 of 650.
    m_world.canStart = false;
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, &m_target);
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), SKILLBAR_TEST_MAIN);
    EXPECT_EQ(m_world.calls, (Strings{"watch 33", "chase 33"}));
    // The event describes the state before the change: slot 17 for none, no target and the huge
    // point.
    EXPECT_EQ(m_listener.events, Strings{"out of range was 17 none huge"});
    EXPECT_EQ(m_bar->GetOutOfRangeActivationTargetAgent(), &m_target);
    EXPECT_EQ(m_bar->GetOutOfRangeActivationTargetRadius(), 50.0f);
}

TEST_F(ChCliSkillbarApproachTest, ThePollWaitsFor32UnitsOfSlack) {
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_APPROACH;
    // 700 is past the reach of 650, so the click starts an approach and schedules the first poll
    // 40 ms later.
    m_target.m_position = {700.0f, 0.0f, 0.0f};
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, &m_target);
    ASSERT_EQ(m_bar->GetOutOfRangeActivationSlot(), SKILLBAR_TEST_MAIN);
    EXPECT_EQ(m_bar->GetDueTime(), m_clock.Now() + 40);
    // Inside range plus radius by 1, but not by the slack.
    m_target.m_position = {649.0f, 0.0f, 0.0f};
    Clear();
    m_clock.AdvanceTo(40);
    EXPECT_TRUE(m_world.calls.empty());
    // At 649 the distance is within 650 but not within 650 - 32 = 618, so the poll at 40 orders
    // nothing and comes back 40 ms later.
    EXPECT_EQ(m_bar->GetDueTime(), 80u);
    // Exactly 650 - 32: the boundary itself counts as in range, so this poll sends the order.
    m_target.m_position = {618.0f, 0.0f, 0.0f};
    m_clock.AdvanceTo(80);
    EXPECT_EQ(m_world.calls, Strings{"order s1 at 33 slot 1"});
    // Sending the order makes the slot pending but does not end the approach. That happens when
    // SetSlotOrdered reports that the order has started.
    EXPECT_TRUE(m_bar->IsSlotPending(SKILLBAR_TEST_MAIN));
    // Pending again while pending: the poll comes back in 200 ms.
    m_bar->SetSlotPending(SKILLBAR_TEST_MAIN, true);
    // The clock stands at 80, so 200 ms more gives 280 in place of the usual 40 ms step.
    EXPECT_EQ(m_bar->GetDueTime(), 280u);
    // The order starts: the approach ends and the slot is no longer pending.
    Clear();
    m_bar->SetSlotOrdered(SKILLBAR_TEST_MAIN, true);
    // The approach is closed first, then the ordered bit is set, and the pending bit goes last.
    // The first event still names agent 33, as the target is alive.
    EXPECT_EQ(m_listener.events, (Strings{"out of range was 1 33 huge", "ordered 1", "pending 1"}));
    EXPECT_EQ(m_world.calls, (Strings{"unwatch 33", "chase none"}));
    EXPECT_TRUE(m_bar->IsSlotOrdered(SKILLBAR_TEST_MAIN));
    EXPECT_FALSE(m_bar->IsSlotPending(SKILLBAR_TEST_MAIN));
    EXPECT_FALSE(m_bar->IsScheduled());
}

// The poll goes on until something ends the approach.
TEST_F(ChCliSkillbarApproachTest, TheApproachEndsWithTheSlotOrAnotherClick) {
    struct Case {
        const char* name;
        void (*end)(CTestWorld&, CSkillbar&);
    };
    // Slot SKILLBAR_TEST_MAIN + 1 has no skill here, so the first case also shows that a click on
    // an empty slot is enough to end an approach.
    const Case cases[] = {
        {"another slot is activated", [](CTestWorld&, CSkillbar& b) { b.ActivateSlot(SKILLBAR_TEST_MAIN + 1, nullptr); }},
        {"the slot's skill changes",
         [](CTestWorld& w, CSkillbar& b) { w.Choose(SKILLBAR_TEST_MAIN, Skill(2)); b.RefreshSlots(); }},
        {"the player cancels it", [](CTestWorld&, CSkillbar& b) { b.CancelOutOfRangeActivation(); }},
    };
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_APPROACH;
    // Keeps the target, which is within 650, from being ordered at the click, so every pass begins
    // with an approach.
    m_world.canStart = false;
    for (const Case& c : cases) {
        // The second case leaves Skill 2 in the slot, so Skill 1 is put back before the next
        // approach.
        m_world.Choose(SKILLBAR_TEST_MAIN, Skill(1));
        m_bar->RefreshSlots();
        m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, &m_target);
        ASSERT_EQ(m_bar->GetOutOfRangeActivationSlot(), SKILLBAR_TEST_MAIN) << c.name;
        Clear();
        c.end(m_world, *m_bar);
        EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), CHAR_SKILLBAR_SLOTS) << c.name;
        EXPECT_FALSE(m_bar->IsScheduled()) << c.name;
        ASSERT_FALSE(m_listener.events.empty()) << c.name;
        // The end of the approach must be the first event, ahead of those that the click or the
        // skill change raises by itself.
        EXPECT_EQ(m_listener.events[0], "out of range was 1 33 huge") << c.name;
        EXPECT_EQ(m_world.calls[0], "unwatch 33") << c.name;
        // 100 ms spans two poll steps of 40 ms, so a poll that was still scheduled would have come
        // due.
        m_clock.AdvanceTo(m_clock.Now() + 100);
        EXPECT_EQ(std::count(m_world.calls.begin(), m_world.calls.end(), "order s1 at 33 slot 1"), 0) << c.name;
        // The first case leaves the other slot held; cancelling gives the next pass a bar without
        // a held input.
        m_bar->CancelActivationInput();
    }
}

TEST_F(ChCliSkillbarApproachTest, ALostTargetEndsTheApproach) {
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_APPROACH;
    m_target.m_position = {5000.0f, 0.0f, 0.0f};
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, &m_target);
    Clear();
    CTestAgent other(34, AGENT_TYPE_CHAR, {}, 0.0f);
    // The loss of an agent other than the approached one must leave the approach running.
    m_bar->OnTargetAgentLost(&other);
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), SKILLBAR_TEST_MAIN);
    m_bar->OnTargetAgentLost(&m_target);
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), CHAR_SKILLBAR_SLOTS);
    EXPECT_EQ(m_world.calls, (Strings{"unwatch 33", "chase none"}));
    // For a lost target the event names no agent, unlike the 33 of an approach that ends while its
    // target lives. The world still gets the agent to unwatch, as the calls above show.
    EXPECT_EQ(m_listener.events, Strings{"out of range was 1 none huge"});
    EXPECT_FALSE(m_bar->IsScheduled());
}

TEST_F(ChCliSkillbarTest, AnApproachedAgentThatGoesUnannouncedEndsThePoll) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1), 0, 600.0f);
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_APPROACH;
    // Held by pointer so that the test can destroy the agent in the middle of the approach without
    // calling OnTargetAgentLost.
    auto target = std::make_unique<CTestAgent>(35, AGENT_TYPE_GADGET, Vec3{5000.0f, 0.0f, 0.0f}, 0.0f);
    m_bar->ActivateSlot(SKILLBAR_TEST_MAIN, target.get());
    ASSERT_EQ(m_bar->GetOutOfRangeActivationSlot(), SKILLBAR_TEST_MAIN);
    target.reset();
    Clear();
    // The bar holds the target weakly, so the reference reads null once the agent is gone. The
    // first poll, 40 ms after the click, finds that and ends the approach.
    m_clock.AdvanceTo(40);
    EXPECT_EQ(m_bar->GetOutOfRangeActivationSlot(), CHAR_SKILLBAR_SLOTS);
    EXPECT_EQ(m_listener.events, Strings{"out of range was 1 none huge"});
    EXPECT_FALSE(m_bar->IsScheduled());
}

TEST_F(ChCliSkillbarTest, TimedLockEndsWithItsDuration) {
    m_clock.AdvanceTo(1000);
    m_bar->StartTimedLock(1000);
    EXPECT_EQ(m_listener.events, Strings{"lock"});
    m_clock.AdvanceTo(1500);
    // 500 of 1000 ms have passed since the start at 1000, hence 0.5.
    EXPECT_NEAR(m_bar->GetTimedLockProgress(), 0.5f, 1e-6f);
    m_clock.AdvanceTo(2000);
    // The elapsed time now equals the duration, which already counts as over. This read also makes
    // the bar forget the lock.
    EXPECT_EQ(m_bar->GetTimedLockProgress(), 1.0f);
    // Ended for good: the clock coming round to the lock's time again (after
    // its wrap) finds no lock.
    m_clock.AdvanceTo(0xFFFFFFF0u);
    // A lock that was still stored with its start at 1000 would read 0.5 here again.
    m_clock.AdvanceTo(1500);
    EXPECT_EQ(m_bar->GetTimedLockProgress(), 1.0f);
    Clear();
    // A duration of 0 starts no lock and raises no event, so the progress stays at 1.
    m_bar->StartTimedLock(0);
    EXPECT_TRUE(m_listener.events.empty());
    EXPECT_EQ(m_bar->GetTimedLockProgress(), 1.0f);
}

TEST_F(ChCliSkillbarTest, AutomaticSlotSendsOnlyChanges) {
    // -1 is the value a new bar has, so setting it is no change: nothing is sent and no listener
    // is called.
    m_bar->SetAutomaticSlot(-1);
    EXPECT_TRUE(m_world.calls.empty());
    EXPECT_TRUE(m_listener.events.empty());
    m_bar->SetAutomaticSlot(5);
    EXPECT_EQ(m_world.calls, Strings{"send 64 5"});
    EXPECT_EQ(m_listener.events, Strings{"automatic -1 5"});
    Clear();
    // A value from the server raises the event but is not sent back, since the server already has
    // it.
    m_bar->SetAutomaticSlotFromServer(-1);
    EXPECT_TRUE(m_world.calls.empty());
    EXPECT_EQ(m_listener.events, Strings{"automatic 5 -1"});
    EXPECT_TRUE(m_bar->IsAutomaticSlot(-1));
}

TEST_F(ChCliSkillbarTest, AgentSelectionRequests) {
    CTestAgent agent(44, AGENT_TYPE_CHAR, {}, 0.0f);
    m_bar->SendAgentSelection(&agent);
    m_bar->SendAgentSelection(nullptr);
    // The request carries the agent's id, and 0 when the agent is null.
    EXPECT_EQ(m_world.calls, (Strings{"send 65 44", "send 65 0"}));
    Clear();
    // The server's target differs from the locked selection: ask for it,
    // with the preference only.
    m_world.locked = &agent;
    m_bar->OnSelectionChanged();
    m_world.prefFlags = 1u << SKILLBAR_PREF_FLAG_TARGET_REQUEST;
    m_bar->OnSelectionChanged();
    m_bar->SetServerTarget(&agent);
    m_bar->OnSelectionChanged();
    // Three calls give one request. The first lacks the preference, the second has it while the
    // server's target is still null, and by the third the server's target equals the locked one.
    EXPECT_EQ(m_world.calls, Strings{"send 156"});
}

TEST_F(ChCliSkillbarTest, SlotsPastTheBarAreReportedAndIgnored) {
    CLogCatcher log;
    // The bar has slots 0..16, so 17 is the first number past it. The larger 200 and 40 could not
    // even be used as a shift on a 32-bit mask.
    m_bar->SetSlotPending(17, true);
    m_bar->SetSlotPending(200, false);
    m_bar->ActivateSlot(40, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    EXPECT_TRUE(m_listener.events.empty());
    EXPECT_TRUE(m_world.calls.empty());
    CAssertCatcher asserts;
    // The setters above take numbers from outside and log an error for a bad one. These three
    // calls assert instead, because a bad slot here comes from the caller's own code.
    EXPECT_EQ(m_bar->GetSlotSkill(17), nullptr);
    // 31 would still be a valid bit of the 32-bit mask, so this shows that the check is against
    // the slot count and not the width of the mask.
    EXPECT_FALSE(m_bar->IsSlotPending(31));
    m_bar->SetSlotOrdered(17, true);
    EXPECT_TRUE(asserts.Saw("skillbarSlot < arrsize(m_slotSkillDefs)"));
    EXPECT_TRUE(asserts.Saw("skillbarSlot < CHAR_SKILLBAR_SLOTS"));
    EXPECT_TRUE(m_listener.events.empty());
}

TEST_F(ChCliSkillbarTest, RechargesFromTheServer) {
    Equip(SKILLBAR_TEST_MAIN, Skill(1));
    m_bar->UpdateRecharge(Skill(1), 600, 1000);
    EXPECT_TRUE(m_bar->IsSlotRecharging(SKILLBAR_TEST_MAIN));
    EXPECT_FALSE(m_bar->IsSkillReady(Skill(1)));
    m_clock.AdvanceTo(100);
    CharCommon::SkillRecharge recharge = {};
    ASSERT_TRUE(m_bar->GetSlotRecharge(&recharge, SKILLBAR_TEST_MAIN));
    // 600 ms were left at time 0 and 100 have passed. With 500 of 1000 left the progress is 0.5.
    EXPECT_EQ(recharge.remainingMs, 500u);
    EXPECT_EQ(recharge.totalMs, 1000u);
    EXPECT_NEAR(recharge.progress, 0.5f, 1e-6f);
    // A faster rate halves what is left; a rate of 0 or one that is not
    // finite is refused and the old rate stays.
    m_bar->SetRechargeRateScale(2.0f);
    // The event passes the previous scale, 1.0; the new one is read from the bar.
    EXPECT_EQ(m_listener.events, Strings{"rate was 1.0"});
    ASSERT_TRUE(m_bar->GetSlotRecharge(&recharge, SKILLBAR_TEST_MAIN));
    // Going from scale 1 to 2 turns the remaining 500 ms into 500 / 2 = 250.
    EXPECT_EQ(recharge.remainingMs, 250u);
    {
        CLogCatcher log;
        // NaN has its own place in this list because every ordered comparison with it is false, so
        // a plain test for values of 0 or less would let it through.
        for (float refused : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()})
            m_bar->SetRechargeRateScale(refused);
        // 900 ms left of a total of 800 cannot be, so the report is refused and the running
        // recharge stays. With the four rates above that makes five errors.
        m_bar->UpdateRecharge(Skill(1), 900, 800);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 5u);
    }
    EXPECT_EQ(m_listener.events, Strings{"rate was 1.0"});
    EXPECT_EQ(m_bar->GetRechargeRateScale(), 2.0f);
    ASSERT_TRUE(m_bar->GetSlotRecharge(&recharge, SKILLBAR_TEST_MAIN));
    EXPECT_EQ(recharge.remainingMs, 250u);
    // The queue lets the recharge go when it ends.
    m_clock.AdvanceTo(350);
    // At time 100 there were 250 ms left, so the recharge ends at exactly 350.
    EXPECT_FALSE(m_bar->IsSlotRecharging(SKILLBAR_TEST_MAIN));
    EXPECT_TRUE(m_bar->IsSkillReady(Skill(1)));
}

TEST_F(ChCliSkillbarTest, DestructionTellsAndDropsEveryListener) {
    CTestListener second;
    second.owner = Owner();
    m_bar->AddNotify(&second);
    {
        CAssertCatcher asserts;
        // Adding a listener twice asserts and leaves the list as it was, which is why second hears
        // of the destruction once and not twice below.
        m_bar->AddNotify(&second);
        EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    }
    // Neither listener is removed by the test: the bar drops each one as it tells it. TearDown
    // then finds m_bar null and leaves it alone.
    m_bar.reset();
    EXPECT_EQ(m_listener.events, Strings{"destroyed"});
    EXPECT_EQ(second.events, Strings{"destroyed"});
}

}  // namespace
}  // namespace CharClient::ChCliSkillbarTestUtil
