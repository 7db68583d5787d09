/*
 * Keeps the fight's state on the server and writes its messages to the client. CDemoCombat holds
 * each creature's health, the first creature struck and the one condition running on the player,
 * and it sends nothing itself. The free functions send what they are given and change none of that
 * state. The two halves meet in the buff id: Hit reserves a run of consecutive ids and reports the
 * first, and the functions that send the condition and its end walk such a run from its first id.
 */
#include "Apps/DemoServers/DemoCombat.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Combat/Cli/CombatCliMsg.h"

#include <algorithm>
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

CDemoCombat::CDemoCombat(const std::vector<DemoWorldCreature>& creatures,
                         const std::vector<DemoWorldCreature>& eventCreatures) {
    // Both kinds of creature go through the same loop, each numbered from its own base. The casts
    // give the two pairs one type, which the braced list needs.
    for (const auto& [lines, firstAgent] : {std::pair{&creatures, uint32_t(DEMO_AGENT_CREATURE)},
                                            std::pair{&eventCreatures, uint32_t(DEMO_AGENT_EVENT_CREATURE)}}) {
        uint32_t agentId = firstAgent;
        for (const DemoWorldCreature& creature : *lines) {
            // Only a creature with health is kept and uses up a number: lines with health 50, 0
            // and 80 get the base id, none, and the base id plus 1.
            if (creature.health)
                m_creatures.push_back(DemoCombatCreature{creature, agentId++, float(creature.health)});
        }
    }
}

const DemoCombatCreature* CDemoCombat::Find(uint32_t agentId) const {
    for (const DemoCombatCreature& creature : m_creatures) {
        if (creature.agentId == agentId)
            return &creature;
    }
    return nullptr;
}

const DemoCombatCreature* CDemoCombat::GetStriker() const {
    // An id of 0 means that no creature has been struck yet.
    return m_strikerId ? Find(m_strikerId) : nullptr;
}

bool CDemoCombat::Hit(uint32_t agentId, Clock::time_point now, DemoCombatHit* hit) {
    const auto creature = std::find_if(m_creatures.begin(), m_creatures.end(),
                                       [agentId](const DemoCombatCreature& c) { return c.agentId == agentId; });
    // An unknown or already defeated creature takes no hit, and *hit is left untouched, so the
    // caller may read it only after true.
    if (creature == m_creatures.end() || creature->health <= 0.0f)
        return false;
    float& health = creature->health;
    // Health stops at exactly 0 instead of going negative. A creature whose health equals the
    // damage is defeated, since the comparison is strict.
    health = health > float(DEMO_COMBAT_SKILL_DAMAGE) ? health - float(DEMO_COMBAT_SKILL_DAMAGE) : 0.0f;
    *hit = DemoCombatHit{};
    hit->agentId = agentId;
    hit->health = health;
    hit->defeated = health <= 0.0f;
    // Has to be read before the striker is set below. It is true once for the whole fight, not
    // once per creature, and the striker stays the first creature struck even when others are hit
    // later.
    hit->firstHit = !m_strikerId;
    if (!m_strikerId)
        m_strikerId = agentId;
    // One condition runs at a time: hits during it neither prolong it nor add to it, and a hit
    // that defeats the creature starts none. In those cases the code sets no buffId.
    if (!m_conditionId && !hit->defeated) {
        m_conditionId = m_nextBuffId;
        // Each buff of the stack needs its own id, so the whole run is set aside: with a stack of
        // 3 and a first id of 10, the next condition would start at 13.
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
    // A deadline already past gives 0, because -1 is kept for having no condition. The cast cuts
    // to whole milliseconds, so 0 may also come just before the deadline, when TakeConditionEnd
    // still returns 0 and has to be called again.
    return left > 0 ? int(left) : 0;
}

uint32_t CDemoCombat::TakeConditionEnd(Clock::time_point now) {
    // The condition ends at the deadline itself, not only after it.
    if (!m_conditionId || now < m_conditionEndsAt)
        return 0;
    const uint32_t ended = m_conditionId;
    // Clearing the id makes the end reported once and lets the next hit start a new condition.
    m_conditionId = 0;
    return ended;
}

bool DemoCombatPlaceCharacter(CDemoMsgStream& stream, const DemoGameStart& start, const DemoCombatCharacter& placed,
                              uint32_t tick) {
    const uint16_t agentId = placed.agentId;
    const std::string agent = DemoCombatAgent(agentId);
    ChMsgAttitude attitude;
    attitude.agentId = agentId;
    attitude.attitude = placed.attitude;
    ChMsgNameOverride name;
    name.agentId = agentId;
    // Each char becomes one UTF-16 unit, which gives the right text for ASCII names.
    name.text = std::u16string(placed.name.begin(), placed.name.end());
    ChMsgCoreStats stats;
    stats.head.agentId = agentId;
    // The level travels as a byte, so it has to lie between 0 and 255. Both level fields get the
    // same value.
    stats.head.level = stats.head.effectiveLevel = uint8_t(placed.level);
    ChMsgHealth health;
    health.agentId = agentId;
    // The character appears at full health, since current and maximum are the same number.
    health.current = health.maximum = float(placed.health);
    ChMsgMonsterFlags talks;
    talks.agentId = agentId;
    talks.a = 1;
    ChMsgFinalize finalize;
    finalize.agentId = agentId;
    const bool hostile = placed.attitude == DEMO_COMBAT_ATTITUDE_HOSTILE;
    // The agent is placed first because the messages after it refer to it by id, and the
    // finalizing message goes last. The chain stops at the first failed send, so false can mean
    // that part of the character has already been sent. The talk message is skipped, without
    // counting as a failure, for a character that does not talk.
    return DemoAgentsPlaceCreature(stream, start, agentId, placed.x, placed.y, DEMO_COMBAT_MONSTER_KIND | placed.species,
                                   tick) &&
           DemoPlayerSendMsg(stream, attitude, agent + (hostile ? " hostile" : " friendly")) &&
           DemoPlayerSendMsg(stream, name, agent + " " + DemoLogField(placed.name)) &&
           DemoPlayerSendMsg(stream, stats, agent + " level " + std::to_string(placed.level)) &&
           DemoPlayerSendMsg(stream, health, agent + " health " + std::to_string(placed.health)) &&
           (!placed.talks || DemoPlayerSendMsg(stream, talks, agent + " may be talked to")) &&
           DemoPlayerSendMsg(stream, finalize, agent);
}

bool DemoCombatPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, const DemoCombatCreature& placed,
                             uint32_t tick) {
    const DemoWorldCreature& creature = placed.creature;
    // Species, attitude and level are the same for every creature placed this way; position, name
    // and health come from its world line.
    return DemoCombatPlaceCharacter(stream, start,
                                    DemoCombatCharacter{uint16_t(placed.agentId), creature.x, creature.y,
                                                        DEMO_COMBAT_SPECIES, DEMO_COMBAT_ATTITUDE_HOSTILE,
                                                        creature.name, DEMO_COMBAT_CREATURE_LEVEL, creature.health},
                                    tick);
}

bool DemoCombatSendHit(CDemoMsgStream& stream, const DemoCombatCreature& creature, const DemoCombatHit& hit,
                       uint32_t skillId, uint32_t tick) {
    const uint16_t agentId = uint16_t(creature.agentId);
    // The change is negative because health is lost, and it is the skill's full damage even when
    // less health was left. The new health comes from the hit, while the maximum is the health the
    // creature's world line gives.
    return DemoPlayerSendHealthChange(stream, agentId, -float(DEMO_COMBAT_SKILL_DAMAGE), hit.health,
                                      float(creature.creature.health), skillId, DEMO_AGENT_PLAYER) &&
           DemoAgentsSendHit(stream, agentId, DEMO_AGENT_PLAYER, skillId, DEMO_COMBAT_SKILL_DAMAGE, tick);
}

bool DemoCombatSendStrikeHit(CDemoMsgStream& stream, uint32_t strikerId, uint32_t damage, uint32_t skillId,
                             uint32_t tick) {
    // The roles are the reverse of DemoCombatSendHit: the player is the agent struck and the
    // striker is the source.
    return DemoAgentsSendHit(stream, DEMO_AGENT_PLAYER, uint16_t(strikerId), skillId, damage, tick);
}

namespace {

// One buff of the condition's stack: its add (inactive) and activation.
bool DemoCombatSendConditionBuff(CDemoMsgStream& stream, uint32_t sourceId, uint32_t buffId) {
    CDemoMsgWriter added(COMBAT_MSG_RECV_BUFF_ADDED);
    added.Varint(DEMO_AGENT_PLAYER)
        .Varint(sourceId)
        .Varint(DEMO_COMBAT_SKILL_CONDITION)
        .Varint(buffId)
        .Varint(DEMO_COMBAT_CONDITION_MS)
        .Byte(1)
        .Byte(0);
    CDemoMsgWriter activated(COMBAT_MSG_RECV_BUFF_ACTIVATED);
    activated.Varint(DEMO_AGENT_PLAYER).Varint(buffId);
    const std::string on = DemoCombatAgent(DEMO_AGENT_PLAYER) + " " + DemoCombatBuff(buffId);
    // The add goes out before the activation, which names the buff by its id alone. If the add
    // fails, no activation is sent.
    return stream.Send("BuffAdded(258)", added,
                       "ok " + on + " skill " + std::to_string(DEMO_COMBAT_SKILL_CONDITION) + " from " +
                           DemoCombatAgent(sourceId) + " for " + std::to_string(DEMO_COMBAT_CONDITION_MS) +
                           " ms") &&
           stream.Send("BuffActivated(257)", activated, "ok " + on);
}

}  // namespace

bool DemoCombatSendCondition(CDemoMsgStream& stream, uint32_t sourceId, uint32_t firstBuffId) {
    for (uint32_t i = 0; i < DEMO_COMBAT_CONDITION_STACKS; ++i) {
        // The ids sent must be the run that Hit reserved, because DemoCombatSendConditionEnd later
        // removes the same numbers counting from the same first id.
        if (!DemoCombatSendConditionBuff(stream, sourceId, firstBuffId + i))
            return false;
    }
    return true;
}

bool DemoCombatSendConditionEnd(CDemoMsgStream& stream, uint32_t firstBuffId) {
    // Every buff of the stack is removed by its own message: with a stack of 3, a first id of 10
    // removes 10, 11 and 12. A failed send leaves the rest of the run unsent.
    for (uint32_t buffId = firstBuffId; buffId < firstBuffId + DEMO_COMBAT_CONDITION_STACKS; ++buffId) {
        CDemoMsgWriter removed(COMBAT_MSG_RECV_BUFF_REMOVED);
        removed.Varint(DEMO_AGENT_PLAYER).Varint(0).Varint(buffId);
        if (!stream.Send("BuffRemoved(259)", removed,
                         "ok " + DemoCombatAgent(DEMO_AGENT_PLAYER) + " " + DemoCombatBuff(buffId) + " expired"))
            return false;
    }
    return true;
}
