#include "Apps/DemoServers/DemoCombat.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Combat/Cli/CombatCliMsg.h"

#include <string>

using namespace CharClient;

namespace {

std::string DemoCombatAgent(uint32_t agentId) {
    return "agent " + std::to_string(agentId);
}

std::string DemoCombatBuff(uint32_t buffId) {
    return "buff " + std::to_string(buffId);
}

}  // namespace

bool CDemoCombat::Hit(Clock::time_point now, DemoCombatHit* hit) {
    if (!IsPresent() || m_health <= 0.0f)
        return false;
    m_health = m_health > float(DEMO_COMBAT_SKILL_DAMAGE) ? m_health - float(DEMO_COMBAT_SKILL_DAMAGE) : 0.0f;
    *hit = DemoCombatHit{};
    hit->health = m_health;
    hit->defeated = m_health <= 0.0f;
    hit->firstHit = !m_struck;
    m_struck = true;
    if (!m_conditionId && !hit->defeated) {
        m_conditionId = m_nextBuffId;
        m_nextBuffId += DEMO_COMBAT_CONDITION_STACKS;
        m_conditionEndsAt = now + std::chrono::milliseconds(DEMO_COMBAT_CONDITION_MS);
        hit->buffId = m_conditionId;
    }
    return true;
}

int CDemoCombat::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_conditionId)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_conditionEndsAt - now).count();
    return left > 0 ? int(left) : 0;
}

uint32_t CDemoCombat::TakeConditionEnd(Clock::time_point now) {
    if (!m_conditionId || now < m_conditionEndsAt)
        return 0;
    const uint32_t ended = m_conditionId;
    m_conditionId = 0;
    return ended;
}

bool DemoCombatPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, const DemoWorldCreature& creature,
                             uint32_t tick) {
    const uint16_t agentId = DEMO_AGENT_CREATURE;
    const std::string agent = DemoCombatAgent(agentId);
    ChMsgAttitude attitude;
    attitude.agentId = agentId;
    attitude.attitude = DEMO_COMBAT_ATTITUDE_HOSTILE;
    ChMsgNameOverride name;
    name.agentId = agentId;
    name.text = std::u16string(creature.name.begin(), creature.name.end());
    ChMsgCoreStats stats;
    stats.head.agentId = agentId;
    stats.head.level = stats.head.effectiveLevel = DEMO_COMBAT_CREATURE_LEVEL;
    ChMsgHealth health;
    health.agentId = agentId;
    health.current = health.maximum = float(creature.health);
    ChMsgFinalize finalize;
    finalize.agentId = agentId;
    return DemoAgentsPlaceCreature(stream, start, creature.x, creature.y, DEMO_COMBAT_MONSTER_KIND | DEMO_COMBAT_SPECIES,
                                   tick) &&
           DemoPlayerSendMsg(stream, attitude, agent + " hostile") &&
           DemoPlayerSendMsg(stream, name, agent + " " + DemoLogField(creature.name)) &&
           DemoPlayerSendMsg(stream, stats, agent + " level " + std::to_string(DEMO_COMBAT_CREATURE_LEVEL)) &&
           DemoPlayerSendMsg(stream, health, agent + " health " + std::to_string(creature.health)) &&
           DemoPlayerSendMsg(stream, finalize, agent);
}

bool DemoCombatSendHit(CDemoMsgStream& stream, const DemoWorldCreature& creature, const DemoCombatHit& hit,
                       uint32_t skillId, uint32_t tick) {
    return DemoPlayerSendHealthChange(stream, DEMO_AGENT_CREATURE, -float(DEMO_COMBAT_SKILL_DAMAGE), hit.health,
                                      float(creature.health), skillId, DEMO_AGENT_PLAYER) &&
           DemoAgentsSendHit(stream, DEMO_AGENT_CREATURE, DEMO_AGENT_PLAYER, skillId, DEMO_COMBAT_SKILL_DAMAGE, tick);
}

bool DemoCombatSendStrikeHit(CDemoMsgStream& stream, uint32_t damage, uint32_t tick) {
    return DemoAgentsSendHit(stream, DEMO_AGENT_PLAYER, DEMO_AGENT_CREATURE, DEMO_COMBAT_SKILL_ATTACK, damage, tick);
}

namespace {

// One buff of the condition's stack: its add (inactive) and activation.
bool DemoCombatSendConditionBuff(CDemoMsgStream& stream, uint32_t buffId) {
    CDemoMsgWriter added(COMBAT_MSG_RECV_BUFF_ADDED);
    added.Varint(DEMO_AGENT_PLAYER)
        .Varint(DEMO_AGENT_CREATURE)
        .Varint(DEMO_COMBAT_SKILL_CONDITION)
        .Varint(buffId)
        .Varint(DEMO_COMBAT_CONDITION_MS)
        .Byte(1)
        .Byte(0);
    CDemoMsgWriter activated(COMBAT_MSG_RECV_BUFF_ACTIVATED);
    activated.Varint(DEMO_AGENT_PLAYER).Varint(buffId);
    const std::string on = DemoCombatAgent(DEMO_AGENT_PLAYER) + " " + DemoCombatBuff(buffId);
    return stream.Send("BuffAdded(258)", added,
                       "ok " + on + " skill " + std::to_string(DEMO_COMBAT_SKILL_CONDITION) + " from " +
                           DemoCombatAgent(DEMO_AGENT_CREATURE) + " for " + std::to_string(DEMO_COMBAT_CONDITION_MS) +
                           " ms") &&
           stream.Send("BuffActivated(257)", activated, "ok " + on);
}

}  // namespace

bool DemoCombatSendCondition(CDemoMsgStream& stream, uint32_t firstBuffId) {
    for (uint32_t i = 0; i < DEMO_COMBAT_CONDITION_STACKS; ++i) {
        if (!DemoCombatSendConditionBuff(stream, firstBuffId + i))
            return false;
    }
    return true;
}

bool DemoCombatSendConditionEnd(CDemoMsgStream& stream, uint32_t firstBuffId) {
    for (uint32_t buffId = firstBuffId; buffId < firstBuffId + DEMO_COMBAT_CONDITION_STACKS; ++buffId) {
        CDemoMsgWriter removed(COMBAT_MSG_RECV_BUFF_REMOVED);
        removed.Varint(DEMO_AGENT_PLAYER).Varint(0).Varint(buffId);
        if (!stream.Send("BuffRemoved(259)", removed,
                         "ok " + DemoCombatAgent(DEMO_AGENT_PLAYER) + " " + DemoCombatBuff(buffId) + " expired"))
            return false;
    }
    return true;
}
