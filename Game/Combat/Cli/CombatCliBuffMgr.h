#pragma once
// The buff manager of one combatant: its buffs sorted by buff id, the count
// of buffs of each buff type, and the evaluation of buff modifiers. The
// server's buff messages reach it through the combat client's handlers.
// Client context thread only.

#include "Game/Combat/Cli/CombatCliBuff.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CombatClient {

// What a modifier's formula reads of one buff.
class IBuffInstanceCommon {
public:
    virtual uint32_t GetStackCount() const = 0;
    // The source's and the target's level; 0 without the combatant.
    virtual uint32_t GetSourceLevel() const = 0;
    virtual uint32_t GetTargetLevel() const = 0;
    // The source's condition damage and healing power; 0 without a source.
    virtual uint32_t GetSourceConditionDamage() const = 0;
    virtual uint32_t GetSourceHealing() const = 0;

protected:
    ~IBuffInstanceCommon() = default;
};

// What a modifier's formula reads of the manager.
class IBuffManagerCommon {
public:
    // The client knows no spawn scaling: false, with one line each time.
    virtual bool GetSpawnScaling(double* scaling) const = 0;

protected:
    ~IBuffManagerCommon() = default;
};

// The value of a buff modifier for the buff and the manager; 0 (reported)
// for a null argument or a formula the client does not know.
float CombatCliEvaluateModifier(const Content::ISkillBuffModifier* modifier, const IBuffInstanceCommon* buff,
                                const IBuffManagerCommon* buffMgr);

class CBuffInstance;

class CBuffMgr final : public IBuffMgr, public IBuffManagerCommon {
public:
    explicit CBuffMgr(ICombatant* combatant);
    // Frees every buff without telling anybody.
    ~CBuffMgr() override;
    CBuffMgr(const CBuffMgr&) = delete;
    CBuffMgr& operator=(const CBuffMgr&) = delete;

    // IBuffMgr.
    float EvaluateFakeModifier(const Content::ISkillBuffModifier* modifier, ICombatant* source, ICombatant* target,
                               uint32_t stackCount) override;
    float EvaluateModifier(const Content::ISkillBuffModifier* modifier, uint32_t buffId) override;
    const BuffData* NextBuff(uint32_t* cursor) const override;
    uint32_t CountBuffs(const Content::ISkillDef* skillDef) const override;
    bool HasBuff(const Content::ISkillDef* skillDef) const override;
    bool HasBuffType(uint32_t buffType) const override;
    // IBuffManagerCommon.
    bool GetSpawnScaling(double* scaling) const override;

    ICombatant* GetCombatant() const { return m_combatant; }
    // The buff with that id; null when there is none.
    const BuffData* FindBuff(uint32_t buffId) const;

    // The server's buff events. An add of a buff id the manager has, or of a
    // skill without a buff, and an activation of an unknown or active buff
    // are reported and change nothing (the answer is false). A removal of an
    // unknown buff is ignored.
    bool AddBuff(IAgent* source, const Content::ISkillDef* skillDef, uint32_t buffId, uint32_t durationMs,
                 uint32_t stackCount, bool active);
    bool ActivateBuff(uint32_t buffId);
    void RemoveBuff(IAgent* source, uint32_t buffId);

private:
    struct BuffTypeCount {
        uint32_t buffType;
        uint32_t count;
    };

    // The position of the first buff whose id is not below buffId.
    size_t LowerBound(uint32_t buffId) const;
    // The type's count goes up; true when it went from 0 to 1.
    bool CountTypeUp(uint32_t buffType);
    // The type's count goes down, never below 0; true when it reached 0.
    bool CountTypeDown(uint32_t buffType);

    std::vector<std::unique_ptr<CBuffInstance>> m_buffs;
    std::vector<BuffTypeCount> m_typeCounts;
    ICombatant* m_combatant;
};

}  // namespace CombatClient
