#pragma once
// The buffs of one combatant as the server reports them, and the numbers of
// their modifiers. Client context thread only.

#include "Core/Common/RefLink.h"

#include <cstdint>

class IAgent;

namespace Content {
class ISkillBuffModifier;
class ISkillDef;
}  // namespace Content

namespace CombatClient {

class IBuffMgr;
class ICombatant;

// One buff on a combatant: what listeners and the enumeration receive. It
// lives from the server's add to its removal (or the manager's end).
struct BuffData {
    // The skill that carries the buff (it has one).
    const Content::ISkillDef* skillDef = nullptr;
    // Unique on its combatant.
    uint32_t buffId = 0;
    IBuffMgr* buffMgr = nullptr;
    // The agent that applied it; reads null when the server named none or
    // the agent has gone.
    TRefLink<IAgent> source;
    uint32_t durationMs = 0;
    // On the TimeGetMs clock: the add, or the activation.
    uint32_t startTimeMs = 0;
    uint32_t stackCount = 0;
    // 0 or 1.
    uint32_t isActive = 0;
};

class IBuffMgr {
public:
    virtual ~IBuffMgr() = default;
    // The value of a modifier of a buff that is not on anybody, with the
    // given combatants and stacks; either combatant may be null.
    virtual float EvaluateFakeModifier(const Content::ISkillBuffModifier* modifier, ICombatant* source,
                                       ICombatant* target, uint32_t stackCount) = 0;
    // The value of a modifier for the buff with that id; 0 (reported) when
    // there is none.
    virtual float EvaluateModifier(const Content::ISkillBuffModifier* modifier, uint32_t buffId) = 0;
    // The buffs in ascending buff id: start with *cursor = 0; each call
    // answers the buff at the cursor and advances it; null past the last.
    virtual const BuffData* NextBuff(uint32_t* cursor) const = 0;
    // The number of buffs carried by that skill.
    virtual uint32_t CountBuffs(const Content::ISkillDef* skillDef) const = 0;
    virtual bool HasBuff(const Content::ISkillDef* skillDef) const = 0;
    // A buff of that type (a buff's status) is on the combatant.
    virtual bool HasBuffType(uint32_t buffType) const = 0;
};

}  // namespace CombatClient
