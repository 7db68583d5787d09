#pragma once
// The agents the demo game server places once the player entered the game
// on map 15, with the agent protocol's own records (Game/Agent/AgMsg.h):
// the player's character as the controlled agent, dropped 100 units above
// the ground of the start point; a remote character standing on the ground
// near it; and a box that moves along a rail, a gadget of the demo content
// (DemoGadget.h). The client's agent messages
// (its command delay and position reports among them) are read with the
// protocol's send definitions. Every message is a log line of the service.

#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgStream.h"

#include "Game/Agent/AgMsg.h"
#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_AGENT_PLAYER = 1,
    DEMO_AGENT_REMOTE = 2,
    DEMO_AGENT_BOX = 3,
    DEMO_AGENT_CREATURE = 4,
    // The items on the ground (the world description's item lines), one
    // agent each from this one on, after the four creatures' agents.
    DEMO_AGENT_ITEM = 8,
    // The vendor (the world description's vendor line), after the items.
    DEMO_AGENT_VENDOR = 12,
    // The creatures' missiles, one agent each from this one on, in turn.
    DEMO_AGENT_MISSILE = 16,
    DEMO_AGENT_MISSILE_SLOTS = 256,
    // The dynamic event's creatures (the world description's event-creature
    // lines), one agent each from this one on, after the missiles' agents.
    DEMO_AGENT_EVENT_CREATURE = DEMO_AGENT_MISSILE + DEMO_AGENT_MISSILE_SLOTS,
};

enum : uint32_t {
    // The box's rail: this long along +x, in this many 40 ms ticks.
    DEMO_AGENT_RAIL_TICKS = 250,
    // The rail's final segment follows the rail after this many ms (so
    // the client sees commands arrive over time, and reports its delay).
    DEMO_AGENT_RAIL_END_AFTER_MS = 2000,
    // The map the agents are placed on.
    DEMO_AGENT_MAP = 15,
    // The player's character's creation value: the top four bits 3 mark a
    // player's character, the rest is the player's id (DEMO_PLAYER_ID).
    DEMO_AGENT_PLAYER_CREATION = 0x30000001,
};

// Where the agents stand, in game units (z down) from the start point.
inline constexpr float DEMO_AGENT_DROP = 100.0f;          // the player above the ground
inline constexpr float DEMO_AGENT_REMOTE_OFFSET = 48.0f;  // the remote character along +x
inline constexpr float DEMO_AGENT_BOX_X = -256.0f;
inline constexpr float DEMO_AGENT_BOX_Y = 256.0f;
inline constexpr float DEMO_AGENT_RAIL_LENGTH = 512.0f;

// Sends the agents of the start point's map at the server tick: the
// controlled agent (38), then the create (12), world enter (18) and reveal
// (21) of the player and of the remote character, the box (14: a gadget
// with its type and record), its spawn state (its sequence) and its rail
// (593).
// False when a send failed.
bool DemoAgentsPlace(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t tick);

// A creature (DemoCombat.h): the agent's character of the creation value
// standing on the ground at (x, y) from the start point, facing the start;
// its create (12), world enter (18) and reveal (21). False when a send
// failed.
bool DemoAgentsPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, uint16_t agentId, float x, float y,
                             uint32_t creationValue, uint32_t tick);

// An item on the ground at (x, y) from the start point: a keyframed agent of
// the item agent type (13) whose creation value is the server's id of the
// item (created before, DemoInventory.h) and whose create data are the
// milliseconds it has lain (0). False when the send failed.
bool DemoAgentsPlaceItem(CDemoMsgStream& stream, const DemoGameStart& start, uint16_t agentId, uint32_t itemId, float x,
                         float y, uint32_t tick);

// A position at two decimals, "x y z".
std::string DemoAgentsPositionText(const Vec4& position);
// A message of the agent protocol onto the stream, packed by its
// definition, logged with its result after "ok ". False when the send
// failed.
template <class T>
bool DemoAgentsSendMsg(CDemoMsgStream& stream, const T& msg, const std::string& result) {
    std::vector<uint8_t> wire;
    const bool packed = Agent::AgMsgToWire(msg, &wire);
    return stream.SendPacked(Agent::AgMsgRecvName(T::ID), packed, wire, "ok " + result);
}

// The box's final rail segment (594) at the server tick, its ticks to
// the end counted from the tick of the placement. False when the send
// failed.
bool DemoAgentsSendRailEnd(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t placedTick, uint32_t tick);

// The character events of the player's agent (a signal, 39, forced as
// every server command of the controlled character): downed (43), defeated
// (42), rallied (59, kind 0: a respawn, no rally). False when the send
// failed.
enum : uint8_t {
    DEMO_AGENT_EVENT_DEFEATED = 42,
    DEMO_AGENT_EVENT_DOWNED = 43,
    DEMO_AGENT_EVENT_RALLIED = 59,
};
bool DemoAgentsSendPlayerEvent(CDemoMsgStream& stream, uint8_t event, uint32_t tick);
// A character's hit (a signal, 39, of the target's agent, event 40): the
// damage the source's skill dealt, with no animation index and no pairs,
// which the client's combat text shows; forced on the player's agent.
// False when the send failed.
enum : uint8_t { DEMO_AGENT_EVENT_HIT = 40 };
bool DemoAgentsSendHit(CDemoMsgStream& stream, uint16_t targetId, uint16_t sourceId, uint32_t skillId,
                       uint32_t damage, uint32_t tick);
// The player's agent moved (30) to above a place on the ground of the map
// (its name for the log line), facing as at the start; back at the start
// point, where it entered the map. False when the send failed.
bool DemoAgentsSendPlayerTo(CDemoMsgStream& stream, const DemoGameStart& start, const Vec3& ground,
                            const std::string& place, uint32_t tick);
bool DemoAgentsSendPlayerToStart(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t tick);

// The client's agent messages: the definition of one (null for another
// id), its log name, and its log line once received.
MsgFieldDef* DemoAgentsClientDef(uint16_t msgId);
std::string DemoAgentsClientName(uint16_t msgId);
void DemoAgentsReceive(CDemoMsgStream& stream, uint16_t msgId, const uint8_t* record);
