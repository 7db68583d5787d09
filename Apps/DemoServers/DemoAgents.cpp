#include "Apps/DemoServers/DemoAgents.h"

#include "Apps/DemoServers/DemoGadget.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgMsg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

using namespace Agent;

namespace {

// The characters' movement values: default speed (units a second), turn
// speed (radians a second) and collision height; and their radius, above
// the game camera's centre probe (22).
constexpr float DEMO_AGENT_CHAR_VALUES[3] = {244.0f, std::numbers::pi_v<float>, 72.0f};
constexpr float DEMO_AGENT_CHAR_RADIUS = 30.0f;
// The box: height and radius of the plain collider that stands for its
// model's collision where that cannot be read.
constexpr float DEMO_AGENT_BOX_HEIGHT = 32.0f;
constexpr float DEMO_AGENT_BOX_RADIUS = 16.0f;
// An item on the ground: height and radius of its collider.
constexpr float DEMO_AGENT_ITEM_HEIGHT = 16.0f;
constexpr float DEMO_AGENT_ITEM_RADIUS = 12.0f;
// Keyframed flag of an object that moves (the box rides its rail).
constexpr uint8_t DEMO_AGENT_BOX_MOVABLE = 0x01;
// World-enter modes: hidden until the reveal; client control of both
// command layers.
constexpr uint8_t DEMO_AGENT_ENTER_HIDDEN = 0x01;
constexpr uint8_t DEMO_AGENT_ENTER_CLIENT_CONTROL = 0x06;
// The header flag of a server command the controlled character takes.
constexpr uint8_t DEMO_AGENT_FORCED = 0x40;
// Character flag of a character the client only follows.
constexpr uint8_t DEMO_AGENT_CHAR_REMOTE = 0x02;

std::string DemoAgentsOf(uint16_t agentId) {
    return "agent " + std::to_string(agentId);
}

// A unit direction at two decimals; what packing left of a zero is 0.00.
std::string DemoAgentsDir(const Vec3& direction) {
    const auto snap = [](float value) { return std::fabs(value) < 0.005f ? 0.0f : value; };
    return DemoAgentsPositionText(Vec4{snap(direction.x), snap(direction.y), snap(direction.z), 0.0f});
}

// The result of a movement command: the player's agent only moves by them.
std::string DemoAgentsPlayersCommand(uint16_t agentId, const std::string& values) {
    if (agentId != DEMO_AGENT_PLAYER)
        return "ignored: " + DemoAgentsOf(agentId) + " is not the player's";
    return "ok " + DemoAgentsOf(agentId) + " " + values;
}

struct DemoAgentsChar {
    uint16_t agentId;
    uint8_t charFlags;
    Vec4 position;
    AgMsgDir facing;
    const char* role;
    uint32_t creationValue = 0;
};

// A character's create, world enter and reveal. The client takes server
// commands for its own character only when they are forced (0x40), and
// enters it with client control of both command layers (mode bits 0x06);
// mode bit 0x01 keeps a character hidden until its reveal.
bool DemoAgentsPlaceChar(CDemoMsgStream& stream, const DemoAgentsChar& character, uint32_t tick) {
    const bool player = character.agentId == DEMO_AGENT_PLAYER;
    const AgMsgHeader head{character.agentId, tick, uint8_t(player ? DEMO_AGENT_FORCED : 0)};
    AgMsgCreateChar create;
    create.agent.head = head;
    // The client finalizes a player's character only when it knows it as one.
    create.agent.creationValue = player ? uint32_t(DEMO_AGENT_PLAYER_CREATION) : character.creationValue;
    create.charFlags = character.charFlags;
    create.position = character.position;
    create.facing = character.facing;
    for (unsigned i = 0; i < 3; ++i)
        create.values[i] = DEMO_AGENT_CHAR_VALUES[i];
    create.radius = DEMO_AGENT_CHAR_RADIUS;
    AgMsgWorldEnterChar enter;
    enter.head = head;
    enter.charFlags = character.charFlags;
    enter.enterMode = uint8_t(DEMO_AGENT_ENTER_HIDDEN | (player ? DEMO_AGENT_ENTER_CLIENT_CONTROL : 0));
    enter.position = character.position;
    enter.facing = character.facing;
    AgMsgWorldReveal reveal;
    reveal.head = head;
    const std::string agent = DemoAgentsOf(character.agentId);
    const std::string at = " at " + DemoAgentsPositionText(character.position);
    return DemoAgentsSendMsg(stream, create, agent + " " + character.role + at) &&
           DemoAgentsSendMsg(stream, enter, agent + at) && DemoAgentsSendMsg(stream, reveal, agent);
}

// The box, and its rail along +x.
bool DemoAgentsPlaceBox(CDemoMsgStream& stream, const Vec4& position, uint32_t tick) {
    const AgMsgHeader head{DEMO_AGENT_BOX, tick, 0};
    AgMsgCreateKeyframed box;
    box.agent.head = head;
    // A gadget: its gadget type as the creation value, its record as the
    // create data, its model's file as the name (the agent's collider
    // comes from that file's collision chunk; height and radius serve
    // only where the file cannot be read).
    box.agent.type = AGENT_TYPE_GADGET;
    box.agent.creationValue = DEMO_GADGET_BOX_TYPE;
    const std::vector<uint8_t> record = DemoGadgetRecordBytes(DemoGadgetBox());
    box.agent.behavior.bytes = uint8_t(record.size());
    std::copy(record.begin(), record.end(), box.agent.behavior.data);
    box.keyframedFlags = DEMO_AGENT_BOX_MOVABLE;
    box.position = position;
    box.hasPair = true;
    box.pair[0] = DEMO_AGENT_BOX_HEIGHT;
    box.pair[1] = DEMO_AGENT_BOX_RADIUS;
    const std::u16string model = DemoGadgetBoxModelName();
    std::copy_n(model.begin(), std::min(model.size(), std::size(box.name) - 1), box.name);
    // Its state, the agent's animation sequence: just come.
    AgMsgSetSequence state;
    state.head = head;
    state.sequence = DEMO_GADGET_STATE_SPAWN;
    AgMsgMoveOnRail rail;
    rail.head = head;
    rail.start.position = position;
    rail.end.position = Vec4{position.x + DEMO_AGENT_RAIL_LENGTH, position.y, position.z, position.w};
    rail.ticksToEnd = DEMO_AGENT_RAIL_TICKS;
    rail.finalSegment = 1;
    const std::string agent = DemoAgentsOf(DEMO_AGENT_BOX);
    return DemoAgentsSendMsg(stream, box,
                          agent + " box at " + DemoAgentsPositionText(position) + " gadget type " +
                              std::to_string(DEMO_GADGET_BOX_TYPE) + " record of " +
                              std::to_string(record.size()) + " bytes model file " +
                              std::to_string(DEMO_GADGET_BOX_MODEL_FILE)) &&
           DemoAgentsSendMsg(stream, state, agent + " state zeropose") &&
           DemoAgentsSendMsg(stream, rail,
                          agent + " from " + DemoAgentsPositionText(rail.start.position) + " to " + DemoAgentsPositionText(rail.end.position) +
                              " in " +
                              std::to_string(rail.ticksToEnd) + " ticks");
}

// Where the box starts: on the ground off the start point.
Vec4 DemoAgentsBoxAt(const DemoGameStart& start) {
    return Vec4{start.x + DEMO_AGENT_BOX_X, start.y + DEMO_AGENT_BOX_Y, start.ground - DEMO_AGENT_BOX_HEIGHT / 2.0f,
                0.0f};
}

// Where the player enters: above the ground of the start point.
Vec4 DemoAgentsPlayerAt(const DemoGameStart& start) {
    return Vec4{start.x, start.y, start.ground - DEMO_AGENT_DROP, 0.0f};
}

// The start's facing, or (sign -1) the opposite direction.
AgMsgDir DemoAgentsFacing(const DemoGameStart& start, float sign) {
    const float turn = 2.0f * std::numbers::pi_v<float> * float(start.facing) / 255.0f;
    return AgMsgPackDir(Vec3{sign * std::cos(turn), sign * std::sin(turn), 0.0f});
}

}  // namespace

std::string DemoAgentsPositionText(const Vec4& position) {
    char text[96];
    snprintf(text, sizeof(text), "%.2f %.2f %.2f", double(position.x), double(position.y), double(position.z));
    return text;
}

bool DemoAgentsSendRailEnd(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t placedTick, uint32_t tick) {
    const Vec4 from = DemoAgentsBoxAt(start);
    AgMsgMoveRailSegment segment;
    segment.head = AgMsgHeader{DEMO_AGENT_BOX, tick, 0};
    segment.end.position = Vec4{from.x + DEMO_AGENT_RAIL_LENGTH, from.y, from.z, from.w};
    segment.finalSegment = 1;
    const uint32_t elapsed = tick - placedTick;
    segment.ticksToEnd = elapsed < DEMO_AGENT_RAIL_TICKS ? DEMO_AGENT_RAIL_TICKS - elapsed : 1;
    return DemoAgentsSendMsg(stream, segment,
                          DemoAgentsOf(DEMO_AGENT_BOX) + " final segment to " + DemoAgentsPositionText(segment.end.position) +
                              " in " + std::to_string(segment.ticksToEnd) + " ticks");
}

bool DemoAgentsSendPlayerEvent(CDemoMsgStream& stream, uint8_t event, uint32_t tick) {
    // The payloads with their code: death and downed carry two bytes, four
    // unused and the source agent (0: none); the rally its kind.
    AgMsgSignal signal;
    signal.head = AgMsgHeader{DEMO_AGENT_PLAYER, tick, DEMO_AGENT_FORCED};
    signal.behavior.bytes = event == DEMO_AGENT_EVENT_RALLIED ? 2 : 11;
    signal.behavior.data[0] = event;
    const char* what = event == DEMO_AGENT_EVENT_DOWNED     ? "downed"
                       : event == DEMO_AGENT_EVENT_DEFEATED ? "defeated"
                                                            : "rallied";
    return DemoAgentsSendMsg(stream, signal,
                          DemoAgentsOf(DEMO_AGENT_PLAYER) + " event " + std::to_string(event) + " " + what);
}

bool DemoAgentsSendHit(CDemoMsgStream& stream, uint16_t targetId, uint16_t sourceId, uint32_t skillId,
                       uint32_t damage, uint32_t tick) {
    // The hit's payload: its code, the source agent, the skill, the
    // animation index (none), the damage, three flag bytes and one pair
    // (an agent id of 0 ends the pairs).
    constexpr uint8_t kHitBytes = 26;
    constexpr uint16_t kNoIndex = 0xFFFF;
    const uint32_t source = sourceId;
    AgMsgSignal signal;
    signal.head = AgMsgHeader{targetId, tick, uint8_t(targetId == DEMO_AGENT_PLAYER ? DEMO_AGENT_FORCED : 0)};
    signal.behavior.bytes = kHitBytes;
    signal.behavior.data[0] = DEMO_AGENT_EVENT_HIT;
    std::memcpy(signal.behavior.data + 1, &source, sizeof(source));
    std::memcpy(signal.behavior.data + 5, &skillId, sizeof(skillId));
    std::memcpy(signal.behavior.data + 9, &kNoIndex, sizeof(kNoIndex));
    std::memcpy(signal.behavior.data + 11, &damage, sizeof(damage));
    return DemoAgentsSendMsg(stream, signal,
                          DemoAgentsOf(targetId) + " event " + std::to_string(DEMO_AGENT_EVENT_HIT) + " hit for " +
                              std::to_string(damage) + " by " + DemoAgentsOf(sourceId) + " with skill " +
                              std::to_string(skillId));
}

bool DemoAgentsSendPlayerTo(CDemoMsgStream& stream, const DemoGameStart& start, const Vec3& ground,
                            const std::string& place, uint32_t tick) {
    AgMsgMoveTeleport teleport;
    teleport.head = AgMsgHeader{DEMO_AGENT_PLAYER, tick, DEMO_AGENT_FORCED};
    teleport.target = Vec4{ground.x, ground.y, ground.z - DEMO_AGENT_DROP, 0.0f};
    teleport.facing = DemoAgentsFacing(start, 1.0f);
    return DemoAgentsSendMsg(stream, teleport,
                             DemoAgentsOf(DEMO_AGENT_PLAYER) + " to " + place + " at " +
                                 DemoAgentsPositionText(teleport.target));
}

bool DemoAgentsSendPlayerToStart(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t tick) {
    return DemoAgentsSendPlayerTo(stream, start, Vec3{start.x, start.y, start.ground}, "the start", tick);
}

bool DemoAgentsPlace(CDemoMsgStream& stream, const DemoGameStart& start, uint32_t tick) {
    const AgMsgDir facing = DemoAgentsFacing(start, 1.0f);
    const AgMsgDir facingBack = DemoAgentsFacing(start, -1.0f);
    const DemoAgentsChar player{DEMO_AGENT_PLAYER, 0, DemoAgentsPlayerAt(start), facing, "player"};
    const DemoAgentsChar remote{DEMO_AGENT_REMOTE, DEMO_AGENT_CHAR_REMOTE,
                                Vec4{start.x + DEMO_AGENT_REMOTE_OFFSET, start.y, start.ground, 0.0f}, facingBack,
                                "remote"};
    const Vec4 box = DemoAgentsBoxAt(start);
    AgMsgControlledAgent controlled;
    controlled.agentId = DEMO_AGENT_PLAYER;
    return DemoAgentsSendMsg(stream, controlled, DemoAgentsOf(DEMO_AGENT_PLAYER)) &&
           DemoAgentsPlaceChar(stream, player, tick) && DemoAgentsPlaceChar(stream, remote, tick) &&
           DemoAgentsPlaceBox(stream, box, tick);
}

bool DemoAgentsPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, uint16_t agentId, float x, float y,
                             uint32_t creationValue, uint32_t tick) {
    const DemoAgentsChar creature{agentId, DEMO_AGENT_CHAR_REMOTE,
                                  Vec4{start.x + x, start.y + y, start.ground, 0.0f}, DemoAgentsFacing(start, -1.0f),
                                  "creature", creationValue};
    return DemoAgentsPlaceChar(stream, creature, tick);
}

bool DemoAgentsPlaceItem(CDemoMsgStream& stream, const DemoGameStart& start, uint16_t agentId, uint32_t itemId, float x,
                         float y, uint32_t tick) {
    AgMsgCreateKeyframed item;
    item.agent.head = AgMsgHeader{agentId, tick, 0};
    item.agent.type = AGENT_TYPE_ITEM;
    item.agent.creationValue = itemId;
    // The milliseconds it has lain: none, a fresh drop.
    const uint32_t lainMs = 0;
    item.agent.behavior.bytes = sizeof(lainMs);
    std::memcpy(item.agent.behavior.data, &lainMs, sizeof(lainMs));
    item.position = Vec4{start.x + x, start.y + y, start.ground, 0.0f};
    item.hasPair = true;
    item.pair[0] = DEMO_AGENT_ITEM_HEIGHT;
    item.pair[1] = DEMO_AGENT_ITEM_RADIUS;
    return DemoAgentsSendMsg(stream, item,
                             DemoAgentsOf(agentId) + " item " + std::to_string(itemId) + " on the ground at " +
                                 DemoAgentsPositionText(item.position));
}

MsgFieldDef* DemoAgentsClientDef(uint16_t msgId) {
    return AgMsgSendDef(msgId);
}

std::string DemoAgentsClientName(uint16_t msgId) {
    return AgMsgSendName(msgId);
}

void DemoAgentsReceive(CDemoMsgStream& stream, uint16_t msgId, const uint8_t* record) {
    const MsgFieldDef* def = AgMsgSendDef(msgId);
    if (!def)
        return;
    const std::string name = AgMsgSendName(msgId);
    if (msgId == AG_MSG_SEND_COMMAND_DELAY) {
        AgMsgSendCommandDelay delay;
        stream.Log(DEMO_LOG_RECV, name,
                   AgMsgDecode(record, def->defSize, &delay) ? "ok " + std::to_string(delay.delayMs) + " ms"
                                                             : "ignored: the record does not read");
        return;
    }
    if (msgId == AG_MSG_SEND_REPORT_POSITION) {
        AgMsgSendReportPosition report;
        stream.Log(DEMO_LOG_RECV, name,
                   AgMsgDecode(record, def->defSize, &report)
                       ? "ok tick " + std::to_string(report.tick) + " report tick " +
                             std::to_string(report.reportTick) + " at " + DemoAgentsPositionText(report.position) +
                             " motion " + std::to_string(report.motionFlags) + " state " +
                             std::to_string(report.state)
                       : "ignored: the record does not read");
        return;
    }
    if (msgId == AG_MSG_SEND_MOVE_DIRECTION) {
        AgMsgSendMoveDirection move;
        stream.Log(DEMO_LOG_RECV, name,
                   !AgMsgDecode(record, def->defSize, &move)
                       ? "ignored: the record does not read"
                       : DemoAgentsPlayersCommand(move.head.agentId, "move " + DemoAgentsDir(move.movement) +
                                                                         " facing " +
                                                                         DemoAgentsDir(AgMsgUnpackDir(move.direction))));
        return;
    }
    if (msgId == AG_MSG_SEND_SET_FACING) {
        AgMsgSendSetFacing facing;
        stream.Log(DEMO_LOG_RECV, name,
                   !AgMsgDecode(record, def->defSize, &facing)
                       ? "ignored: the record does not read"
                       : DemoAgentsPlayersCommand(facing.head.agentId,
                                                  "facing " + DemoAgentsDir(AgMsgUnpackDir(facing.facing))));
        return;
    }
    // The others are commands of the controlled character: a header first.
    uint16_t agentId = 0;
    memcpy(&agentId, record + sizeof(uint16_t), sizeof(agentId));
    stream.Log(DEMO_LOG_RECV, name, "ok " + DemoAgentsOf(agentId));
}
