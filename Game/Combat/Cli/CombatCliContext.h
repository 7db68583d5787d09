#pragma once
// The combat client: finds the combatant of an agent and makes the buff
// managers of combatants. One per client context thread (property slot 16).

#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"

#include <cstdint>

class IAgent;

namespace CombatClient {

class IContext {
public:
    // The combatant of the agent with that id; null (reported) when there is
    // no such agent, it is neither a character nor a gadget, or it has no
    // combatant.
    virtual ICombatant* GetCombatantById(uint32_t agentId) = 0;
    // The combatant of the agent; null (reported) as above.
    virtual ICombatant* GetCombatant(IAgent* agent) = 0;
    // A new buff manager for the combatant, which owns it; null (reported)
    // for a null combatant.
    virtual IBuffMgr* CreateBuffMgr(ICombatant* combatant) = 0;

protected:
    ~IContext() = default;
};

}  // namespace CombatClient

CombatClient::IContext* CombatCliContextGet();
