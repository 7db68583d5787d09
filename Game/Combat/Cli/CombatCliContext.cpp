/*
 * Finds the combatant of an agent id or an agent and makes buff managers, through one object
 * without data members kept in a slot of the thread context. A lookup by id tries the character
 * client first and then the agent world; a lookup by agent branches on the agent's type. An agent
 * that leads to no combatant source is logged and answered with null, while a null argument is
 * asserted. Static initialization registers the slot's procs and the message tables.
 */
#include "Game/Combat/Cli/CombatCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Combat/Cli/CombatCliMsg.h"
#include "Game/Gadget/Cli/GdCliContext.h"

namespace CombatClient {

namespace {

class CContext final : public IContext {
public:
    // A character's combatant is found through the character client, which
    // has a character for every character agent; other agents through the
    // agent world.
    ICombatant* GetCombatantById(uint32_t agentId) override {
        // Ids with a character return here, so the error below needs both lookups to fail: id 99
        // with neither logs "no agent 99".
        if (CharClient::CCharacter* character = CharClientContext()->GetCharacterAny(agentId))
            return character->GetCombatant();
        IAgent* agent = AgentGetById(agentId);
        if (!agent) {
            LogMsg(LOG_SEVERITY_ERROR, "Combat client: no agent %u", agentId);
            return nullptr;
        }
        return GetCombatant(agent);
    }

    ICombatant* GetCombatant(IAgent* agent) override {
        ASSERTMSG(agent, "agent");
        if (!agent)
            return nullptr;
        switch (agent->GetType()) {
            case AGENT_TYPE_CHAR:
                return GetCharacterCombatant(agent);
            case AGENT_TYPE_GADGET:
                return GetGadgetCombatant(agent);
            default:
                LogMsg(LOG_SEVERITY_ERROR, "Combat client: agent %u of type %u is no combatant", agent->GetAgentId(),
                       agent->GetType());
                return nullptr;
        }
    }

    IBuffMgr* CreateBuffMgr(ICombatant* combatant) override {
        ASSERTMSG(combatant, "combatant");
        if (!combatant)
            return nullptr;
        // The caller takes ownership; the manager keeps only a plain pointer to the combatant.
        return new CBuffMgr(combatant);
    }

private:
    // Only a gadget with health is a combatant.
    static ICombatant* GetGadgetCombatant(IAgent* agent) {
        GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
        if (!gadget || !gadget->IsCombatant()) {
            LogMsg(LOG_SEVERITY_ERROR, "Combat client: gadget agent %u has no combatant", agent->GetAgentId());
            return nullptr;
        }
        return gadget->GetCombatant();
    }

    static ICombatant* GetCharacterCombatant(IAgent* agent) {
        CharClient::CCharacter* character = CharClientContext()->GetCharacterOfAgent(agent);
        if (!character) {
            LogMsg(LOG_SEVERITY_ERROR, "Combat client: agent %u has no character", agent->GetAgentId());
            return nullptr;
        }
        return character->GetCombatant();
    }
};

void* CombatCliContextCreate() {
    return new CContext;
}

void CombatCliContextDestroy(void* value) {
    // The cast back to the concrete type is needed: deleting through void* would not run a
    // destructor.
    delete static_cast<CContext*>(value);
}

// The flag exists so that its initializer runs the registrations during static initialization.
const bool s_combatCliContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_COMBAT_CLIENT, CombatCliContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_COMBAT_CLIENT, CombatCliContextDestroy);
    CombatCliMsgRegisterTables();
    return true;
}();

}  // namespace

}  // namespace CombatClient

CombatClient::IContext* CombatCliContextGet() {
    PropContext* props = GetContextSafe();
    // An empty slot is filled on first use, so later calls on the same thread context return the
    // same object.
    if (!props->slots[PROP_SLOT_COMBAT_CLIENT])
        PropSetSlot(PROP_SLOT_COMBAT_CLIENT, CombatClient::CombatCliContextCreate());
    // The slot holds a CContext* as void*, so it is cast to that exact type before converting to
    // the interface.
    return static_cast<CombatClient::CContext*>(props->slots[PROP_SLOT_COMBAT_CLIENT]);
}
