#pragma once
// The agent protocol on the game channel (channel 0): the ids of the agent
// messages the server sends and of those the client sends, the field groups
// they share, and one record per message in its decoded form.
//
// On the wire each message is the message layer's byte-packed record,
// starting with its u16 id. The shared groups:
//   header     u16 agent id, compact server tick, byte command flags
//   behaviour  compact behaviour id, byte length and at most
//              AGENT_BEHAVIOR_MAX_BYTES bytes
//   position   four floats (x, y, z and the value carried with them)
//   direction  two packed angles, pitch then yaw
//   angle      one packed angle: round(a / pi * 32766) after wrapping a
//              into [-pi, pi]; AG_MSG_ANGLE_NONE stands for no angle
//
// Every record lists its fields in wire order in Visit, which the decoder,
// the encoder and the check (AgMsgCheck.h) walk. The tables register with
// the game channel from a static initialiser; the handlers decode and check
// each message and hand it to the calling thread's receiver.

#include "Core/Basics/Math.h"
#include "Game/Agent/AgAgent.h"
#include "Services/Msg/MsgDef.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Msg/MsgRecordCursor.h"

#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

// Messages from the server, in the order of the receive table.
enum : uint16_t {
    AG_MSG_RECV_ABORT                   = 8,
    AG_MSG_RECV_ABORT_STATE             = 9,
    AG_MSG_RECV_ACTION                  = 10,
    AG_MSG_RECV_ACTION_CHAR             = 11,
    AG_MSG_RECV_CREATE_CHAR             = 12,
    AG_MSG_RECV_CREATE_DYNAMIC          = 13,
    AG_MSG_RECV_CREATE_KEYFRAMED        = 14,
    AG_MSG_RECV_DESTROY                 = 15,
    AG_MSG_RECV_EFFECT                  = 16,
    AG_MSG_RECV_WORLD_CONCEAL           = 17,
    AG_MSG_RECV_WORLD_ENTER_CHAR        = 18,
    AG_MSG_RECV_WORLD_ENTER_DYNAMIC     = 19,
    AG_MSG_RECV_WORLD_LEAVE             = 20,
    AG_MSG_RECV_WORLD_REVEAL            = 21,
    AG_MSG_RECV_INITIATIVE_REMOVE       = 22,
    AG_MSG_RECV_INITIATIVE_RESTORE      = 23,
    AG_MSG_RECV_JUMP                    = 24,
    AG_MSG_RECV_JUMP_CUSTOM             = 563,
    AG_MSG_RECV_MOVE_DIRECTION          = 25,
    AG_MSG_RECV_MOVE_ON_PATH            = 27,
    AG_MSG_RECV_MOVE_ON_RAIL            = 593,
    AG_MSG_RECV_MOVE_RAIL_SEGMENT       = 594,
    AG_MSG_RECV_MOVE_ROTATE             = 28,
    AG_MSG_RECV_MOVE_ROTATE_TO_FACE     = 524,
    AG_MSG_RECV_MOVE_SEGMENT            = 29,
    AG_MSG_RECV_MOVE_TELEPORT           = 30,
    AG_MSG_RECV_MOVE_TO_POINT           = 31,
    AG_MSG_RECV_MOVE_TO_POINT_TIMED     = 32,
    AG_MSG_RECV_MOVE_TO_POINT_ROT_TIMED = 33,
    AG_MSG_RECV_OBJECT_SECTION          = 584,
    AG_MSG_RECV_PARAM                   = 34,
    AG_MSG_RECV_SERVER_DELAY            = 519,
    AG_MSG_RECV_SET_FACING              = 35,
    AG_MSG_RECV_SET_ROTATION            = 36,
    AG_MSG_RECV_SET_SEQUENCE            = 37,
    AG_MSG_RECV_CONTROLLED_AGENT        = 38,
    AG_MSG_RECV_SIGNAL                  = 39,
    AG_MSG_RECV_SYNC_POS                = 40,
    AG_MSG_RECV_UPDATE_FLAGS_CHAR       = 41,
};

// Messages to the server, in the order of the send table.
enum : uint16_t {
    AG_MSG_SEND_ABORT           = 3,
    AG_MSG_SEND_ABORT_STATE     = 4,
    AG_MSG_SEND_ACTION          = 5,
    AG_MSG_SEND_ACTION_CHAR     = 6,
    AG_MSG_SEND_JUMP            = 7,
    AG_MSG_SEND_MOVE_DIRECTION  = 8,
    AG_MSG_SEND_MOVE_ROTATE     = 10,
    AG_MSG_SEND_MOVE_TELEPORT   = 11,
    AG_MSG_SEND_PARAM           = 13,
    AG_MSG_SEND_COMMAND_DELAY   = 142,
    AG_MSG_SEND_REPORT_POSITION = 14,
    AG_MSG_SEND_SET_FACING      = 15,
    AG_MSG_SEND_SIGNAL          = 16,
    AG_MSG_SEND_SYNC_POS        = 17,
};

enum : unsigned {
    AG_MSG_RECV_COUNT = 39,
    AG_MSG_SEND_COUNT = 14,
    // Characters of a keyframed agent's name, its terminator counted.
    AG_MSG_NAME_CHARS = 260,
    // The most a command delay report carries (ms).
    AG_MSG_DELAY_MAX = 0xFFFE,
};

// A packed angle that stands for no angle (+infinity).
inline constexpr uint16_t AG_MSG_ANGLE_NONE = 0x7FFF;
inline constexpr int32_t AG_MSG_ANGLE_STEPS = 32766;  // packed value of pi

namespace Agent {

// Shared field groups. Vectors and positions lie in records as their
// floats.
static_assert(sizeof(Vec3) == 12 && sizeof(Vec4) == 16);
struct AgMsgHeader {
    uint16_t agentId = 0;
    uint32_t tick = 0;   // the server tick the command falls due at
    uint8_t flags = 0;   // the low byte of the command's flags
    template <class V> void Visit(V& v) { v.Word(agentId), v.Varint(tick), v.Byte(flags); }
    bool operator==(const AgMsgHeader&) const = default;
};

struct AgMsgBehavior {
    uint32_t id = 0;
    uint8_t bytes = 0;  // at most AGENT_BEHAVIOR_MAX_BYTES
    uint8_t data[AGENT_BEHAVIOR_MAX_BYTES] = {};
    bool operator==(const AgMsgBehavior&) const = default;
};

// A direction as two packed angles.
struct AgMsgDir {
    uint16_t pitch = AG_MSG_ANGLE_NONE;
    uint16_t yaw = AG_MSG_ANGLE_NONE;
    template <class V> void Visit(V& v) { v.Word(pitch), v.Word(yaw); }
    bool operator==(const AgMsgDir&) const = default;
};

// Packing of angles and directions.
uint16_t AgMsgPackAngle(float radians);
// +infinity for AG_MSG_ANGLE_NONE.
float AgMsgUnpackAngle(uint16_t packed);
// A zero (or not finite) vector packs as two AG_MSG_ANGLE_NONE.
AgMsgDir AgMsgPackDir(const Vec3& direction);
// The unit direction; the zero vector when either angle is none.
Vec3 AgMsgUnpackDir(const AgMsgDir& packed);

// A collider's state: the position with its fourth value, then a vector.
struct AgMsgState {
    Vec4 position{};
    Vec3 vector{};
    template <class V> void Visit(V& v) { v.Position(position), v.Vector(vector); }
    bool operator==(const AgMsgState&) const = default;
};

// What the three create messages begin with after the header and the
// behaviour.
struct AgMsgCreateAgent {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    uint8_t type = 0;
    uint32_t creationValue = 0;
    uint8_t flags = 0;  // agent flags
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Byte(type), v.Varint(creationValue), v.Byte(flags);
    }
    bool operator==(const AgMsgCreateAgent&) const = default;
};

// A message: its fields, its id and the table it belongs to.
template <class Fields, uint16_t Id>
struct TAgMsgRecv : Fields {
    static constexpr uint16_t ID = Id;
    static constexpr bool TO_SERVER = false;
};
template <class Fields, uint16_t Id>
struct TAgMsgSend : Fields {
    static constexpr uint16_t ID = Id;
    static constexpr bool TO_SERVER = true;
};

// Layouts that several messages share. Visit lists the fields after the id.
struct AgMsgHeadOnly {
    AgMsgHeader head;
    template <class V> void Visit(V& v) { head.Visit(v); }
    bool operator==(const AgMsgHeadOnly&) const = default;
};
struct AgMsgHeadState {
    AgMsgHeader head;
    AgMsgState state;  // the collider's
    template <class V> void Visit(V& v) { head.Visit(v), state.Visit(v); }
    bool operator==(const AgMsgHeadState&) const = default;
};
struct AgMsgHeadBehavior {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    template <class V> void Visit(V& v) { head.Visit(v), v.Behavior(behavior); }
    bool operator==(const AgMsgHeadBehavior&) const = default;
};
struct AgMsgActionFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) { head.Visit(v), v.Behavior(behavior), v.Word(durationMs); }
    bool operator==(const AgMsgActionFields&) const = default;
};
struct AgMsgActionCharFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    AgMsgDir direction;
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), direction.Visit(v),
            v.Word(durationMs);
    }
    bool operator==(const AgMsgActionCharFields&) const = default;
};
struct AgMsgJumpFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v);
    }
    bool operator==(const AgMsgJumpFields&) const = default;
};
// The timed part of a move in a direction.
struct AgMsgMoveTimed {
    float value = 0.0f;
    uint16_t durationMs = 0;
    Vec4 end{};
    bool operator==(const AgMsgMoveTimed&) const = default;
};
struct AgMsgMoveDirectionFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    Vec3 movement{};
    AgMsgDir direction;
    bool timed = false;
    AgMsgMoveTimed timing;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), v.Vector(movement),
            direction.Visit(v);
        v.Optional(timed, [this](auto& sub) {
            sub.Float(timing.value), sub.Word(timing.durationMs), sub.Position(timing.end);
        });
    }
    bool operator==(const AgMsgMoveDirectionFields&) const = default;
};
struct AgMsgMoveRotateFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    float value = 0.0f;
    AgMsgDir direction;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Float(value), direction.Visit(v);
    }
    bool operator==(const AgMsgMoveRotateFields&) const = default;
};
struct AgMsgTeleportFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    Vec4 target{};
    AgMsgDir facing;
    uint8_t active = 0;  // non-zero: also an active movement
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Position(target), facing.Visit(v), v.Byte(active);
    }
    bool operator==(const AgMsgTeleportFields&) const = default;
};
struct AgMsgParamFields {
    AgMsgHeader head;
    uint8_t index = 0;
    float value = 0.0f;
    template <class V> void Visit(V& v) { head.Visit(v), v.Byte(index), v.Float(value); }
    bool operator==(const AgMsgParamFields&) const = default;
};
struct AgMsgFacingFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgDir facing;
    template <class V> void Visit(V& v) { head.Visit(v), v.Behavior(behavior), facing.Visit(v); }
    bool operator==(const AgMsgFacingFields&) const = default;
};
struct AgMsgSyncPosFields {
    AgMsgHeader head;
    Vec4 position{};
    template <class V> void Visit(V& v) { head.Visit(v), v.Position(position); }
    bool operator==(const AgMsgSyncPosFields&) const = default;
};
struct AgMsgInitiativeFields {
    uint16_t agentId = 0;
    uint32_t tick = 0;
    template <class V> void Visit(V& v) { v.Word(agentId), v.Varint(tick); }
    bool operator==(const AgMsgInitiativeFields&) const = default;
};

// Messages from the server.
struct AgMsgAbort : TAgMsgRecv<AgMsgHeadOnly, AG_MSG_RECV_ABORT> {};
struct AgMsgAbortState : TAgMsgRecv<AgMsgHeadState, AG_MSG_RECV_ABORT_STATE> {};
struct AgMsgAction : TAgMsgRecv<AgMsgActionFields, AG_MSG_RECV_ACTION> {};
struct AgMsgActionChar : TAgMsgRecv<AgMsgActionCharFields, AG_MSG_RECV_ACTION_CHAR> {};

struct AgMsgCreateCharFields {
    AgMsgCreateAgent agent;
    uint8_t charFlags = 0;
    Vec4 position{};
    AgMsgDir facing;
    float values[3] = {};
    float radius = 0.0f;  // collision radius, above 0
    template <class V> void Visit(V& v) {
        agent.Visit(v), v.Byte(charFlags), v.Position(position), facing.Visit(v), v.Floats3(values), v.Radius(radius);
    }
    bool operator==(const AgMsgCreateCharFields&) const = default;
};
struct AgMsgCreateChar : TAgMsgRecv<AgMsgCreateCharFields, AG_MSG_RECV_CREATE_CHAR> {};

struct AgMsgCreateDynamicFields {
    AgMsgCreateAgent agent;
    float radius = 0.0f;  // collision radius, above 0
    Vec4 position{};
    template <class V> void Visit(V& v) {
        agent.Visit(v), v.Radius(radius), v.Position(position);
    }
    bool operator==(const AgMsgCreateDynamicFields&) const = default;
};
struct AgMsgCreateDynamic : TAgMsgRecv<AgMsgCreateDynamicFields, AG_MSG_RECV_CREATE_DYNAMIC> {};

// The optional groups read as their defaults when absent: no references
// (0), no rotation (three AG_MSG_ANGLE_NONE), the pair 2 and 1.0, scale 1.0.
// An empty name is no name: the agent has no model (the plain box).
struct AgMsgCreateKeyframedFields {
    AgMsgCreateAgent agent;
    uint8_t keyframedFlags = 0;
    bool hasFirstRef = false;
    uint64_t firstRef = 0;
    Vec4 position{};
    bool hasRotation = false;
    uint16_t rotation[3] = {AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE};
    bool hasSecondRef = false;
    uint64_t secondRef = 0;
    bool hasThirdRef = false;
    uint64_t thirdRef = 0;
    bool hasPair = false;
    float pair[2] = {2.0f, 1.0f};  // height and radius, both above 0
    char16_t name[AG_MSG_NAME_CHARS] = {};
    bool hasScale = false;
    float scale = 1.0f;
    template <class V> void Visit(V& v) {
        agent.Visit(v), v.Byte(keyframedFlags);
        v.Optional(hasFirstRef, [this](auto& sub) { sub.Qword(firstRef); });
        v.Position(position);
        v.Optional(hasRotation,
                   [this](auto& sub) { sub.Word(rotation[0]), sub.Word(rotation[1]), sub.Word(rotation[2]); });
        v.Optional(hasSecondRef, [this](auto& sub) { sub.Qword(secondRef); });
        v.Optional(hasThirdRef, [this](auto& sub) { sub.Qword(thirdRef); });
        v.Optional(hasPair, [this](auto& sub) { sub.Height(pair[0]), sub.Radius(pair[1]); });
        v.Name(name);
        v.Optional(hasScale, [this](auto& sub) { sub.Float(scale); });
    }
    bool operator==(const AgMsgCreateKeyframedFields&) const = default;
};
struct AgMsgCreateKeyframed : TAgMsgRecv<AgMsgCreateKeyframedFields, AG_MSG_RECV_CREATE_KEYFRAMED> {};

// The client object hears of the pending destroy before the command runs.
struct AgMsgDestroy : TAgMsgRecv<AgMsgHeadOnly, AG_MSG_RECV_DESTROY> {};
struct AgMsgEffect : TAgMsgRecv<AgMsgHeadBehavior, AG_MSG_RECV_EFFECT> {};
struct AgMsgWorldConceal : TAgMsgRecv<AgMsgHeadOnly, AG_MSG_RECV_WORLD_CONCEAL> {};

struct AgMsgWorldEnterCharFields {
    AgMsgHeader head;
    uint8_t charFlags = 0;
    uint8_t enterMode = 0;
    Vec4 position{};
    AgMsgDir facing;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Byte(charFlags), v.Byte(enterMode), v.Position(position), facing.Visit(v);
    }
    bool operator==(const AgMsgWorldEnterCharFields&) const = default;
};
struct AgMsgWorldEnterChar : TAgMsgRecv<AgMsgWorldEnterCharFields, AG_MSG_RECV_WORLD_ENTER_CHAR> {};

struct AgMsgWorldEnterDynamicFields {
    AgMsgHeader head;
    Vec4 position{};  // the collider's
    Vec4 start{};     // the start position and its fourth value
    uint16_t followId = 0;  // 0: none
    Vec3 vector{};
    float launch = 0.0f;
    uint32_t unused = 0;  // not read by the client
    uint8_t last = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Position(position), v.Position(start), v.Word(followId), v.Vector(vector),
            v.Float(launch), v.Dword(unused), v.Byte(last);
    }
    bool operator==(const AgMsgWorldEnterDynamicFields&) const = default;
};
struct AgMsgWorldEnterDynamic : TAgMsgRecv<AgMsgWorldEnterDynamicFields, AG_MSG_RECV_WORLD_ENTER_DYNAMIC> {};

struct AgMsgWorldLeave : TAgMsgRecv<AgMsgHeadOnly, AG_MSG_RECV_WORLD_LEAVE> {};
struct AgMsgWorldReveal : TAgMsgRecv<AgMsgHeadOnly, AG_MSG_RECV_WORLD_REVEAL> {};
struct AgMsgInitiativeRemove : TAgMsgRecv<AgMsgInitiativeFields, AG_MSG_RECV_INITIATIVE_REMOVE> {};
struct AgMsgInitiativeRestore : TAgMsgRecv<AgMsgInitiativeFields, AG_MSG_RECV_INITIATIVE_RESTORE> {};
struct AgMsgJump : TAgMsgRecv<AgMsgJumpFields, AG_MSG_RECV_JUMP> {};

struct AgMsgJumpCustomFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    uint16_t value = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), v.Word(value);
    }
    bool operator==(const AgMsgJumpCustomFields&) const = default;
};
struct AgMsgJumpCustom : TAgMsgRecv<AgMsgJumpCustomFields, AG_MSG_RECV_JUMP_CUSTOM> {};

struct AgMsgMoveDirection : TAgMsgRecv<AgMsgMoveDirectionFields, AG_MSG_RECV_MOVE_DIRECTION> {};

struct AgMsgMoveOnPathFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    Vec4 end{};
    float speed = 0.0f;
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), v.Position(end),
            v.Float(speed), v.Word(durationMs);
    }
    bool operator==(const AgMsgMoveOnPathFields&) const = default;
};
struct AgMsgMoveOnPath : TAgMsgRecv<AgMsgMoveOnPathFields, AG_MSG_RECV_MOVE_ON_PATH> {};

struct AgMsgMoveOnRailFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState start;
    AgMsgState end;
    uint32_t ticksToEnd = 0;  // from the header's tick; 0: none
    uint8_t finalSegment = 0; // not read by the client
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), start.Visit(v), end.Visit(v), v.Varint(ticksToEnd), v.Byte(finalSegment);
    }
    bool operator==(const AgMsgMoveOnRailFields&) const = default;
};
struct AgMsgMoveOnRail : TAgMsgRecv<AgMsgMoveOnRailFields, AG_MSG_RECV_MOVE_ON_RAIL> {};

struct AgMsgMoveRailSegmentFields {
    AgMsgHeader head;
    AgMsgState end;
    uint8_t finalSegment = 0;
    uint32_t ticksToEnd = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), end.Visit(v), v.Byte(finalSegment), v.Varint(ticksToEnd);
    }
    bool operator==(const AgMsgMoveRailSegmentFields&) const = default;
};
struct AgMsgMoveRailSegment : TAgMsgRecv<AgMsgMoveRailSegmentFields, AG_MSG_RECV_MOVE_RAIL_SEGMENT> {};

struct AgMsgMoveRotate : TAgMsgRecv<AgMsgMoveRotateFields, AG_MSG_RECV_MOVE_ROTATE> {};

struct AgMsgMoveRotateToFaceFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    uint16_t startYaw = AG_MSG_ANGLE_NONE;
    uint16_t endYaw = AG_MSG_ANGLE_NONE;
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Word(startYaw), v.Word(endYaw), v.Word(durationMs);
    }
    bool operator==(const AgMsgMoveRotateToFaceFields&) const = default;
};
struct AgMsgMoveRotateToFace : TAgMsgRecv<AgMsgMoveRotateToFaceFields, AG_MSG_RECV_MOVE_ROTATE_TO_FACE> {};

struct AgMsgMoveSegmentFields {
    AgMsgHeader head;
    Vec4 start{};
    Vec4 end{};
    template <class V> void Visit(V& v) { head.Visit(v), v.Position(start), v.Position(end); }
    bool operator==(const AgMsgMoveSegmentFields&) const = default;
};
struct AgMsgMoveSegment : TAgMsgRecv<AgMsgMoveSegmentFields, AG_MSG_RECV_MOVE_SEGMENT> {};

struct AgMsgMoveTeleport : TAgMsgRecv<AgMsgTeleportFields, AG_MSG_RECV_MOVE_TELEPORT> {};

struct AgMsgMoveToPointFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    Vec4 target{};
    Vec3 end{};
    uint32_t tickValue = 0;  // stored only
    float speed = 0.0f;
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), v.Position(target),
            v.Vector(end), v.Varint(tickValue), v.Float(speed), v.Word(durationMs);
    }
    bool operator==(const AgMsgMoveToPointFields&) const = default;
};
struct AgMsgMoveToPoint : TAgMsgRecv<AgMsgMoveToPointFields, AG_MSG_RECV_MOVE_TO_POINT> {};

struct AgMsgMoveToPointTimedFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    Vec4 target{};
    uint16_t durationMs = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Position(target), v.Word(durationMs);
    }
    bool operator==(const AgMsgMoveToPointTimedFields&) const = default;
};
struct AgMsgMoveToPointTimed : TAgMsgRecv<AgMsgMoveToPointTimedFields, AG_MSG_RECV_MOVE_TO_POINT_TIMED> {};

struct AgMsgMoveToPointRotTimedFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    AgMsgState state;  // the collider's
    AgMsgState target;
    uint32_t ticksToTarget = 0;
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), state.Visit(v), target.Visit(v), v.Varint(ticksToTarget);
    }
    bool operator==(const AgMsgMoveToPointRotTimedFields&) const = default;
};
struct AgMsgMoveToPointRotTimed : TAgMsgRecv<AgMsgMoveToPointRotTimedFields, AG_MSG_RECV_MOVE_TO_POINT_ROT_TIMED> {};

// Acts at once: the scene's section of an object.
struct AgMsgObjectSectionFields {
    uint16_t sectionId = 0;
    uint64_t objectId = 0;
    template <class V> void Visit(V& v) { v.Word(sectionId), v.Qword(objectId); }
    bool operator==(const AgMsgObjectSectionFields&) const = default;
};
struct AgMsgObjectSection : TAgMsgRecv<AgMsgObjectSectionFields, AG_MSG_RECV_OBJECT_SECTION> {};

struct AgMsgParam : TAgMsgRecv<AgMsgParamFields, AG_MSG_RECV_PARAM> {};

// Acts at once: the world's server delay.
struct AgMsgServerDelayFields {
    uint16_t delayMs = 0;
    template <class V> void Visit(V& v) { v.Word(delayMs); }
    bool operator==(const AgMsgServerDelayFields&) const = default;
};
struct AgMsgServerDelay : TAgMsgRecv<AgMsgServerDelayFields, AG_MSG_RECV_SERVER_DELAY> {};

struct AgMsgSetFacing : TAgMsgRecv<AgMsgFacingFields, AG_MSG_RECV_SET_FACING> {};

struct AgMsgSetRotationFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    uint16_t angles[3] = {AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE};
    template <class V> void Visit(V& v) {
        head.Visit(v), v.Behavior(behavior), v.Word(angles[0]), v.Word(angles[1]), v.Word(angles[2]);
    }
    bool operator==(const AgMsgSetRotationFields&) const = default;
};
struct AgMsgSetRotation : TAgMsgRecv<AgMsgSetRotationFields, AG_MSG_RECV_SET_ROTATION> {};

// The two sequence values in one u64, the first in the low half.
struct AgMsgSetSequenceFields {
    AgMsgHeader head;
    AgMsgBehavior behavior;
    uint64_t sequence = 0;
    template <class V> void Visit(V& v) { head.Visit(v), v.Behavior(behavior), v.Qword(sequence); }
    bool operator==(const AgMsgSetSequenceFields&) const = default;
};
struct AgMsgSetSequence : TAgMsgRecv<AgMsgSetSequenceFields, AG_MSG_RECV_SET_SEQUENCE> {};

// Acts at once: the agent the player controls.
struct AgMsgControlledAgentFields {
    uint16_t agentId = 0;
    template <class V> void Visit(V& v) { v.Word(agentId); }
    bool operator==(const AgMsgControlledAgentFields&) const = default;
};
struct AgMsgControlledAgent : TAgMsgRecv<AgMsgControlledAgentFields, AG_MSG_RECV_CONTROLLED_AGENT> {};

struct AgMsgSignal : TAgMsgRecv<AgMsgHeadBehavior, AG_MSG_RECV_SIGNAL> {};
struct AgMsgSyncPos : TAgMsgRecv<AgMsgSyncPosFields, AG_MSG_RECV_SYNC_POS> {};

struct AgMsgUpdateFlagsCharFields {
    AgMsgHeader head;
    uint8_t mask = 0;
    uint8_t values = 0;
    template <class V> void Visit(V& v) { head.Visit(v), v.Byte(mask), v.Byte(values); }
    bool operator==(const AgMsgUpdateFlagsCharFields&) const = default;
};
struct AgMsgUpdateFlagsChar : TAgMsgRecv<AgMsgUpdateFlagsCharFields, AG_MSG_RECV_UPDATE_FLAGS_CHAR> {};

// Messages to the server. In every header the agent id is the agent's, the
// tick the world's current tick and the flags the command's low byte.
struct AgMsgSendAbort : TAgMsgSend<AgMsgHeadOnly, AG_MSG_SEND_ABORT> {};
struct AgMsgSendAbortState : TAgMsgSend<AgMsgHeadState, AG_MSG_SEND_ABORT_STATE> {};
struct AgMsgSendAction : TAgMsgSend<AgMsgActionFields, AG_MSG_SEND_ACTION> {};
struct AgMsgSendActionChar : TAgMsgSend<AgMsgActionCharFields, AG_MSG_SEND_ACTION_CHAR> {};
struct AgMsgSendJump : TAgMsgSend<AgMsgJumpFields, AG_MSG_SEND_JUMP> {};
struct AgMsgSendMoveDirection : TAgMsgSend<AgMsgMoveDirectionFields, AG_MSG_SEND_MOVE_DIRECTION> {};
struct AgMsgSendMoveRotate : TAgMsgSend<AgMsgMoveRotateFields, AG_MSG_SEND_MOVE_ROTATE> {};
struct AgMsgSendMoveTeleport : TAgMsgSend<AgMsgTeleportFields, AG_MSG_SEND_MOVE_TELEPORT> {};
struct AgMsgSendParam : TAgMsgSend<AgMsgParamFields, AG_MSG_SEND_PARAM> {};

// The client's command delay (ms, at most AG_MSG_DELAY_MAX).
struct AgMsgSendCommandDelayFields {
    uint16_t delayMs = 0;
    template <class V> void Visit(V& v) { v.Word(delayMs); }
    bool operator==(const AgMsgSendCommandDelayFields&) const = default;
};
struct AgMsgSendCommandDelay : TAgMsgSend<AgMsgSendCommandDelayFields, AG_MSG_SEND_COMMAND_DELAY> {};

// The controlled character's position report.
struct AgMsgSendReportPositionFields {
    uint32_t tick = 0;        // the world's current tick
    uint32_t reportTick = 0;
    Vec4 position{};
    uint8_t motionFlags = 0;  // the low byte of the collider's motion flags
    uint8_t state = 0;        // the low byte of the movement state
    template <class V> void Visit(V& v) {
        v.Varint(tick), v.Varint(reportTick), v.Position(position), v.Byte(motionFlags), v.Byte(state);
    }
    bool operator==(const AgMsgSendReportPositionFields&) const = default;
};
struct AgMsgSendReportPosition : TAgMsgSend<AgMsgSendReportPositionFields, AG_MSG_SEND_REPORT_POSITION> {};

struct AgMsgSendSetFacing : TAgMsgSend<AgMsgFacingFields, AG_MSG_SEND_SET_FACING> {};
struct AgMsgSendSignal : TAgMsgSend<AgMsgHeadBehavior, AG_MSG_SEND_SIGNAL> {};
struct AgMsgSendSyncPos : TAgMsgSend<AgMsgSyncPosFields, AG_MSG_SEND_SYNC_POS> {};

// One message from the server, in the order of the receive table.
using AgMsgRecv =
    std::variant<AgMsgAbort, AgMsgAbortState, AgMsgAction, AgMsgActionChar, AgMsgCreateChar, AgMsgCreateDynamic,
                 AgMsgCreateKeyframed, AgMsgDestroy, AgMsgEffect, AgMsgWorldConceal, AgMsgWorldEnterChar,
                 AgMsgWorldEnterDynamic, AgMsgWorldLeave, AgMsgWorldReveal, AgMsgInitiativeRemove,
                 AgMsgInitiativeRestore, AgMsgJump, AgMsgJumpCustom, AgMsgMoveDirection, AgMsgMoveOnPath,
                 AgMsgMoveOnRail, AgMsgMoveRailSegment, AgMsgMoveRotate, AgMsgMoveRotateToFace, AgMsgMoveSegment,
                 AgMsgMoveTeleport, AgMsgMoveToPoint, AgMsgMoveToPointTimed, AgMsgMoveToPointRotTimed,
                 AgMsgObjectSection, AgMsgParam, AgMsgServerDelay, AgMsgSetFacing, AgMsgSetRotation,
                 AgMsgSetSequence, AgMsgControlledAgent, AgMsgSignal, AgMsgSyncPos, AgMsgUpdateFlagsChar>;
static_assert(std::variant_size_v<AgMsgRecv> == AG_MSG_RECV_COUNT);

// What the receive handlers hand each decoded and checked message to: the
// agent world of the thread that dispatches the game stream.
class IMsgReceiver {
public:
    // The box every received position must lie in (the collision scene's).
    virtual void GetBounds(Aabb* box) = 0;
    virtual void OnAgentMsg(const AgMsgRecv& msg) = 0;

protected:
    ~IMsgReceiver() = default;
};

// The calling thread's receiver (null: received agent messages are
// dropped after their checks).
void AgMsgSetReceiver(IMsgReceiver* receiver);
IMsgReceiver* AgMsgGetReceiver();

// A record in memory as the message layer packs it: the bytes of the
// record, and the bytes its pointer slots point to.
class CAgMsgRecord {
public:
    CAgMsgRecord() = default;
    CAgMsgRecord(const CAgMsgRecord&) = delete;
    CAgMsgRecord& operator=(const CAgMsgRecord&) = delete;

    const uint8_t* Data() const { return m_bytes.data(); }
    unsigned Bytes() const { return unsigned(m_bytes.size()); }
    // Empties the record and starts it with the id; the bytes to append
    // the fields to.
    std::vector<uint8_t>* Begin(uint16_t msgId);

private:
    friend class CAgMsgWriter;
    std::vector<uint8_t> m_bytes;
    std::deque<std::vector<uint8_t>> m_parts;  // never moved once made
};

// The fixed fields, one step of their kind each, of a walker that moves
// them with its Field(kind, value, bytes).
template <class TWalker>
class TAgMsgFixedFields : public CMsgRecordCursor {
public:
    void Byte(uint8_t& value) { Self().Field(MP_BYTE, &value, sizeof(value)); }
    void Word(uint16_t& value) { Self().Field(MP_WORD, &value, sizeof(value)); }
    void Varint(uint32_t& value) { Self().Field(MP_VARINT, &value, sizeof(value)); }
    void Dword(uint32_t& value) { Self().Field(MP_DWORD, &value, sizeof(value)); }
    void Qword(uint64_t& value) { Self().Field(MP_QWORD, &value, sizeof(value)); }
    void Float(float& value) { Self().Field(MP_DWORD, &value, sizeof(value)); }
    void Radius(float& value) { Float(value); }
    void Height(float& value) { Float(value); }
    void Vector(Vec3& value) { Self().Field(MP_DWORD_X3, &value, sizeof(value)); }
    void Position(Vec4& value) { Self().Field(MP_DWORD_X4, &value, sizeof(value)); }

protected:
    using CMsgRecordCursor::CMsgRecordCursor;

private:
    TWalker& Self() { return static_cast<TWalker&>(*this); }
};

// Reads an unpacked record into its decoded form.
class CAgMsgReader : public TAgMsgFixedFields<CAgMsgReader> {
public:
    CAgMsgReader(const MsgFieldDef* fields, const uint8_t* record, unsigned bytes);

    void Behavior(AgMsgBehavior& behavior);
    void Floats3(float (&values)[3]);
    void Name(char16_t (&name)[AG_MSG_NAME_CHARS]);
    template <class F> void Optional(bool& present, F&& fields) {
        const uint8_t* sub = nullptr;
        const MsgFieldDef* field = TakeOptional(&sub);
        present = sub != nullptr;
        if (!field || !sub)
            return;
        CAgMsgReader reader(field->refTypeDef, sub, field->defSize);
        fields(reader);
        m_bad |= !reader.Done();
    }
    // Whether every field was read and the record held them.
    bool Done() const { return ReadDone(); }

private:
    friend class TAgMsgFixedFields<CAgMsgReader>;
    // A fixed field of the kind, copied out of the record.
    void Field(uint32_t kind, void* value, unsigned bytes) { ReadField(kind, value, bytes); }
    const MsgFieldDef* TakeOptional(const uint8_t** sub);
};

// Writes a decoded message as the record the message layer packs.
class CAgMsgWriter : public TAgMsgFixedFields<CAgMsgWriter> {
public:
    CAgMsgWriter(const MsgFieldDef* fields, CAgMsgRecord* record, std::vector<uint8_t>* out);

    void Behavior(AgMsgBehavior& behavior);
    void Floats3(float (&values)[3]);
    void Name(char16_t (&name)[AG_MSG_NAME_CHARS]);
    template <class F> void Optional(bool& present, F&& fields) {
        const MsgFieldDef* field = Take(MP_OPTIONAL);
        if (!field || !present) {
            Pointer(nullptr);
            return;
        }
        std::vector<uint8_t>& sub = NewPart();
        CAgMsgWriter writer(field->refTypeDef, m_record, &sub);
        fields(writer);
        m_bad |= !writer.Done();
        Pointer(sub.data());
    }
    bool Done() const { return AtEnd(); }

private:
    friend class TAgMsgFixedFields<CAgMsgWriter>;
    // A fixed field of the kind, appended to the record.
    void Field(uint32_t kind, const void* value, unsigned bytes);
    void Put(const void* value, unsigned bytes);
    void Pointer(const void* value);
    std::vector<uint8_t>& NewPart();

    CAgMsgRecord* m_record;
    std::vector<uint8_t>* m_out;
};

// The definitions of the tables by id (null for an id not in the table).
MsgFieldDef* AgMsgRecvDef(uint16_t msgId);
MsgFieldDef* AgMsgSendDef(uint16_t msgId);
// A message's log name, "<Name>(<id>)".
const char* AgMsgRecvName(uint16_t msgId);
const char* AgMsgSendName(uint16_t msgId);

template <class T>
MsgFieldDef* AgMsgDefOf() {
    return T::TO_SERVER ? AgMsgSendDef(T::ID) : AgMsgRecvDef(T::ID);
}

// An unpacked record (as the message layer hands it to a handler) as its
// message; false when the record does not match the message's definition.
template <class T>
bool AgMsgDecode(const void* record, unsigned bytes, T* msg) {
    const MsgFieldDef* def = AgMsgDefOf<T>();
    if (!def || bytes < sizeof(uint16_t))
        return false;
    *msg = T{};
    CAgMsgReader reader(def + 1, static_cast<const uint8_t*>(record) + sizeof(uint16_t),
                        bytes - unsigned(sizeof(uint16_t)));
    msg->Visit(reader);
    return reader.Done();
}

// The record of a message, ready for the message layer; false when the
// message does not fit its definition (a behaviour longer than
// AGENT_BEHAVIOR_MAX_BYTES, say).
template <class T>
bool AgMsgEncode(const T& msg, CAgMsgRecord* record) {
    const MsgFieldDef* def = AgMsgDefOf<T>();
    if (!def)
        return false;
    T copy = msg;
    CAgMsgWriter writer(def + 1, record, record->Begin(T::ID));
    copy.Visit(writer);
    return writer.Done();
}

// Wire bytes of a record packed with its definition, and back: what a
// server writes and reads. False when the layer refuses the bytes.
bool AgMsgPackWire(const MsgFieldDef* def, const CAgMsgRecord& record, std::vector<uint8_t>* wire);
template <class T>
bool AgMsgToWire(const T& msg, std::vector<uint8_t>* wire) {
    CAgMsgRecord record;
    return AgMsgEncode(msg, &record) && AgMsgPackWire(AgMsgDefOf<T>(), record, wire);
}
template <class T>
bool AgMsgFromWire(const uint8_t* wire, unsigned bytes, T* msg) {
    MsgFieldDef* def = AgMsgDefOf<T>();
    CMsgPackBuffer buffer;
    const void* record = def ? buffer.Unpack(def, wire, bytes) : nullptr;
    return record && AgMsgDecode(record, def->defSize, msg);
}

// Sends a message to the server on the calling thread's game connection;
// false when it does not encode or there is no connection.
bool AgMsgSendRecord(const CAgMsgRecord& record);
template <class T>
bool AgMsgSend(const T& msg) {
    static_assert(T::TO_SERVER);
    CAgMsgRecord record;
    return AgMsgEncode(msg, &record) && AgMsgSendRecord(record);
}

// The command delay report: delays of AG_MSG_DELAY_MAX ms or more carry
// AG_MSG_DELAY_MAX.
AgMsgSendCommandDelay AgMsgMakeCommandDelay(uint32_t delayMs);
// The position report; the motion flags and the state are sent as their
// low bytes (each asserted to fit).
AgMsgSendReportPosition AgMsgMakeReportPosition(uint32_t tick, uint32_t reportTick, const Vec4& position,
                                                uint32_t motionFlags, uint32_t state);

// Registers the tables with the game channel unless it holds them (the
// static initialiser's call; tests that unregistered the channel register
// again).
void AgMsgRegisterTables();

}  // namespace Agent
