#pragma once
// The command kinds of characters and of every agent (abort, action,
// effect, signal, destroy, the world's enter, leave, reveal and conceal).
// Each kind is built from its server message or raised on the client, and
// fills in Apply, Finish and Write. Kinds that the client raises write
// their client record to the server; the others have only a server form,
// which the client never writes. The queue functions build the command of
// a received message and hand it to the world at the message's tick.
// Client context thread only.

#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgCommand.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgMsg.h"

#include <cstdint>
#include <limits>

namespace Agent {

inline constexpr float AGENT_COMMAND_NO_POSITION = std::numeric_limits<float>::infinity();

// A point that is not given (x is +infinity).
Point3f AgentPointNone();
bool AgentPointIsGiven(const Point3f& point);
// A packed yaw as a facing (cos, sin, 0); zero for no angle.
Vec3 AgentFacingFromYaw(uint16_t packedYaw);
// Whether a move-direction message's vectors are malformed: a movement
// neither unit nor near zero, a direction not unit, or a timed move of 0 ms.
bool AgentMoveDirectionIsMalformed(const Vec3& movement, const Vec3& direction, bool timed, uint32_t durationMs);

// What every kind of this file shares: its message constructor's flags and
// behaviour, and the record header of its writes.
class CCommandKind : public CCommand {
public:
    // Message kinds: the kind's base flags with the header's.
    CCommandKind(uint8_t kind, uint32_t baseFlags, const AgMsgHeader& head);
    CCommandKind(uint8_t kind, uint32_t baseFlags, const AgMsgHeader& head, const AgMsgBehavior& behavior);
    // Raised kinds: a fresh behaviour id, or a copy of the given block.
    CCommandKind(uint8_t kind, uint32_t baseFlags, uint32_t flags, const AgentBehavior* behavior);

    void Finish() override {}
    // Kinds without a client form: the client never writes them.
    void Write(uint32_t contextType, IMsgSender* sender) override;

protected:
    // The agent's id, the world's tick and the low byte of the flags.
    AgMsgHeader Head() const;
    AgMsgBehavior Behavior() const { return AgentBehaviorToMsg(m_behavior); }
    // The character the command runs on (asserted), or null.
    CAgentChar* Char() const;
    // The character collider's state, read when writing.
    void ColliderState(Vec4* position, Vec3* vector) const;
    // Asserts the client form and hands the encoded record to the sender.
    template <class T>
    void Send(uint32_t contextType, IMsgSender* sender, const T& msg) const;
};

class CCommandAbort final : public CCommandKind {
public:
    explicit CCommandAbort(const AgMsgAbort& msg);
    explicit CCommandAbort(const AgMsgAbortState& msg);
    CCommandAbort(bool withState, uint32_t flags);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    bool m_withState;
    Point3f m_position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 m_vector = {0.0f, 0.0f, 0.0f};
};

class CCommandAction final : public CCommandKind {
public:
    explicit CCommandAction(const AgMsgAction& msg);
    CCommandAction(uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint32_t m_durationMs;
};

class CCommandActionChar final : public CCommandKind {
public:
    explicit CCommandActionChar(const AgMsgActionChar& msg);
    CCommandActionChar(const Vec3& direction, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint32_t m_durationMs;
    Vec3 m_direction;
    Point3f m_position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 m_vector = {0.0f, 0.0f, 0.0f};
};

class CCommandCreateChar final : public CCommandKind {
public:
    explicit CCommandCreateChar(const AgMsgCreateChar& msg);
    // Destroys an agent holding the id, then makes the character.
    void Apply() override;
    void Finish() override { delete this; }

    AgentCharSetup m_setup;
};

class CCommandDestroy final : public CCommandKind {
public:
    explicit CCommandDestroy(const AgMsgDestroy& msg);
    explicit CCommandDestroy(uint32_t flags);
    void Apply() override;
};

class CCommandEffect final : public CCommandKind {
public:
    explicit CCommandEffect(const AgMsgEffect& msg);
    // No client record exists: a raised effect stays on the client.
    CCommandEffect(uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
};

class CCommandInitiative final : public CCommandKind {
public:
    CCommandInitiative(const AgMsgInitiativeFields& msg, bool remove);
    void Apply() override;
};

// Plain jumps and custom ones (kind COMMAND_KIND_JUMP_CUSTOM, with a value).
class CCommandJump : public CCommandKind {
public:
    explicit CCommandJump(const AgMsgJump& msg);
    explicit CCommandJump(const AgMsgJumpCustom& msg);
    CCommandJump(uint8_t kind, uint32_t value, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint16_t m_value = 0;
    Point3f m_position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 m_vector = {0.0f, 0.0f, 0.0f};
};

class CCommandMoveDirection final : public CCommandKind {
public:
    // Flags COMMAND_FLAG_MALFORMED when the vectors are malformed.
    explicit CCommandMoveDirection(const AgMsgMoveDirection& msg);
    // Untimed when durationMs is 0.
    CCommandMoveDirection(const Vec3& movement, const Vec3& direction, float speed, uint32_t durationMs,
                          uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;
    bool IsTimed() const { return m_timed; }

    Vec3 m_movement;
    Vec3 m_direction;
    Point3f m_position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 m_vector = {0.0f, 0.0f, 0.0f};
    Point3f m_end = AgentPointNone();
    float m_speed = 0.0f;
    uint32_t m_durationMs = 0;
    bool m_timed = false;
};

class CCommandMoveOnPath final : public CCommandKind {
public:
    explicit CCommandMoveOnPath(const AgMsgMoveOnPath& msg);
    void Apply() override;
    void Finish() override;

    Point3f m_position;
    Vec3 m_vector;
    Point3f m_end;
    float m_speed;
    uint16_t m_value;
};

class CCommandMoveRotate final : public CCommandKind {
public:
    explicit CCommandMoveRotate(const AgMsgMoveRotate& msg);
    CCommandMoveRotate(const Vec3& direction, float factor, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Vec3 m_direction;
    float m_factor;
};

class CCommandMoveRotateToFace final : public CCommandKind {
public:
    explicit CCommandMoveRotateToFace(const AgMsgMoveRotateToFace& msg);
    CCommandMoveRotateToFace(const Vec3& start, const Vec3& end, uint32_t durationMs, uint32_t flags,
                             const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override;

    Vec3 m_start;
    Vec3 m_end;
    uint16_t m_durationMs;
};

class CCommandMoveSegment final : public CCommandKind {
public:
    explicit CCommandMoveSegment(const AgMsgMoveSegment& msg);
    void Apply() override;

    Point3f m_start;
    Point3f m_end;
};

class CCommandMoveTeleport final : public CCommandKind {
public:
    explicit CCommandMoveTeleport(const AgMsgMoveTeleport& msg);
    CCommandMoveTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t flags,
                         const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Vec3 m_facing;
    Point3f m_position;
    uint8_t m_rotate;
};

class CCommandMoveToPoint final : public CCommandKind {
public:
    explicit CCommandMoveToPoint(const AgMsgMoveToPoint& msg);
    CCommandMoveToPoint(const Point3f& target, float speed, uint32_t value, uint32_t extra, uint32_t flags,
                        const AgentBehavior* behavior);
    void Apply() override;
    void Finish() override;

    Point3f m_position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 m_vector = {0.0f, 0.0f, 0.0f};
    Point3f m_target;
    Point3f m_end = AgentPointNone();
    uint32_t m_tickValue = 0;
    uint16_t m_value;
    float m_speed;
    uint32_t m_extra = 0;
};

class CCommandMoveToPointTimed final : public CCommandKind {
public:
    explicit CCommandMoveToPointTimed(const AgMsgMoveToPointTimed& msg);
    void Apply() override;
    void Finish() override;

    Point3f m_target;
    uint16_t m_durationMs;
};

class CCommandParam final : public CCommandKind {
public:
    explicit CCommandParam(const AgMsgParam& msg);
    CCommandParam(uint32_t index, float value, uint32_t flags);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint32_t m_index;
    float m_value;
};

// Built by the controlled character's step and written at once.
class CCommandReportPosition final : public CCommandKind {
public:
    CCommandReportPosition(uint32_t reportTick, const Point3f& position, uint32_t state, uint32_t motionFlags);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    uint32_t m_reportTick;
    Point3f m_position;
    uint32_t m_state;
    uint32_t m_colliderMotionFlags;
};

class CCommandSetFacing final : public CCommandKind {
public:
    explicit CCommandSetFacing(const AgMsgSetFacing& msg);
    CCommandSetFacing(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Vec3 m_facing;
};

class CCommandSignal final : public CCommandKind {
public:
    explicit CCommandSignal(const AgMsgSignal& msg);
    CCommandSignal(uint32_t flags, const AgentBehavior* behavior);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;
};

class CCommandSyncPos final : public CCommandKind {
public:
    explicit CCommandSyncPos(const AgMsgSyncPos& msg);
    CCommandSyncPos(const Point3f& position, uint32_t flags);
    void Apply() override;
    void Write(uint32_t contextType, IMsgSender* sender) override;

    Point3f m_position;
};

class CCommandUpdateFlagsChar final : public CCommandKind {
public:
    explicit CCommandUpdateFlagsChar(const AgMsgUpdateFlagsChar& msg);
    CCommandUpdateFlagsChar(uint32_t values, uint32_t mask, uint32_t flags);
    void Apply() override;

    uint32_t m_values;
    uint32_t m_mask;
};

// The world presence kinds without fields: conceal, leave and reveal.
class CCommandWorldPresence final : public CCommandKind {
public:
    CCommandWorldPresence(uint8_t kind, const AgMsgHeader& head);
    void Apply() override;
};

class CCommandWorldEnterChar final : public CCommandKind {
public:
    explicit CCommandWorldEnterChar(const AgMsgWorldEnterChar& msg);
    void Apply() override;

    Point3f m_position;
    uint8_t m_enterMode;
    uint8_t m_charFlags;
    Vec3 m_facing;
};

// Builds the command of a received message and queues it in the world at
// the header's agent id and server tick.
void AgentQueueMsg(CWorld* world, const AgMsgAbort& msg);
void AgentQueueMsg(CWorld* world, const AgMsgAbortState& msg);
void AgentQueueMsg(CWorld* world, const AgMsgAction& msg);
void AgentQueueMsg(CWorld* world, const AgMsgActionChar& msg);
void AgentQueueMsg(CWorld* world, const AgMsgCreateChar& msg);
// The agent hears of its pending destroy; a dynamic agent's destroy waits
// for its tick, others run at once. No agent: nothing.
void AgentQueueMsg(CWorld* world, const AgMsgDestroy& msg);
void AgentQueueMsg(CWorld* world, const AgMsgEffect& msg);
void AgentQueueMsg(CWorld* world, const AgMsgWorldConceal& msg);
void AgentQueueMsg(CWorld* world, const AgMsgWorldEnterChar& msg);
void AgentQueueMsg(CWorld* world, const AgMsgWorldLeave& msg);
void AgentQueueMsg(CWorld* world, const AgMsgWorldReveal& msg);
void AgentQueueMsg(CWorld* world, const AgMsgInitiativeRemove& msg);
void AgentQueueMsg(CWorld* world, const AgMsgInitiativeRestore& msg);
void AgentQueueMsg(CWorld* world, const AgMsgJump& msg);
void AgentQueueMsg(CWorld* world, const AgMsgJumpCustom& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveDirection& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveOnPath& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveRotate& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveRotateToFace& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveSegment& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveTeleport& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveToPoint& msg);
void AgentQueueMsg(CWorld* world, const AgMsgMoveToPointTimed& msg);
void AgentQueueMsg(CWorld* world, const AgMsgParam& msg);
void AgentQueueMsg(CWorld* world, const AgMsgSetFacing& msg);
void AgentQueueMsg(CWorld* world, const AgMsgSignal& msg);
void AgentQueueMsg(CWorld* world, const AgMsgSyncPos& msg);
void AgentQueueMsg(CWorld* world, const AgMsgUpdateFlagsChar& msg);

}  // namespace Agent
