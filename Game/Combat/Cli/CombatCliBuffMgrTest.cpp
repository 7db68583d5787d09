// The buff managers of combatants as the server's buff messages drive them:
// the sorted buffs, the buff type counts and their events, the activation,
// and what a message the client cannot apply leaves behind.

#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Combat/Cli/CombatCliTestUtil.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Const/ConstLevel.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace CombatCliTest;

constexpr uint32_t s_combatA = COMBAT_TEST_AGENT_A;
constexpr uint32_t s_combatB = COMBAT_TEST_AGENT_B;

// Each case starts on a combatant without buffs; its messages go through
// the message layer in order; the listener's lines, the buffs left and the
// types present are checked.
TEST(CombatCliBuffMgrTest, MessagesAddActivateAndRemoveBuffsWithTheirTypeEvents) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> messages;
        std::vector<std::string> heard;
        std::vector<uint32_t> buffsLeft;
        std::vector<uint32_t> typesPresent;
    };
    const Case cases[] = {
        {"one buff comes and goes",
         {CombatTestBuffAdded(s_combatA, s_combatB, COMBAT_TEST_SKILL_MIGHT, 3), CombatTestBuffRemoved(s_combatA, 0, 3)},
         {"added 3 by 6", "type+ 14", "removed 3 by none", "type- 14"},
         {},
         {}},
        {"two buffs of a type: the type events at the first and the last",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_MIGHT, 3), CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_STRENGTH, 4),
          CombatTestBuffRemoved(s_combatA, 0, 3), CombatTestBuffRemoved(s_combatA, s_combatB, 4)},
         {"added 3 by none", "type+ 14", "added 4 by none", "removed 3 by none", "removed 4 by 6", "type- 14"},
         {},
         {}},
        {"a buff without a type raises no type event",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_PLAIN, 8), CombatTestBuffRemoved(s_combatA, 0, 8)},
         {"added 8 by none", "removed 8 by none"},
         {},
         {}},
        {"enumeration in ascending buff id whatever the order of the adds",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 9), CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_MIGHT, 2),
          CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_PLAIN, 5)},
         {"added 9 by none", "type+ 9", "added 2 by none", "type+ 14", "added 5 by none"},
         {2, 5, 9},
         {COMBAT_TEST_TYPE_FURY, COMBAT_TEST_TYPE_MIGHT}},
        {"an inactive buff is activated once",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_MIGHT, 3, 5000, 1, 0), CombatTestBuffActivated(s_combatA, 3)},
         {"added 3 by none", "type+ 14", "activated 3"},
         {3},
         {COMBAT_TEST_TYPE_MIGHT}},
        {"a removal of a buff never added changes nothing",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 3), CombatTestBuffRemoved(s_combatA, 0, 4)},
         {"added 3 by none", "type+ 9"},
         {3},
         {COMBAT_TEST_TYPE_FURY}},
        {"a buff type that went and comes again is announced again",
         {CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 3), CombatTestBuffRemoved(s_combatA, 0, 3),
          CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 4)},
         {"added 3 by none", "type+ 9", "removed 3 by none", "type- 9", "added 4 by none", "type+ 9"},
         {4},
         {COMBAT_TEST_TYPE_FURY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCombatTestWorld world;
        for (const std::vector<uint8_t>& message : c.messages)
            EXPECT_TRUE(CombatTestReceive(message));
        EXPECT_EQ(world.listener.Take(), c.heard);
        const CombatClient::ICombatant* combatant = world.Combatant(s_combatA);
        EXPECT_EQ(CombatTestBuffIds(combatant), c.buffsLeft);
        for (uint32_t type : {uint32_t(COMBAT_TEST_TYPE_FURY), uint32_t(COMBAT_TEST_TYPE_MIGHT), CombatClient::COMBAT_BUFF_TYPE_NONE}) {
            const bool expected = std::find(c.typesPresent.begin(), c.typesPresent.end(), type) != c.typesPresent.end();
            EXPECT_EQ(combatant->GetBuffMgr()->HasBuffType(type), expected) << "type " << type;
        }
        uint32_t cursor = 0;
        EXPECT_EQ(world.Combatant(s_combatB)->GetBuffMgr()->NextBuff(&cursor), nullptr) << "the other combatant has none";
    }
}

// The buff's record holds what the add message said; the activation
// restarts its clock.
TEST(CombatCliBuffMgrTest, TheBuffDataHoldsTheMessagesValues) {
    CCombatTestWorld world;
    const uint32_t before = TimeGetMs();
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatA, s_combatB, COMBAT_TEST_SKILL_FURY, 7, 12000, 3, 0)));
    const CombatClient::IBuffMgr* buffMgr = world.Combatant(s_combatA)->GetBuffMgr();
    uint32_t cursor = 0;
    const CombatClient::BuffData* buff = buffMgr->NextBuff(&cursor);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(cursor, 1u);
    EXPECT_EQ(buff->skillDef, world.Skill(COMBAT_TEST_SKILL_FURY));
    EXPECT_EQ(buff->buffId, 7u);
    EXPECT_EQ(buff->buffMgr, buffMgr);
    EXPECT_EQ(buff->source.Get(), world.Character(s_combatB)->GetAgent());
    EXPECT_EQ(buff->durationMs, 12000u);
    EXPECT_EQ(buff->stackCount, 3u);
    EXPECT_EQ(buff->isActive, 0u);
    EXPECT_GE(buff->startTimeMs, before);
    EXPECT_EQ(buffMgr->NextBuff(&cursor), nullptr);
    EXPECT_EQ(cursor, 1u);

    ASSERT_TRUE(CombatTestReceive(CombatTestBuffActivated(s_combatA, 7)));
    EXPECT_EQ(buff->isActive, 1u);
    EXPECT_GE(buff->startTimeMs, before);
}

// The counts by skill: a skill may carry several buffs on a combatant.
TEST(CombatCliBuffMgrTest, CountsAndTestsBuffsBySkill) {
    CCombatTestWorld world;
    for (uint32_t buffId : {1u, 2u})
        ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_MIGHT, buffId)));
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 3)));
    const CombatClient::IBuffMgr* buffMgr = world.Combatant(s_combatA)->GetBuffMgr();
    const struct {
        uint32_t skillId;
        uint32_t count;
    } cases[] = {{COMBAT_TEST_SKILL_MIGHT, 2}, {COMBAT_TEST_SKILL_FURY, 1}, {COMBAT_TEST_SKILL_STRENGTH, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(buffMgr->CountBuffs(world.Skill(c.skillId)), c.count) << c.skillId;
        EXPECT_EQ(buffMgr->HasBuff(world.Skill(c.skillId)), c.count != 0) << c.skillId;
    }
}

// What the client cannot apply is reported with one Error line and
// dropped: the combatant keeps its buffs and hears nothing, and the message
// layer still hears success (the connection goes on).
TEST(CombatCliBuffMgrTest, AMessageTheClientCannotApplyIsReportedAndDropped) {
    const struct {
        const char* name;
        std::vector<uint8_t> message;
        std::u16string line;
    } cases[] = {
        {"unknown combatant", CombatTestBuffAdded(99, 0, COMBAT_TEST_SKILL_MIGHT, 4), u"Combat client: no agent 99"},
        {"removal on an unknown combatant", CombatTestBuffRemoved(99, 0, 3), u"Combat client: no agent 99"},
        {"second add of a buff id", CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_FURY, 3),
         u"Combat client: buff 3 added a second time, dropped"},
        {"skill without a buff", CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_STRIKE, 4),
         u"Combat client: buff 4 names a skill without a buff, dropped"},
        {"unknown skill", CombatTestBuffAdded(s_combatA, 0, 4000, 4), u"Combat client: buff 4 names unknown skill 4000, dropped"},
        {"activation of an unknown buff", CombatTestBuffActivated(s_combatA, 4),
         u"Combat client: activation of unknown buff 4, dropped"},
        {"activation of an active buff", CombatTestBuffActivated(s_combatA, 3),
         u"Combat client: activation of active buff 3, dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCombatTestWorld world;
        ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_MIGHT, 3)));
        world.listener.Take();
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_TRUE(CombatTestReceive(c.message));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(world.listener.Take(), std::vector<std::string>{});
        EXPECT_EQ(CombatTestBuffIds(world.Combatant(s_combatA)), std::vector<uint32_t>{3});
    }
}

// The listeners of a finalized character's combatant hear that it goes;
// each leaves then, as listeners must.
TEST(CombatCliBuffMgrTest, TheCombatantTellsItsListenersThatItGoes) {
    class CLeaving final : public CombatClient::ICombatantNotify {
    public:
        void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override {
            combatant->RemoveNotify(this);
            ++heard;
        }
        int heard = 0;
    };
    CCombatTestWorld world;
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatB, s_combatA, COMBAT_TEST_SKILL_MIGHT, 3)));
    CLeaving first;
    CLeaving second;
    CharClient::CCharacter* character = world.Character(s_combatB);
    character->GetCombatant()->AddNotify(&first);
    character->GetCombatant()->AddNotify(&second);
    CAssertCatcher asserts;
    CharClientContext()->RemoveCharacter(character);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 1);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Adding a listener twice or removing one that is not there is a caller
// error: asserted, and the list stays as it was.
TEST(CombatCliBuffMgrTest, AListenerTwiceOrAbsentIsAsserted) {
    CCombatTestWorld world;
    CombatClient::ICombatant* combatant = world.Combatant(s_combatA);
    CCombatTestListener other;
    {
        CAssertCatcher asserts;
        combatant->AddNotify(&world.listener);
        EXPECT_TRUE(asserts.Saw("added"));
    }
    {
        CAssertCatcher asserts;
        combatant->RemoveNotify(&other);
        EXPECT_TRUE(asserts.Saw("removed"));
    }
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(s_combatA, 0, COMBAT_TEST_SKILL_PLAIN, 3)));
    EXPECT_EQ(world.listener.Take(), std::vector<std::string>{"added 3 by none"});
    EXPECT_EQ(other.Take(), std::vector<std::string>{});
}

// The skill bar of a character registers with its combatant: it answers
// from the combatant's buffs whether a buff skill is on its owner, hears
// the buffs come and go, and leaves the combatant when it goes.
TEST(CombatCliBuffMgrTest, TheSkillBarAsksItsOwnersCombatantForBuffs) {
    CCombatTestWorld world;
    ChCliTest::CChCliTestAgent agent(9, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    ASSERT_TRUE(character->CreateSkillbar());
    ASSERT_TRUE(character->Finalize());
    const Content::ISkillDef* might = world.Skill(COMBAT_TEST_SKILL_MIGHT);
    EXPECT_FALSE(character->GetSkillbar()->HasBuff(might));
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(9, 0, COMBAT_TEST_SKILL_MIGHT, 3)));
    EXPECT_TRUE(character->GetSkillbar()->HasBuff(might));
    EXPECT_FALSE(character->GetSkillbar()->HasBuff(world.Skill(COMBAT_TEST_SKILL_FURY)));
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffRemoved(9, 0, 3)));
    EXPECT_FALSE(character->GetSkillbar()->HasBuff(might));
    CAssertCatcher asserts;
    CharClientContext()->RemoveCharacter(character);
    EXPECT_EQ(asserts.Count(), 0u) << "the bar left the combatant";
}

// The context of a thread's slot 16: each thread context its own; a
// character agent's combatant is its character's; our own calls without a
// combatant or an agent are asserted and answer null.
TEST(CombatCliBuffMgrTest, TheContextFindsCombatantsAndRefusesMissingArguments) {
    CCombatTestWorld world;
    CombatClient::IContext* context = CombatCliContextGet();
    EXPECT_EQ(CombatCliContextGet(), context);
    {
        CContentTestThreadContext other;
        EXPECT_NE(CombatCliContextGet(), context) << "another thread context, another combat context";
    }
    CharClient::CCharacter* character = world.Character(s_combatA);
    EXPECT_EQ(context->GetCombatantById(s_combatA), character->GetCombatant());
    EXPECT_EQ(context->GetCombatant(character->GetAgent()), character->GetCombatant());
    EXPECT_EQ(character->GetCombatant()->GetCharacter(), character);
    EXPECT_EQ(character->GetCombatant()->GetCombatantType(), CombatClient::COMBATANT_TYPE_CHARACTER);
    CAssertCatcher asserts;
    EXPECT_EQ(context->CreateBuffMgr(nullptr), nullptr);
    EXPECT_EQ(context->GetCombatant(nullptr), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"combatant", "agent"}));
}

// The character's numbers come from its core stats (0 without them);
// precision is limited to the level tables' maximum, the monsters' table
// for a monster, the players' for a player's character.
TEST(CombatCliBuffMgrTest, TheCharactersCombatantReadsItsCoreStats) {
    CCombatTestWorld world;
    const CombatClient::ICombatant* monster = world.Combatant(s_combatA);
    EXPECT_EQ(monster->GetLevel(), 0u);
    EXPECT_EQ(monster->GetConditionDamage(), 0u);
    EXPECT_FALSE(monster->HasSpawnScaling());
    for (uint32_t agentId : {s_combatA, uint32_t(COMBAT_TEST_AGENT_PLAYER)}) {
        CharClient::CCoreStats* stats = world.Character(agentId)->CreateCoreStats();
        stats->SetLevel(10);
        const uint32_t values[] = {0, 11, 100000, 33, 44, 55, 66, 77};
        for (uint32_t attribute = 1; attribute < std::size(values); ++attribute)
            stats->SetEffectiveAttribute(attribute, values[attribute]);
    }
    const bool players[] = {false, true};
    for (bool player : players) {
        SCOPED_TRACE(player ? "player" : "monster");
        const CombatClient::ICombatant* combatant = world.Combatant(player ? COMBAT_TEST_AGENT_PLAYER : s_combatA);
        EXPECT_EQ(combatant->GetLevel(), 10u);
        EXPECT_EQ(combatant->GetPower(), 11u);
        EXPECT_EQ(combatant->GetPrecision(), 100000u);
        EXPECT_EQ(combatant->GetPrecisionLimited(),
                  player ? ConstPlayerAttributeMaxForLevel(10) : ConstMonsterAttributeForLevel(10));
        EXPECT_EQ(combatant->GetHealing(), 66u);
        EXPECT_EQ(combatant->GetConditionDamage(), 77u);
        EXPECT_EQ(combatant->GetLevelPower(), player ? ConstPlayerItemPowerForLevel(10) : ConstMonsterPowerForLevel(10));
    }
}

}  // namespace
