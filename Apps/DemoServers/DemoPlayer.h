#pragma once
// The player and its character that the demo game server announces once
// the player's map is loaded, with the character protocol's own records
// (Game/Char/Cli/ChCliMsg.h): the player (150) before the agents, then the
// character's core stats (54), health (82), endurance (75), inventory (94,
// 95), the player's owned character (153), the finalization (49, unless the
// world description withholds it), the control (154), the player's age
// (155), the world entry (152), the profession and skill bar
// (DemoSkillbar.h), the skill points and traits (DemoSkillsPurchase.h,
// DemoTraits.h) and the character preferences (525). The
// client's character requests are read with the protocol's definitions.
// Every message is a log line of the service.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoMsgStream.h"

#include "Game/Char/Cli/ChCliMsg.h"
#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    DEMO_PLAYER_ID = 1,
    // The character's health: this much, and this much more a level.
    DEMO_PLAYER_HEALTH_BASE = 100,
    DEMO_PLAYER_HEALTH_PER_LEVEL = 20,
    DEMO_PLAYER_ENDURANCE = 100,
    DEMO_PLAYER_AGE_MINUTES = 60,
};

// Where an attribute's three values stand in the core stats.
enum : uint32_t {
    DEMO_PLAYER_ATTRIBUTE_EFFECTIVE = 0,
    DEMO_PLAYER_ATTRIBUTE_EARNED = 1,
    DEMO_PLAYER_ATTRIBUTE_REPORTED = 2,
};
// What the demo's gear adds to Power, Precision, Toughness and Vitality
// (attributes 1 to 4).
inline constexpr uint32_t DEMO_PLAYER_ATTRIBUTE_POWER = 1;
inline constexpr uint16_t DEMO_PLAYER_GEAR_ATTRIBUTES[] = {18, 9, 14, 11};
// Charisma, dignity and ferocity: a bold character.
inline constexpr float DEMO_PLAYER_PERSONALITY[] = {0.5f, 0.2f, 0.4f};

struct DemoPlayerStart {
    DemoCharacter character;
    uint8_t key[16] = {};  // the character's id, handed out with the player
    uint16_t agentId = 0;  // of the character's agent
    bool withholdFinalize = false;
};

// A message of the character protocol onto the stream, packed by its
// definition, logged "ok <result>" ("ok" for an empty result). False when
// the send failed.
template <class T>
bool DemoPlayerSendMsg(CDemoMsgStream& stream, const T& msg, const std::string& result) {
    std::vector<uint8_t> wire;
    const bool packed = CharClient::ChCliMsgToWire(msg, &wire);
    return stream.SendPacked(CharClient::ChCliMsgRecvName(T::ID), packed, wire, result.empty() ? "ok" : "ok " + result);
}

// The same message as one to send later, named as the client names it. A
// message that does not pack goes out as its id alone, its line saying so.
template <class T>
DemoMsgOut DemoPlayerMsgOut(const T& msg, const std::string& result) {
    std::vector<uint8_t> wire;
    CDemoMsgWriter writer(T::ID);
    if (!CharClient::ChCliMsgToWire(msg, &wire) || wire.size() < sizeof(uint16_t))
        return {CharClient::ChCliMsgRecvName(T::ID), writer, "failed: the message does not pack"};
    writer.Raw(wire.data() + sizeof(uint16_t), wire.size() - sizeof(uint16_t));
    return {CharClient::ChCliMsgRecvName(T::ID), writer, "ok " + result};
}

// The character's core stats (54): its appearance, level and profession;
// Power, Precision, Toughness and Vitality each the level's base
// (reported) plus what the demo's gear adds (earned), their sum effective;
// the demo's personality.
CharClient::ChMsgCoreStats DemoPlayerCoreStats(uint32_t agentId, const CharSelectSummaryFields& fields);
// The character's health by its level.
float DemoPlayerHealth(unsigned level);

// The player (150). False when a send failed.
bool DemoPlayerSendPlayer(CDemoMsgStream& stream, const DemoPlayerStart& start);
// The character's build-up from 54 to 525, once its agent exists, with the
// given messages (the skill points and the traits) after the skill bar and
// before the preferences. False when a send failed.
bool DemoPlayerSendCharacter(CDemoMsgStream& stream, const DemoPlayerStart& start, const DemoMsgOuts& beforePrefs = {});

// The hurt of a character (81): the change and the health it leaves of the
// maximum, with the skill and the agent that dealt it (0: none); and its
// health set (83). False when the send failed.
bool DemoPlayerSendHealthChange(CDemoMsgStream& stream, uint16_t agentId, float change, float health, float maximum,
                                uint32_t skillId = 0, uint32_t sourceAgentId = 0);
bool DemoPlayerSendHealthCurrent(CDemoMsgStream& stream, uint16_t agentId, float health);

// The client's character requests: the definition of one (null for
// another id), its log name, and its log line once received.
MsgFieldDef* DemoPlayerClientDef(uint16_t msgId);
std::string DemoPlayerClientName(uint16_t msgId);
void DemoPlayerReceive(CDemoMsgStream& stream, uint16_t msgId, const uint8_t* record);
