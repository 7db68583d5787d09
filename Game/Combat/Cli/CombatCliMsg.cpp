/*
 * Describes the wire fields of the three buff messages, registers them with their handlers on the
 * client side of the game channel, and applies each one to the buff manager of the agent it names.
 * A handler copies the record out, logs it, finds the manager through the combat context and makes
 * one call on it. A failed lookup drops the message, yet the handler still returns true.
 */
#include "Game/Combat/Cli/CombatCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"

#include <cstring>

namespace {

MsgFieldDef s_combatMsgBuffActivatedDef[] = {
    MsgFieldMake(MP_MSGID, COMBAT_MSG_RECV_BUFF_ACTIVATED),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};

// Fields stand in the order of CombatMsgBuffAdded and must change together with it: the id (2
// bytes), five varints unpacked to dwords (20) and two bytes give the 24 its static_assert
// expects.
MsgFieldDef s_combatMsgBuffAddedDef[] = {
    MsgFieldMake(MP_MSGID, COMBAT_MSG_RECV_BUFF_ADDED),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};

MsgFieldDef s_combatMsgBuffRemovedDef[] = {
    MsgFieldMake(MP_MSGID, COMBAT_MSG_RECV_BUFF_REMOVED),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_END),
};

// The byte-packed record, copied out.
template <class T>
T CombatCliMsgRecord(const void* msg) {
    T record;
    // The records are packed, so their dwords start at offset 2 and may be misaligned; copying
    // avoids reading them in place. msg must hold at least sizeof(T) bytes.
    memcpy(&record, msg, sizeof(record));
    return record;
}

// The buff manager of the agent's combatant; null (reported by the context
// when the agent has no combatant) when there is none. Every combatant's
// manager comes from the context's CreateBuffMgr.
CombatClient::CBuffMgr* CombatCliMsgBuffMgr(uint32_t agentId, const char* what) {
    CombatClient::ICombatant* combatant = CombatCliContextGet()->GetCombatantById(agentId);
    if (!combatant)
        return nullptr;
    CombatClient::IBuffMgr* buffMgr = combatant->GetBuffMgr();
    if (!buffMgr)
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: %s for agent %u without a buff manager, dropped", what, agentId);
    // The cast is unchecked and relies on that single origin. A null manager stays null, so
    // callers need only one test.
    return static_cast<CombatClient::CBuffMgr*>(buffMgr);
}

// The agent of a source id (a character's through the character client);
// null for 0 or an agent the client does not know.
IAgent* CombatCliMsgSource(uint32_t agentId) {
    if (!agentId)
        return nullptr;
    // Characters are looked up first; the general agent lookup serves sources that are not
    // characters.
    if (const CharClient::CCharacter* character = CharClientContext()->GetCharacterAny(agentId))
        return character->GetAgent();
    return AgentGetById(agentId);
}

}  // namespace

void CombatCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One message stands for all three, since they are registered in a single call below. The
        // channel is released before either way out.
        const bool registered = Msg::MsgChannelFindRecv(channel, COMBAT_MSG_RECV_BUFF_ACTIVATED) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    const Msg::MsgRecvDef recv[] = {
        {s_combatMsgBuffActivatedDef, CombatCliRecvBuffActivated},
        {s_combatMsgBuffAddedDef, CombatCliRecvBuffAdded},
        {s_combatMsgBuffRemovedDef, CombatCliRecvBuffRemoved},
    };
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(recv)), recv);
}

bool CombatCliRecvBuffActivated(void*, void* msg) {
    const auto record = CombatCliMsgRecord<CombatMsgBuffActivated>(msg);
    LogMsg(LOG_SEVERITY_DEBUG, "Combat client: buff %u activated on agent %u", record.buffId, record.agentId);
    if (CombatClient::CBuffMgr* buffMgr = CombatCliMsgBuffMgr(record.agentId, "buff activation"))
        buffMgr->ActivateBuff(record.buffId);
    return true;
}

bool CombatCliRecvBuffAdded(void*, void* msg) {
    const auto record = CombatCliMsgRecord<CombatMsgBuffAdded>(msg);
    LogMsg(LOG_SEVERITY_DEBUG,
           "Combat client: buff %u added to agent %u by agent %u: skill %u, %u ms, %u stacks, active %u",
           record.buffId, record.agentId, record.sourceAgentId, record.skillId, record.durationMs,
           unsigned(record.stackCount), unsigned(record.active));
    CombatClient::CBuffMgr* buffMgr = CombatCliMsgBuffMgr(record.agentId, "buff addition");
    // Tested before the skill, so a message wrong in both is reported for its agent only.
    if (!buffMgr)
        return true;
    const Content::CContext* content = CnContextGet();
    // Without a content context each skill counts as unknown, and the message is dropped the same
    // way.
    const Content::ISkillDef* skillDef = content ? content->GetSkill(record.skillId) : nullptr;
    if (!skillDef) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat client: buff %u names unknown skill %u, dropped", record.buffId,
               record.skillId);
        return true;
    }
    // An unknown source does not stop the buff: it is added with a null source, just as for source
    // id 0. Any nonzero active byte, 2 as well as 1, means active.
    buffMgr->AddBuff(CombatCliMsgSource(record.sourceAgentId), skillDef, record.buffId, record.durationMs,
                     record.stackCount, record.active != 0);
    return true;
}

bool CombatCliRecvBuffRemoved(void*, void* msg) {
    const auto record = CombatCliMsgRecord<CombatMsgBuffRemoved>(msg);
    LogMsg(LOG_SEVERITY_DEBUG, "Combat client: buff %u removed from agent %u by agent %u", record.buffId,
           record.agentId, record.sourceAgentId);
    // Source id 0 and an agent the client cannot find both arrive as null, so RemoveBuff cannot
    // tell them apart.
    if (CombatClient::CBuffMgr* buffMgr = CombatCliMsgBuffMgr(record.agentId, "buff removal"))
        buffMgr->RemoveBuff(CombatCliMsgSource(record.sourceAgentId), record.buffId);
    return true;
}
