/*
 * Keeps the buffs of one combatant, counts them by type, reports changes to the combatant and
 * computes the values of buff modifiers. AddBuff, ActivateBuff and RemoveBuff take the changes in;
 * each finds its place with LowerBound, so the list must stay sorted by buff id. The list and the
 * type counts are brought up to date before the combatant is called, so a listener that asks the
 * manager sees the new state. Buffs in the list and made-up ones are evaluated by the same
 * function, which knows them only through their common interface.
 */
#include "Game/Combat/Cli/CombatCliBuffMgr.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>

namespace CombatClient {

namespace {

// Compared with the number a modifier reports as its scaling formula, so the values are tied to
// the content data and cannot be renumbered freely.
enum : uint32_t {
    BUFF_FORMULA_STACKS = 0,
    BUFF_FORMULA_CONDITION_DAMAGE = 1,
    BUFF_FORMULA_NONE = 2,
    BUFF_FORMULA_HEALING = 3,
    BUFF_FORMULA_SPAWN_SCALE = 4,
    BUFF_FORMULA_TARGET_LEVEL = 5,
};

// The buff type that the type counts keep; the skill has a buff.
uint32_t CombatCliBuffType(const Content::ISkillDef* skillDef) {
    // There is no null check: AddBuff turns away skills without a buff, so each listed buff has
    // one.
    return skillDef->GetBuff()->GetStatus();
}

// A combatant's level and attributes; 0 without the combatant.
uint32_t CombatCliLevel(const ICombatant* combatant) {
    // With 0 for a missing combatant, a formula loses only the term that depends on it and the
    // rest still counts.
    return combatant ? combatant->GetLevel() : 0;
}

uint32_t CombatCliConditionDamage(const ICombatant* combatant) {
    return combatant ? combatant->GetConditionDamage() : 0;
}

uint32_t CombatCliHealing(const ICombatant* combatant) {
    return combatant ? combatant->GetHealing() : 0;
}

// A buff that is not on anybody: the combatants and stacks of one evaluation.
class CBuffFake final : public IBuffInstanceCommon {
public:
    // Holds plain pointers and is meant to live for one evaluation on the stack.
    CBuffFake(const ICombatant* source, const ICombatant* target, uint32_t stackCount)
        : m_source(source), m_target(target), m_stackCount(stackCount) {}

    uint32_t GetStackCount() const override { return m_stackCount; }
    uint32_t GetSourceLevel() const override { return CombatCliLevel(m_source); }
    uint32_t GetTargetLevel() const override { return CombatCliLevel(m_target); }
    uint32_t GetSourceConditionDamage() const override { return CombatCliConditionDamage(m_source); }
    uint32_t GetSourceHealing() const override { return CombatCliHealing(m_source); }

private:
    const ICombatant* m_source;
    const ICombatant* m_target;
    uint32_t m_stackCount;
};

}  // namespace

// One buff on the manager's combatant; its source combatant is looked up
// through the combat client each time it is asked for.
class CBuffInstance final : public IBuffInstanceCommon {
public:
    CBuffInstance(IAgent* source, CBuffMgr* buffMgr, const Content::ISkillDef* skillDef, uint32_t buffId,
                  uint32_t durationMs, uint32_t stackCount, bool active) {
        m_data.skillDef = skillDef;
        m_data.buffId = buffId;
        m_data.buffMgr = buffMgr;
        m_data.source.Set(source);
        m_data.durationMs = durationMs;
        // Taken from the client's clock when the buff is created, whether it is active or not;
        // ActivateBuff sets it again later.
        m_data.startTimeMs = TimeGetMs();
        m_data.stackCount = stackCount;
        m_data.isActive = active ? 1 : 0;
    }

    // The writable form lets ActivateBuff change the record in place. Each instance is its own
    // heap object, so the address stays the same when the list grows or shifts.
    BuffData* GetData() { return &m_data; }
    const BuffData* GetData() const { return &m_data; }

    uint32_t GetStackCount() const override { return m_data.stackCount; }
    uint32_t GetSourceLevel() const override { return CombatCliLevel(GetSource()); }
    uint32_t GetTargetLevel() const override { return CombatCliLevel(GetTarget()); }
    uint32_t GetSourceConditionDamage() const override { return CombatCliConditionDamage(GetSource()); }
    uint32_t GetSourceHealing() const override { return CombatCliHealing(GetSource()); }

private:
    // Looked up at each request, so a value follows the source's present attributes. Once the
    // agent has gone this is null and the attributes count as 0.
    const ICombatant* GetSource() const {
        IAgent* agent = m_data.source.Get();
        return agent ? CombatCliContextGet()->GetCombatant(agent) : nullptr;
    }
    // The cast holds because the constructor accepts only a CBuffMgr and stores that pointer.
    const ICombatant* GetTarget() const { return static_cast<const CBuffMgr*>(m_data.buffMgr)->GetCombatant(); }

    BuffData m_data;
};

float CombatCliEvaluateModifier(const Content::ISkillBuffModifier* modifier, const IBuffInstanceCommon* buff,
                                const IBuffManagerCommon* buffMgr) {
    ASSERTMSG(modifier, "buffModifier");
    ASSERTMSG(buff, "buffInstance");
    ASSERTMSG(buffMgr, "buffManager");
    if (!modifier || !buff || !buffMgr)
        return 0.0f;
    // The sums are done in double and narrowed to float once, at the return.
    const double base = modifier->GetBaseAmount();
    const double scale = modifier->GetFormulaParameter();
    switch (modifier->GetScalingFormula()) {
        // Base 10, parameter 5 and 3 stacks give 10 + 5 * 3 = 25.
        case BUFF_FORMULA_STACKS:
            return float(base + scale * double(buff->GetStackCount()));
        // Stacks multiply the base only. Base 2, parameter 0.5, 3 stacks and 100 condition damage
        // give 6 + 50 = 56.
        case BUFF_FORMULA_CONDITION_DAMAGE:
            return float(base * double(buff->GetStackCount()) + scale * double(buff->GetSourceConditionDamage()));
        case BUFF_FORMULA_NONE:
            return float(base);
        // The base grows with the source's level and stacks play no part. Base 2, parameter 0.5,
        // level 80 and 100 healing give 160 + 50 = 210.
        case BUFF_FORMULA_HEALING:
            return float(base * double(buff->GetSourceLevel()) + scale * double(buff->GetSourceHealing()));
        case BUFF_FORMULA_SPAWN_SCALE: {
            double scaling = 0.0;
            // CBuffMgr answers false here, so on the client this formula comes down to its base
            // amount, with an error line for each evaluation.
            if (!buffMgr->GetSpawnScaling(&scaling))
                return float(base);
            return float(base + scale * scaling);
        }
        // The only formula that looks at the target: base 10, parameter 2 and level 80 give 170.
        case BUFF_FORMULA_TARGET_LEVEL:
            return float(base + scale * double(buff->GetTargetLevel()));
        default:
            LogMsg(LOG_SEVERITY_ERROR, "Combat client: buff modifier formula %u is unknown, evaluated as 0",
                   modifier->GetScalingFormula());
            return 0.0f;
    }
}

CBuffMgr::CBuffMgr(ICombatant* combatant) : m_combatant(combatant) {
    // Adding, activating and removing buffs all call through this pointer without testing it, so a
    // manager needs a combatant.
    ASSERTMSG(combatant, "combatant");
}

// Defined here because destroying the list needs the full CBuffInstance type, which exists only in
// this source file.
CBuffMgr::~CBuffMgr() = default;

float CBuffMgr::EvaluateFakeModifier(const Content::ISkillBuffModifier* modifier, ICombatant* source,
                                     ICombatant* target, uint32_t stackCount) {
    // Nothing is added to the list and no listener is called; the manager is passed on only for
    // the spawn scaling.
    const CBuffFake fake(source, target, stackCount);
    return CombatCliEvaluateModifier(modifier, &fake, this);
}

float CBuffMgr::EvaluateModifier(const Content::ISkillBuffModifier* modifier, uint32_t buffId) {
    const size_t at = LowerBound(buffId);
    // LowerBound gives a place, not a match. With ids 2, 5 and 9, asking for 6 gives index 2,
    // which holds 9, so the id must be compared too.
    if (at == m_buffs.size() || m_buffs[at]->GetData()->buffId != buffId) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: no buff %u to evaluate, evaluated as 0", buffId);
        return 0.0f;
    }
    return CombatCliEvaluateModifier(modifier, m_buffs[at].get(), this);
}

const BuffData* CBuffMgr::NextBuff(uint32_t* cursor) const {
    if (!cursor || *cursor >= m_buffs.size())
        return nullptr;
    // The cursor is a position in the list, not a buff id. Adding or removing buffs during a walk
    // shifts the positions, so a buff could be skipped or returned twice.
    return m_buffs[(*cursor)++]->GetData();
}

uint32_t CBuffMgr::CountBuffs(const Content::ISkillDef* skillDef) const {
    // Matches the definition by its address and counts inactive buffs as well as active ones.
    return uint32_t(std::count_if(m_buffs.begin(), m_buffs.end(), [&](const std::unique_ptr<CBuffInstance>& buff) {
        return buff->GetData()->skillDef == skillDef;
    }));
}

bool CBuffMgr::HasBuff(const Content::ISkillDef* skillDef) const {
    return CountBuffs(skillDef) != 0;
}

bool CBuffMgr::HasBuffType(uint32_t buffType) const {
    for (const BuffTypeCount& pair : m_typeCounts) {
        // A pair stays in the list after its last buff has gone, so finding the type is not
        // enough; the count decides.
        if (pair.buffType == buffType)
            return pair.count != 0;
    }
    return false;
}

bool CBuffMgr::GetSpawnScaling(double* scaling) const {
    LogMsg(LOG_SEVERITY_ERROR, "Combat client: the client is not aware of spawn scaling");
    *scaling = 0.0;
    return false;
}

// Unlike EvaluateModifier, an unknown id is an ordinary result here and is not logged.
const BuffData* CBuffMgr::FindBuff(uint32_t buffId) const {
    const size_t at = LowerBound(buffId);
    if (at == m_buffs.size() || m_buffs[at]->GetData()->buffId != buffId)
        return nullptr;
    return m_buffs[at]->GetData();
}

bool CBuffMgr::AddBuff(IAgent* source, const Content::ISkillDef* skillDef, uint32_t buffId, uint32_t durationMs,
                       uint32_t stackCount, bool active) {
    // Both refusals come before any change, so a dropped buff leaves the list, the counts and the
    // listeners untouched.
    if (!skillDef || !skillDef->GetBuff()) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: buff %u names a skill without a buff, dropped", buffId);
        return false;
    }
    const size_t at = LowerBound(buffId);
    if (at != m_buffs.size() && m_buffs[at]->GetData()->buffId == buffId) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: buff %u added a second time, dropped", buffId);
        return false;
    }
    // The place found for the duplicate check is also where the id belongs: adding 5 to 2 and 9
    // inserts at index 1 and keeps the order ascending.
    m_buffs.insert(m_buffs.begin() + ptrdiff_t(at),
                   std::make_unique<CBuffInstance>(source, this, skillDef, buffId, durationMs, stackCount, active));
    const BuffData* data = m_buffs[at]->GetData();
    const uint32_t buffType = CombatCliBuffType(skillDef);
    const bool typeAdded = CountTypeUp(buffType);
    m_combatant->OnBuffAdded(source, data);
    // The type is announced after the buff itself, and only when this is the first buff of its
    // type.
    if (typeAdded)
        m_combatant->OnBuffTypeAdded(buffType);
    return true;
}

bool CBuffMgr::ActivateBuff(uint32_t buffId) {
    const size_t at = LowerBound(buffId);
    if (at == m_buffs.size() || m_buffs[at]->GetData()->buffId != buffId) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: activation of unknown buff %u, dropped", buffId);
        return false;
    }
    BuffData* data = m_buffs[at]->GetData();
    // Activation goes one way: a second one is dropped, so it cannot restart the start time of a
    // running buff.
    if (data->isActive) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: activation of active buff %u, dropped", buffId);
        return false;
    }
    data->startTimeMs = TimeGetMs();
    data->isActive = 1;
    m_combatant->OnBuffActivated(data);
    return true;
}

void CBuffMgr::RemoveBuff(IAgent* source, uint32_t buffId) {
    const size_t at = LowerBound(buffId);
    // An id that is not in the list is passed over without a log line, unlike in the other
    // changes.
    if (at == m_buffs.size() || m_buffs[at]->GetData()->buffId != buffId)
        return;
    // Moved out before the erase so that the record outlives its place in the list: the listeners
    // no longer find the buff but can still read its data. It is destroyed on return.
    const std::unique_ptr<CBuffInstance> buff = std::move(m_buffs[at]);
    m_buffs.erase(m_buffs.begin() + ptrdiff_t(at));
    const uint32_t buffType = CombatCliBuffType(buff->GetData()->skillDef);
    const bool typeRemoved = CountTypeDown(buffType);
    m_combatant->OnBuffRemoved(source, buff->GetData());
    if (typeRemoved)
        m_combatant->OnBuffTypeRemoved(buffType);
}

size_t CBuffMgr::LowerBound(uint32_t buffId) const {
    // The binary search relies on ascending ids. The result is the first position whose id is not
    // below the wanted one, or the list's size when all are below.
    const auto it = std::lower_bound(m_buffs.begin(), m_buffs.end(), buffId,
                                     [](const std::unique_ptr<CBuffInstance>& buff, uint32_t id) {
                                         return buff->GetData()->buffId < id;
                                     });
    return size_t(it - m_buffs.begin());
}

// True only when the type's count goes from 0 to 1, which is what AddBuff announces. The type for
// "none" is not counted at all.
bool CBuffMgr::CountTypeUp(uint32_t buffType) {
    if (buffType == COMBAT_BUFF_TYPE_NONE)
        return false;
    for (BuffTypeCount& pair : m_typeCounts) {
        if (pair.buffType == buffType)
            return ++pair.count == 1;
    }
    m_typeCounts.push_back({buffType, 1});
    return true;
}

bool CBuffMgr::CountTypeDown(uint32_t buffType) {
    if (buffType == COMBAT_BUFF_TYPE_NONE)
        return false;
    for (BuffTypeCount& pair : m_typeCounts) {
        // A count at 0 is not lowered further, which would wrap the unsigned value around.
        if (pair.buffType != buffType || pair.count == 0)
            continue;
        // True when the last buff of the type goes. The pair is kept at 0, and CountTypeUp uses it
        // again instead of adding a second one.
        return --pair.count == 0;
    }
    return false;
}

}  // namespace CombatClient
