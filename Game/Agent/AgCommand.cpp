/*
 * Carries a command from its timer to its end. OnTimer tells the world and then calls Execute,
 * which discards the command, applies it directly when it lacks a world or agent, or has its agent
 * begin it. Commands flagged as completing finish in that same call; others end later through
 * Complete or a timeout. SetTarget supplies the world, agent and id, so it belongs before the
 * timer.
 */
#include "Game/Agent/AgCommand.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgentBase.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgProp.h"

#include <iterator>

namespace Agent {

namespace {

// Indexed by command kind, so the order must follow the kind values; the assertion below checks
// the count alone.
constexpr const char* AG_COMMAND_KIND_NAMES[] = {
    "Abort",         "Action",          "ActionChar",         "CreateChar",          "CreateDynamic",
    "CreateKeyframed", "Destroy",       "Effect",             "InitiativeRemove",    "InitiativeRestore",
    "Jump",          "JumpCustom",      "MoveDirection",      "MoveOnPath",          "MoveOnRail",
    "MoveRailSegment", "MoveRotate",    "MoveRotateToFace",   "MoveSegment",         "MoveTeleport",
    "MoveToPoint",   "MoveToPointTimed", "MoveToPointRotTimed", "Param",             "ReportPosition",
    "SetFacing",     "SetRotation",     "SetSequence",        "Signal",              "SyncPos",
    "UpdateFlagsChar", "WorldConceal",  "WorldEnterChar",     "WorldEnterDynamic",   "WorldLeave",
    "WorldReveal",
};
static_assert(std::size(AG_COMMAND_KIND_NAMES) == COMMAND_KIND_COUNT, "one name per command kind");

}  // namespace

void AgentCommandReportDropped(const CCommand& command, const char* fault) {
    const unsigned agentId = command.m_agent ? unsigned(command.m_agent->GetAgentIdValue()) : 0u;
    LogMsg(LOG_SEVERITY_ERROR, "Agent command %s for agent %u dropped: %s", CCommand::KindName(command.m_kind),
           agentId, fault);
}

// Uses the first connection; without one the record is not kept for later.
void CMsgSendToServer::Send(uint32_t bytes, const void* record) {
    auto* prop = static_cast<MsgProp*>(GetContextSafe()->slots[PROP_SLOT_MSG]);
    MsgConn* conn = prop && prop->msgConns.Count() ? prop->msgConns[0] : nullptr;
    if (conn)
        MsgConnSend(conn, record, bytes);
}

CCommand::CCommand(uint8_t kind, uint32_t flags) : m_flags(flags), m_kind(kind) {}

// Leaves the pending list and clears the agent's active command if it is this one, so neither
// keeps a pointer to freed memory.
CCommand::~CCommand() {
    m_pendingLink.Unlink();
    if (m_agent && m_agent->GetActiveCommand() == this)
        m_agent->ForgetActiveCommand();
}

void CCommand::OnTimer() {
    if (m_world)
        m_world->OnCommandTimer(this);
    // Last, because Execute may delete this command.
    Execute();
}

void CCommand::Execute() {
    ASSERTMSG(m_world, "m_world");
    if (!m_world || !m_agent) {
        Apply();
        if (m_flags & COMMAND_FLAG_COMPLETES)
            Finish();
        return;
    }
    // On a server, an unforced command needs the consent of the agent's client, if it has one; a
    // refusal deletes it before it begins.
    if (!(m_flags & COMMAND_FLAG_FORCED) && m_world->IsServer()) {
        IAgentNotify* client = m_agent->GetClient();
        if (client && !client->ValidateBehavior(m_flags, m_behavior)) {
            delete this;
            return;
        }
    }
    // An agent being destroyed still accepts its destroy command, and no other kind.
    if (m_agent->TestFlags(AGENT_FLAG_DESTROYING) && m_kind != COMMAND_KIND_DESTROY) {
        delete this;
        return;
    }
    m_pendingLink.Unlink();
    CAgentBase* agent = m_agent;
    agent->BeginCommand(this);
    if (m_flags & COMMAND_FLAG_COMPLETES)
        agent->CompleteCommand(this);
}

void CCommand::SetTarget(CWorld* world, CAgentBase* agent) {
    m_world = world;
    m_agent = agent;
    // An id is given once, so a new target keeps it.
    if (!m_commandId && world)
        m_commandId = world->NextCommandId();
}

void CCommand::SendIfClient() {
    if ((m_flags & COMMAND_FLAG_SEND) && m_world && m_world->IsClient())
        Write(CONTEXT_TYPE_CLIENT, m_world->GetSender());
}

void CCommand::Complete() {
    if (m_agent)
        m_agent->CompleteCommand(this);
    else
        Finish();
}

void CCommand::ClearTimeoutAndComplete() {
    if (!m_timeoutMs)
        return;
    // Cleared before completing, so a nested call returns at once.
    m_timeoutMs = 0;
    Complete();
}

void CCommand::CheckTimeout() {
    // The timeout is a point in world time, not a duration. The signed difference survives clock
    // wrap: at time 0xFFFFFFF0 a timeout of 0x10 gives -32, not yet due.
    if (m_timeoutMs && m_world && static_cast<int32_t>(m_world->GetTime() - m_timeoutMs) >= 0)
        ClearTimeoutAndComplete();
}

const char* CCommand::KindName(uint8_t kind) {
    return kind < COMMAND_KIND_COUNT ? AG_COMMAND_KIND_NAMES[kind] : "?";
}

}  // namespace Agent
