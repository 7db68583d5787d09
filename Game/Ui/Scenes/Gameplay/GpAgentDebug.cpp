/*
 * Ties agent ids to floater frames through a code table: Show acquires a child code for the id,
 * creates the frame under it and records the id in m_shown, and Advance walks that list to move or
 * drop each floater. Frames are looked up by code each time instead of being stored, so one
 * destroyed elsewhere simply turns up as 0. OnCreate has to run first, since Show and FindFloater
 * give 0 while the scene frame id is 0. An id must leave the code table and m_shown together,
 * which is what Forget does.
 */
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>

namespace Ui::Gameplay {

void CAgentDebugManager::OnCreate(uint32_t sceneFrameId, uint32_t firstCode, uint32_t termCode, int32_t layer) {
    m_sceneFrameId = sceneFrameId;
    m_layer = layer;
    m_codes.Init(firstCode, termCode);
}

bool CAgentDebugManager::OnControlMsg(const FrameMsgHdr& hdr, void*, void* out) {
    if (hdr.msgId != GAMEPLAY_MSG_AGENT_DEBUG_MANAGER)
        return false;
    if (out)
        *static_cast<CAgentDebugManager**>(out) = this;
    return true;
}

uint32_t CAgentDebugManager::FindFloater(const IAgent* agent) const {
    uint32_t code = 0;
    if (!agent || !m_sceneFrameId || !m_codes.Find(agent->GetAgentId(), &code))
        return 0;
    return FrameGetChild(m_sceneFrameId, code);
}

uint32_t CAgentDebugManager::Show(IAgent* agent) {
    if (!agent || !m_sceneFrameId)
        return 0;
    if (const uint32_t floater = FindFloater(agent))
        return floater;
    uint32_t code = 0;
    if (!m_codes.Acquire(agent->GetAgentId(), &code, "Agent debug floaters"))
        return 0;
    const uint32_t floater = FrameCreate(m_sceneFrameId, 0, code, AgentDebugFloaterProc, nullptr);
    if (!floater) {
        // Without a frame the code has to go back at once, or it would stay taken for an agent
        // that has no floater.
        m_codes.Release(agent->GetAgentId());
        return 0;
    }
    m_shown.push_back(agent->GetAgentId());
    FrameSetLayer(floater, m_layer);
    FrameSendMsg(floater, AGENT_DEBUG_MSG_SET_AGENT, agent, nullptr);
    Place(floater, agent);
    return floater;
}

void CAgentDebugManager::Hide(const IAgent* agent) {
    if (const uint32_t floater = FindFloater(agent))
        FrameDestroy(floater);
    if (agent)
        Forget(agent->GetAgentId());
}

void CAgentDebugManager::Advance() {
    // The index moves on only when the entry stays: Forget erases from m_shown, so the next id
    // slides into slot i.
    for (size_t i = 0; i < m_shown.size();) {
        const uint32_t agentId = m_shown[i];
        uint32_t code = 0;
        const uint32_t floater = m_codes.Find(agentId, &code) ? FrameGetChild(m_sceneFrameId, code) : 0;
        IAgent* agent = nullptr;
        if (floater)
            FrameSendMsg(floater, AGENT_DEBUG_MSG_GET_AGENT, nullptr, &agent);
        if (agent) {
            Place(floater, agent);
            ++i;
            continue;
        }
        if (floater)
            FrameDestroy(floater);
        Forget(agentId);
    }
}

void CAgentDebugManager::Forget(uint32_t agentId) {
    m_codes.Release(agentId);
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), agentId), m_shown.end());
}

void CAgentDebugManager::Place(uint32_t floater, IAgent* agent) {
    const Vec3 feet = agent->GetPosition();
    Vec2 unit;
    float depth = 0;
    // Height is subtracted because smaller z is higher: feet at z = 0 and a height of 2 project
    // the point at z = -2. When the projection fails, the floater keeps its last place.
    if (!AgentStatus::FloaterWorld()->Project({feet.x, feet.y, feet.z - agent->GetHeight()}, &unit, &depth))
        return;
    const Vec2 screen = FrameGetScreenSize();
    const Vec2 point = FrameScreenToLocal(
        m_sceneFrameId, AgentStatusFloaterToRect(AgentStatusFloaterPin(unit, depth), {0, 0, screen.x, screen.y}));
    Vec2 anchor = {0, 0};
    FrameSendMsg(floater, AGENT_DEBUG_MSG_GET_ANCHOR_OFFSET, nullptr, &anchor);
    // Subtracting the offset puts the floater's anchor, not its corner, on the point: point x 400
    // and offset 30 give position 370.
    FrameSetPosAndSize(floater, {point.x - anchor.x, point.y - anchor.y}, FrameGetNativeSize(floater));
}

}  // namespace Ui::Gameplay
