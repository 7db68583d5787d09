/*
 * Follows one gadget or attack target for a character's skill bar. A gadget is heard through its
 * own listener list, an attack target through the gadget client's context, so at most one of the
 * two pointers is set. Either end notification takes the same path, which unhooks and then reports
 * the agent to the bar.
 */
#include "Game/Char/Cli/ChCliSkillbarGadgetWatch.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

namespace CharClient {

void CSkillbarGadgetWatch::Watch(IAgent* agent, bool watch) {
    if (!watch) {
        if (agent && agent == m_agent)
            Stop();
        return;
    }
    Stop();
    if (!agent)
        return;
    if (agent->GetType() == AGENT_TYPE_GADGET) {
        m_gadget = GdCliGadgetOf(agent);
        if (m_gadget)
            m_gadget->AddNotify(this);
    } else if (agent->GetType() == AGENT_TYPE_GADGET_ATTACK_TARGET && GdCliAttackTargetOf(agent)) {
        m_context = GdCliContextGet();
        m_context->AddNotify(this);
    }
    if (m_gadget || m_context)
        m_agent = agent;
}

void CSkillbarGadgetWatch::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget)
        Lost();
}

void CSkillbarGadgetWatch::OnAttackTargetDestroyed(GadgetClient::IGadgetAttackTarget* attackTarget) {
    if (m_context && attackTarget && attackTarget->GetAgent() == m_agent)
        Lost();
}

void CSkillbarGadgetWatch::Stop() {
    if (m_gadget)
        m_gadget->RemoveNotify(this);
    if (m_context)
        m_context->RemoveNotify(this);
    m_gadget = nullptr;
    m_context = nullptr;
    m_agent = nullptr;
}

void CSkillbarGadgetWatch::Lost() {
    IAgent* agent = m_agent;
    // Stop clears m_agent, hence the copy above. Unhooking before the report means the watch is
    // already idle if the bar calls Watch from within it.
    Stop();
    CSkillbar* skillbar = m_owner ? m_owner->GetSkillbar() : nullptr;
    if (skillbar)
        skillbar->OnTargetAgentLost(agent);
}

}  // namespace CharClient
