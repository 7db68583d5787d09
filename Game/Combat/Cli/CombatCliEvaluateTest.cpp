// The values of buff modifiers: each formula over the stacks, the source's
// and the target's level and attributes, for a buff that is not on anybody
// and for a buff on a combatant; what the client does not know (spawn
// scaling, a formula past the known ones) and missing arguments.

#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Combat/Cli/CombatCliTestUtil.h"

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Content/ContentInterfaces.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CombatCliTest;

class CEvalTestModifier final : public Content::ISkillBuffModifier {
public:
    CEvalTestModifier(uint32_t formula, float base, float scale) : m_formula(formula), m_base(base), m_scale(scale) {}
    uint32_t GetAffectedEvaluation() const override { return 0; }
    float GetBaseAmount() const override { return m_base; }
    uint32_t GetScalingFormula() const override { return m_formula; }
    float GetFormulaParameter() const override { return m_scale; }

private:
    uint32_t m_formula;
    float m_base;
    float m_scale;
};

// A combatant of fixed numbers, without buffs or listeners.
class CEvalTestCombatant final : public CombatClient::ICombatant {
public:
    CEvalTestCombatant(uint32_t level, uint32_t conditionDamage, uint32_t healing)
        : m_level(level), m_conditionDamage(conditionDamage), m_healing(healing) {}
    uint32_t GetPrecision() const override { return 0; }
    uint32_t GetPrecisionLimited() const override { return 0; }
    uint32_t GetPower() const override { return 0; }
    CombatClient::IBuffMgr* GetBuffMgr() const override { return nullptr; }
    CharClient::CCharacter* GetCharacter() const override { return nullptr; }
    CombatClient::ECombatantType GetCombatantType() const override { return CombatClient::COMBATANT_TYPE_CHARACTER; }
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetConditionDamage() const override { return m_conditionDamage; }
    uint32_t GetLevelPower() const override { return 0; }
    bool HasSpawnScaling() const override { return false; }
    uint32_t GetHealing() const override { return m_healing; }
    void AddNotify(CombatClient::ICombatantNotify*) override {}
    void RemoveNotify(CombatClient::ICombatantNotify*) override {}
    void OnBuffActivated(const CombatClient::BuffData*) override {}
    void OnBuffAdded(IAgent*, const CombatClient::BuffData*) override {}
    void OnBuffRemoved(IAgent*, const CombatClient::BuffData*) override {}
    void OnBuffTypeAdded(uint32_t) override {}
    void OnBuffTypeRemoved(uint32_t) override {}

private:
    uint32_t m_level;
    uint32_t m_conditionDamage;
    uint32_t m_healing;
};

// The formulas with source level 20, condition damage 300, healing 150,
// target level 40.
struct EvalCase {
    const char* name;
    uint32_t formula;
    float base;
    float scale;
    uint32_t stacks;
    float value;
};
const EvalCase s_evalCases[] = {
    {"stacks: base + scale x stacks", 0, 10.0f, 2.0f, 3, 16.0f},
    {"condition damage: base x stacks + scale x condition damage", 1, 5.0f, 0.5f, 4, 170.0f},
    {"no scaling: the base", 2, 10.0f, 2.0f, 3, 10.0f},
    {"no scaling ignores the stacks", 2, -7.5f, 100.0f, 25, -7.5f},
    {"healing: base x source level + scale x healing", 3, 2.0f, 0.25f, 1, 77.5f},
    {"target level: base + scale x target level", 5, 1.0f, 1.5f, 9, 61.0f},
};

TEST(CombatCliEvaluateTest, EachFormulaOfABuffNotOnAnybody) {
    CContentTestThreadContext thread;
    const CEvalTestCombatant source(20, 300, 150);
    const CEvalTestCombatant target(40, 0, 0);
    CEvalTestCombatant owner(1, 1, 1);
    CombatClient::CBuffMgr buffMgr(&owner);
    for (const EvalCase& c : s_evalCases) {
        const CEvalTestModifier modifier(c.formula, c.base, c.scale);
        EXPECT_FLOAT_EQ(buffMgr.EvaluateFakeModifier(&modifier, const_cast<CEvalTestCombatant*>(&source),
                                                     const_cast<CEvalTestCombatant*>(&target), c.stacks),
                        c.value)
            << c.name;
    }
}

// Without combatants every level and attribute reads 0.
TEST(CombatCliEvaluateTest, MissingCombatantsReadAsZero) {
    CContentTestThreadContext thread;
    CEvalTestCombatant owner(1, 1, 1);
    CombatClient::CBuffMgr buffMgr(&owner);
    const struct {
        uint32_t formula;
        float value;
    } cases[] = {{0, 16.0f}, {1, 30.0f}, {3, 0.0f}, {5, 10.0f}};
    for (const auto& c : cases) {
        const CEvalTestModifier modifier(c.formula, 10.0f, 2.0f);
        EXPECT_FLOAT_EQ(buffMgr.EvaluateFakeModifier(&modifier, nullptr, nullptr, 3), c.value) << c.formula;
    }
}

// The client knows no spawn scaling and no formula past 5: the first
// answers the base with one line, the second 0 with one Error line.
TEST(CombatCliEvaluateTest, SpawnScalingAndUnknownFormulasAreReported) {
    CContentTestThreadContext thread;
    CEvalTestCombatant owner(1, 1, 1);
    CombatClient::CBuffMgr buffMgr(&owner);
    const struct {
        uint32_t formula;
        float value;
        std::u16string line;
    } cases[] = {
        {4, 10.0f, u"Combat client: the client is not aware of spawn scaling"},
        {6, 0.0f, u"Combat client: buff modifier formula 6 is unknown, evaluated as 0"},
        {0xFFFFFFFF, 0.0f, u"Combat client: buff modifier formula 4294967295 is unknown, evaluated as 0"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        const CEvalTestModifier modifier(c.formula, 10.0f, 2.0f);
        EXPECT_FLOAT_EQ(buffMgr.EvaluateFakeModifier(&modifier, &owner, &owner, 3), c.value) << c.formula;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// A buff on a combatant: its stacks, its source's numbers found through the
// combat client from the source agent, and the manager's combatant as the
// target.
TEST(CombatCliEvaluateTest, ABuffOnACombatantReadsItsSourceAndItsTarget) {
    CCombatTestWorld world;
    CharClient::CCoreStats* source = world.Character(COMBAT_TEST_AGENT_B)->CreateCoreStats();
    source->SetLevel(20);
    source->SetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_CONDITION_DMG, 300);
    source->SetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_HEALING, 150);
    world.Character(COMBAT_TEST_AGENT_A)->CreateCoreStats()->SetLevel(40);
    ASSERT_TRUE(CombatTestReceive(
        CombatTestBuffAdded(COMBAT_TEST_AGENT_A, COMBAT_TEST_AGENT_B, COMBAT_TEST_SKILL_MIGHT, 3, 5000, 3)));
    ASSERT_TRUE(CombatTestReceive(CombatTestBuffAdded(COMBAT_TEST_AGENT_A, 0, COMBAT_TEST_SKILL_FURY, 4, 5000, 4)));
    CombatClient::IBuffMgr* buffMgr = world.Combatant(COMBAT_TEST_AGENT_A)->GetBuffMgr();
    const struct {
        uint32_t buffId;
        uint32_t formula;
        float value;
    } cases[] = {
        {3, 0, 10.0f + 2.0f * 3}, {3, 1, 10.0f * 3 + 2.0f * 300}, {3, 3, 10.0f * 20 + 2.0f * 150},
        {3, 5, 10.0f + 2.0f * 40}, {4, 1, 10.0f * 4}, {4, 3, 0.0f}, {4, 5, 10.0f + 2.0f * 40},
    };
    for (const auto& c : cases) {
        const CEvalTestModifier modifier(c.formula, 10.0f, 2.0f);
        EXPECT_FLOAT_EQ(buffMgr->EvaluateModifier(&modifier, c.buffId), c.value)
            << "buff " << c.buffId << " formula " << c.formula;
    }
}

// A buff id the manager does not have answers 0 with one Error line; a
// missing modifier is our own caller's error: asserted, 0.
TEST(CombatCliEvaluateTest, AnUnknownBuffOrAMissingModifierAnswersZero) {
    CCombatTestWorld world;
    CombatClient::IBuffMgr* buffMgr = world.Combatant(COMBAT_TEST_AGENT_A)->GetBuffMgr();
    const CEvalTestModifier modifier(2, 10.0f, 0.0f);
    {
        CLogCatcher log;
        EXPECT_EQ(buffMgr->EvaluateModifier(&modifier, 8), 0.0f);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Combat client: no buff 8 to evaluate, evaluated as 0"});
    }
    {
        CAssertCatcher asserts;
        EXPECT_EQ(buffMgr->EvaluateFakeModifier(nullptr, nullptr, nullptr, 1), 0.0f);
        EXPECT_TRUE(asserts.Saw("buffModifier"));
    }
}

}  // namespace
