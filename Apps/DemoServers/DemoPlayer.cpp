/*
 * Builds the character protocol's messages for one demo player and puts them on a message stream,
 * each with a log line. A DemoPlayerStart carries what the messages are made from: the character,
 * its agent id and the player's key. The player goes out first through DemoPlayerSendPlayer;
 * DemoPlayerSendCharacter then sends the stats, inventory, ownership and the rest in a fixed order
 * and stops at the first failed send. Incoming requests take the other way: DemoPlayerClientDef
 * finds the definition for an id, and DemoPlayerReceive logs the record. No state is kept here
 * between calls.
 */
#include "Apps/DemoServers/DemoPlayer.h"

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoSkillbar.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Const/ConstLevel.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <variant>
#include <vector>

using namespace CharClient;

namespace {

template <class T>
bool DemoPlayerSend(CDemoMsgStream& stream, const T& msg, const std::string& result) {
    return DemoPlayerSendMsg(stream, msg, result);
}

std::string DemoPlayerOf(uint32_t playerId) {
    return "player " + std::to_string(playerId);
}

std::string DemoPlayerAgentOf(uint32_t agentId) {
    return "agent " + std::to_string(agentId);
}

template <class T>
T DemoPlayerOfAgent(uint16_t agentId) {
    T msg;
    msg.agentId = agentId;
    return msg;
}

// For the messages that tie the player to its agent: ownership and control carry the same two ids
// and differ in type alone.
template <class T>
T DemoPlayerBinding(const DemoPlayerStart& start) {
    T msg;
    msg.playerId = DEMO_PLAYER_ID;
    msg.agentId = start.agentId;
    return msg;
}

// Sends stats, health and endurance in that order; the && chain skips what follows a failed send.
// Current health equals the maximum, so the character starts at full health.
bool DemoPlayerSendStats(CDemoMsgStream& stream, const DemoPlayerStart& start) {
    const CharSelectSummaryFields& fields = start.character.fields;
    const ChMsgCoreStats stats = DemoPlayerCoreStats(start.agentId, fields);
    ChMsgHealth health;
    health.agentId = start.agentId;
    health.maximum = DemoPlayerHealth(fields.m_level);
    health.current = health.maximum;
    ChMsgEndurance endurance;
    endurance.agentId = start.agentId;
    endurance.points = endurance.baseMax = endurance.effectiveMax = DEMO_PLAYER_ENDURANCE;
    const std::string agent = DemoPlayerAgentOf(start.agentId);
    return DemoPlayerSend(stream, stats,
                          agent + " level " + std::to_string(fields.m_level) + " profession " +
                              std::to_string(fields.m_profession)) &&
           DemoPlayerSend(stream, health, agent + " health " + std::to_string(unsigned(health.maximum))) &&
           DemoPlayerSend(stream, endurance, agent + " endurance " + std::to_string(endurance.points));
}

// The client's requests by id.
template <class F>
void DemoPlayerEachRequest(F&& call) {
    // The index sequence unpacks the ChMsgRequest variant into one call per alternative, in the
    // variant's order. A request type added to the variant is therefore found by
    // DemoPlayerClientDef with no change here. The callable gets the type as an explicit template
    // argument and no value, hence the spelled-out operator() call.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (call.template operator()<std::variant_alternative_t<I, ChMsgRequest>>(), ...);
    }(std::make_index_sequence<std::variant_size_v<ChMsgRequest>>());
}

}  // namespace

ChMsgCoreStats DemoPlayerCoreStats(uint32_t agentId, const CharSelectSummaryFields& fields) {
    ChMsgCoreStats stats;
    stats.head.agentId = agentId;
    std::copy(std::begin(fields.m_appearance), std::end(fields.m_appearance), stats.head.appearance.begin());
    stats.head.level = fields.m_level;
    stats.head.effectiveLevel = fields.m_level;
    stats.head.profession = fields.m_profession;
    // The level is capped for the base lookup, while the head above carries the level as given. A
    // level above CONST_LEVEL_MAX thus shows unchanged but gets the attributes of the maximum.
    const auto base = uint16_t(ConstPlayerAttributeBaseForLevel(std::min<uint32_t>(fields.m_level, CONST_LEVEL_MAX)));
    for (uint32_t gained = 0; gained < std::size(DEMO_PLAYER_GEAR_ATTRIBUTES); ++gained) {
        const uint16_t gear = DEMO_PLAYER_GEAR_ATTRIBUTES[gained];
        // The gear table starts at Power, so entry 0 belongs to attribute 1 and entry 3 to
        // attribute 4. At level 80 the base is 916 and Power's gear 18, which gives 934 effective,
        // 18 earned and 916 reported. The other attributes keep their defaults.
        uint16_t* values = stats.attributes[DEMO_PLAYER_ATTRIBUTE_POWER + gained].values;
        values[DEMO_PLAYER_ATTRIBUTE_EFFECTIVE] = uint16_t(base + gear);
        values[DEMO_PLAYER_ATTRIBUTE_EARNED] = gear;
        values[DEMO_PLAYER_ATTRIBUTE_REPORTED] = base;
    }
    std::copy(std::begin(DEMO_PLAYER_PERSONALITY), std::end(DEMO_PLAYER_PERSONALITY), stats.personality);
    return stats;
}

// Linear in the level and not capped: level 1 gives 100 + 20 = 120, level 80 gives 100 + 1600 =
// 1700.
float DemoPlayerHealth(unsigned level) {
    return float(DEMO_PLAYER_HEALTH_BASE + DEMO_PLAYER_HEALTH_PER_LEVEL * level);
}

bool DemoPlayerSendPlayer(CDemoMsgStream& stream, const DemoPlayerStart& start) {
    ChMsgPlayerCreate player;
    player.playerId = DEMO_PLAYER_ID;
    player.name = start.character.name;
    // Copies the 16 bytes of the start's key, so the message's key field must not be smaller than
    // that.
    memcpy(player.key.data(), start.key, sizeof(start.key));
    return DemoPlayerSend(stream, player,
                          DemoPlayerOf(DEMO_PLAYER_ID) + " " + DemoLogField(DemoCharacterNameText(player.name)));
}

// The order of the sends is the contract here, since the header places the build-up after the
// agent's creation and runs it from the core stats to the preferences. A false return leaves the
// messages sent so far on the stream; nothing is taken back.
bool DemoPlayerSendCharacter(CDemoMsgStream& stream, const DemoPlayerStart& start, const DemoMsgOuts& beforePrefs) {
    const std::string agent = DemoPlayerAgentOf(start.agentId);
    const std::string bound = DemoPlayerOf(DEMO_PLAYER_ID) + " " + agent;
    if (!DemoPlayerSendStats(stream, start) ||
        !DemoInventorySendBuildUp(stream, start.agentId, start.character) ||
        !DemoPlayerSend(stream, DemoPlayerBinding<ChMsgPlayerOwned>(start), bound))
        return false;
    // Withholding replaces the send with a log line and is no failure: control, age, world entry
    // and the rest still follow.
    if (start.withholdFinalize)
        stream.Log(DEMO_LOG_SEND, ChCliMsgRecvName(CH_MSG_RECV_FINALIZE), "withheld by the world description");
    else if (!DemoPlayerSend(stream, DemoPlayerOfAgent<ChMsgFinalize>(start.agentId), agent))
        return false;
    ChMsgPlayerAge age;
    age.playerId = DEMO_PLAYER_ID;
    age.value = DEMO_PLAYER_AGE_MINUTES;
    // beforePrefs goes out between the skill bar and the preferences, and the preferences close
    // the sequence. A failure anywhere in the chain leaves out the messages after it.
    return DemoPlayerSend(stream, DemoPlayerBinding<ChMsgPlayerControl>(start), bound) &&
           DemoPlayerSend(stream, age, DemoPlayerOf(DEMO_PLAYER_ID) + " " + std::to_string(age.value) + " minutes") &&
           DemoPlayerSend(stream, ChMsgWorldEntered{}, "") &&
           DemoSkillbarSendBar(stream, start.agentId, start.character) && stream.SendAll(beforePrefs) &&
           DemoPlayerSend(stream, ChMsgCharacterPrefs{}, "0 bytes");
}

// Only the change, the skill and the source agent go into the message; health and maximum serve
// the log line. The line drops fractions, so a change of -12.7 is logged as -12 while the message
// keeps the float.
bool DemoPlayerSendHealthChange(CDemoMsgStream& stream, uint16_t agentId, float change, float health, float maximum,
                                uint32_t skillId, uint32_t sourceAgentId) {
    ChMsgHealthChange hurt;
    hurt.agentId = agentId;
    hurt.change = change;
    hurt.skillId = skillId;
    hurt.sourceAgentId = sourceAgentId;
    return DemoPlayerSend(stream, hurt,
                          DemoPlayerAgentOf(agentId) + " change " + std::to_string(int(change)) + " health " +
                              std::to_string(unsigned(health)) + "/" + std::to_string(unsigned(maximum)));
}

bool DemoPlayerSendHealthCurrent(CDemoMsgStream& stream, uint16_t agentId, float health) {
    ChMsgHealthCurrent current;
    current.agentId = agentId;
    current.value = health;
    return DemoPlayerSend(stream, current, DemoPlayerAgentOf(agentId) + " health " + std::to_string(unsigned(health)));
}

MsgFieldDef* DemoPlayerClientDef(uint16_t msgId) {
    MsgFieldDef* def = nullptr;
    // The walk cannot stop early, so it compares the id with each request type and keeps the
    // match. An id that no type has leaves def null, which callers must expect.
    DemoPlayerEachRequest([&]<class T>() {
        if (T::ID == msgId)
            def = ChCliMsgDef<T>();
    });
    return def;
}

std::string DemoPlayerClientName(uint16_t msgId) {
    return ChCliMsgSendName(msgId);
}

// Logs a request and sends no answer. Two kinds are decoded for the value in their line; for the
// others the record is not looked at. A record that fails to decode is logged as ignored, and the
// caller is not told.
void DemoPlayerReceive(CDemoMsgStream& stream, uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoPlayerClientName(msgId);
    if (msgId == CH_MSG_SEND_ACCOUNT_OPTION) {
        // The account option's byte: the hint a player marked done.
        ChMsgSendAccountOption option;
        stream.Log(DEMO_LOG_RECV, name,
                   ChCliMsgDecode(record, ChCliMsgDef<ChMsgSendAccountOption>()->defSize, &option)
                       ? "ok option " + std::to_string(option.value)
                       : "ignored: the record does not read");
        return;
    }
    if (msgId != CH_MSG_SEND_CHARACTER_PREFS) {
        stream.Log(DEMO_LOG_RECV, name, "ok");
        return;
    }
    ChMsgSendCharacterPrefs prefs;
    // The decode runs as the condition, so prefs is filled before its size is read for the line.
    stream.Log(DEMO_LOG_RECV, name,
               ChCliMsgDecode(record, ChCliMsgDef<ChMsgSendCharacterPrefs>()->defSize, &prefs)
                   ? "ok " + std::to_string(prefs.data.size()) + " bytes"
                   : "ignored: the record does not read");
}
