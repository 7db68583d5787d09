/*
 * Turns agent messages from the server, and commands raised on the client, into command objects
 * that act on their agent. A received message enters through an AgentQueueMsg overload, which
 * builds the matching command and queues it in the world at the message's tick. When the command
 * runs, Apply hands it to a method of its agent, which reads the parameters back out of it; kinds
 * with work left at the end do that in Finish. In the other direction, Write packs a command into
 * a client record that goes out through an IMsgSender. The constructors only store and convert
 * data, because the agent and world are bound later, when the command is queued.
 */
#include "Game/Agent/AgCommands.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Agent {

namespace {

// The kinds' base flags.
enum : uint32_t {
    // These values are sums of the COMMAND_FLAG bits, so a change to those bits must be carried
    // over here by hand. For example, 0x810800 is COMMAND_FLAG_REPLACEABLE (0x800000),
    // COMMAND_FLAG_COMPLETES (0x10000) and COMMAND_FLAG_TAKES_OVER (0x800).
    AG_COMMANDS_ABORT          = 0x810800,
    AG_COMMANDS_ACTION         = 0x801000,
    AG_COMMANDS_CREATE         = 0x18080,
    AG_COMMANDS_DESTROY        = 0x10080,
    AG_COMMANDS_PLAIN          = 0x10000,
    // The two initiative values differ only in their lowest bits: off carries COMMAND_FLAG_HOLD
    // (0x01) and on carries COMMAND_FLAG_RELEASE (0x02). Both are forced and silent.
    AG_COMMANDS_INITIATIVE_OFF = 0x30049,
    AG_COMMANDS_INITIATIVE_ON  = 0x3004A,
    // The move values differ in how a later command may treat them: a direction move and a
    // rotation are replaceable, while path and timed moves are not. All four stay active and count
    // as movement.
    AG_COMMANDS_MOVE_DIRECTION = 0xB01000,
    AG_COMMANDS_MOVE_PATH      = 0x301200,
    AG_COMMANDS_ROTATE         = 0x901000,
    AG_COMMANDS_MOVE_TIMED     = 0x101000,
    AG_COMMANDS_SEGMENT        = 0x110000,
    AG_COMMANDS_QUIET          = 0x30000,
    AG_COMMANDS_SIGNAL         = 0x12000,
    AG_COMMANDS_ENTER          = 0x14000,
    // Bit 8 of a character's flags is the server's own.
    AG_COMMANDS_CHAR_FLAGS_KEPT = 0xFEFF,
    // The agent flags an agent keeps for itself (deleting, destroying,
    // entered, revealed) never come from the server.
    AG_COMMANDS_AGENT_FLAGS_OWN = AGENT_FLAG_DELETING | AGENT_FLAG_DESTROYING | AGENT_FLAG_ENTERED_WORLD |
                                  AGENT_FLAG_REVEALED,
    // The largest duration or value that fits the 16-bit fields of the records.
    AG_COMMANDS_VALUE_MAX = 0xFFFF,
    // The character enters without being revealed.
    AG_COMMANDS_ENTER_HIDDEN = 0x1,
};

constexpr float AG_COMMANDS_UNIT_TOLERANCE = 0.01f;
// Compared with a squared length, so it accepts vectors up to 0.01 long as zero.
constexpr float AG_COMMANDS_ZERO_SQUARED = 0.0001f;

// Saturates instead of wrapping: 70000 becomes 65535, where a plain cast would leave 4464.
uint16_t AgCommandsClampValue(uint32_t value) {
    return static_cast<uint16_t>(std::min<uint32_t>(value, AG_COMMANDS_VALUE_MAX));
}

// The ms left until the timeout (0 once passed), or the stored duration
// while none is set.
uint16_t AgCommandsRemainingMs(const CCommand& command, uint32_t durationMs) {
    // A timeout of 0 means none is set, and without a world there is no clock to compare with. The
    // stored duration is then the best answer.
    if (!command.m_timeoutMs || !command.m_world)
        return AgCommandsClampValue(durationMs);
    // The unsigned difference read as signed stays right when the world clock wraps: a timeout of
    // 0x10 at time 0xFFFFFFF0 gives 32 ms left. A timeout of 1500 at time 1600 gives -100, which
    // is returned as 0. This holds while the two are less than 2^31 ms apart.
    const int32_t left = static_cast<int32_t>(command.m_timeoutMs - command.m_world->GetTime());
    return left > 0 ? AgCommandsClampValue(static_cast<uint32_t>(left)) : 0;
}

}  // namespace

//============================================================================
// Conversions
//============================================================================

Point3f AgentPointNone() {
    // All three coordinates take the marker, though AgentPointIsGiven looks at x alone. Code that
    // builds an absent point by hand must at least set x.
    return {AGENT_COMMAND_NO_POSITION, AGENT_COMMAND_NO_POSITION, AGENT_COMMAND_NO_POSITION, 0};
}

bool AgentPointIsGiven(const Point3f& point) {
    // An exact float comparison works because the marker is assigned and never computed. A point
    // that has gone through arithmetic would no longer be recognised as absent.
    return point.x != AGENT_COMMAND_NO_POSITION;
}

// A message without an angle gives the zero vector, which callers must be ready for, as it is not
// a unit direction. Otherwise the result is a unit vector in the xy plane: a yaw of 0 gives (1, 0,
// 0).
Vec3 AgentFacingFromYaw(uint16_t packedYaw) {
    if (packedYaw == AG_MSG_ANGLE_NONE)
        return {0.0f, 0.0f, 0.0f};
    const float yaw = AgMsgUnpackAngle(packedYaw);
    return {std::cos(yaw), std::sin(yaw), 0.0f};
}

// The movement must be a unit vector or practically zero, the facing direction must be a unit
// vector, and a timed move needs a duration. A movement of (0.5, 0, 0) fails, since its squared
// length of 0.25 is neither. The duration is ignored for an untimed move, so 0 is fine there.
bool AgentMoveDirectionIsMalformed(const Vec3& movement, const Vec3& direction, bool timed, uint32_t durationMs) {
    const bool movementUnit = MathIsUnitVector(movement, AG_COMMANDS_UNIT_TOLERANCE);
    const bool movementZero = MathLengthSq(movement) <= AG_COMMANDS_ZERO_SQUARED;
    if (!movementUnit && !movementZero)
        return true;
    if (!MathIsUnitVector(direction, AG_COMMANDS_UNIT_TOLERANCE))
        return true;
    return timed && durationMs == 0;
}

//============================================================================
// What the kinds share
//============================================================================

CCommandKind::CCommandKind(uint8_t kind, uint32_t baseFlags, const AgMsgHeader& head)
    : CCommand(kind, baseFlags | head.flags) {}

// Header flags are merged with OR, so a message can add to a kind's base flags but cannot take any
// away.
CCommandKind::CCommandKind(uint8_t kind, uint32_t baseFlags, const AgMsgHeader& head, const AgMsgBehavior& behavior)
    : CCommand(kind, baseFlags | head.flags) {
    m_behavior = AgentBehaviorFromMsg(behavior);
}

// For commands raised by the client. Passing a behaviour makes the command share its identity;
// passing null gives it a fresh one, which is also what the kinds without a behaviour parameter
// get.
CCommandKind::CCommandKind(uint8_t kind, uint32_t baseFlags, uint32_t flags, const AgentBehavior* behavior)
    : CCommand(kind, baseFlags | flags) {
    if (behavior)
        m_behavior = *behavior;
    else
        AgentBehaviorInit(&m_behavior);
}

// The fallback for kinds that have no client record. It writes nothing in either context, and the
// assert reports a client that tries to send such a command.
void CCommandKind::Write(uint32_t contextType, IMsgSender*) {
    ASSERTMSG(contextType == CONTEXT_TYPE_SERVER, "type == CONTEXT_TYPE_SERVER");
}

// Reads the binding as it is when the record is written, so the tick is the current one and not
// the tick the command was queued for. An unbound command yields agent id 0 and tick 0. Only the
// low 8 flag bits travel; the base flags above them are rebuilt by the receiving kind's
// constructor.
AgMsgHeader CCommandKind::Head() const {
    AgMsgHeader head;
    head.agentId = static_cast<uint16_t>(m_agent ? m_agent->GetAgentIdValue() : 0);
    head.tick = m_world ? m_world->GetTick() : 0;
    head.flags = static_cast<uint8_t>(m_flags & COMMAND_FLAG_HEADER_MASK);
    return head;
}

// Apply methods use this for steps that only a character can take: null means the mismatch has
// already been reported and the caller just returns. Finish methods call AgentCharOf directly
// instead, so a command that ends without a character stays quiet.
CAgentChar* CCommandKind::Char() const {
    CAgentChar* agent = AgentCharOf(m_agent);
    if (!agent)
        AgentCommandReportDropped(*this, "the agent is no character");
    return agent;
}

// Fills both outputs in every case, with zeros when the agent is no character or has no collider,
// so a record never carries uninitialised values. The state is the collider's at the time of the
// call, not what the command stored when it was built.
void CCommandKind::ColliderState(Vec4* position, Vec3* vector) const {
    CAgentChar* agent = AgentCharOf(m_agent);
    IColliderCharacter* collider = agent ? agent->GetCharCollider() : nullptr;
    if (!collider) {
        *position = {};
        *vector = {};
        return;
    }
    // The tag of the move state travels in the fourth member of the point, next to the
    // coordinates.
    const MapCollide::CollideMoveState state = collider->GetMoveState();
    *position = AgentPointToMsg({state.position.x, state.position.y, state.position.z, uint32_t(state.tag)});
    *vector = state.velocity;
}

// The template's body is in this source file, so it can only be instantiated from here. A Write
// method in another source file would need the definition moved to a header or an explicit
// instantiation.
template <class T>
void CCommandKind::Send(uint32_t contextType, IMsgSender* sender, const T& msg) const {
    ASSERTMSG(contextType == CONTEXT_TYPE_CLIENT, "type == CONTEXT_TYPE_CLIENT");
    // Repeats the asserted condition so that a wrong context still sends nothing where the assert
    // does not stop the program.
    if (contextType != CONTEXT_TYPE_CLIENT || !sender)
        return;
    // The record lives on the stack, so its bytes are valid only during the sender's call. If
    // encoding fails, nothing is sent and the caller is not told.
    CAgMsgRecord record;
    if (AgMsgEncode(msg, &record))
        sender->Send(record.Bytes(), record.Data());
}

//============================================================================
// Abort and actions
//============================================================================

CCommandAbort::CCommandAbort(const AgMsgAbort& msg)
    : CCommandKind(COMMAND_KIND_ABORT, AG_COMMANDS_ABORT, msg.head), m_withState(false) {}

// Which of the two abort messages arrived is remembered in m_withState, because both become the
// same command kind. Only this form brings a position and vector for the agent to use.
CCommandAbort::CCommandAbort(const AgMsgAbortState& msg)
    : CCommandKind(COMMAND_KIND_ABORT, AG_COMMANDS_ABORT, msg.head),
      m_withState(true),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector) {}

CCommandAbort::CCommandAbort(bool withState, uint32_t flags)
    : CCommandKind(COMMAND_KIND_ABORT, AG_COMMANDS_ABORT, flags, nullptr), m_withState(withState) {}

void CCommandAbort::Apply() {
    m_agent->ApplyAbort(this);
}

// The form with state reports where the collider is now, not m_position, which holds what a
// received message said.
void CCommandAbort::Write(uint32_t contextType, IMsgSender* sender) {
    if (!m_withState) {
        AgMsgSendAbort msg;
        msg.head = Head();
        Send(contextType, sender, msg);
        return;
    }
    AgMsgSendAbortState msg;
    msg.head = Head();
    ColliderState(&msg.state.position, &msg.state.vector);
    Send(contextType, sender, msg);
}

CCommandAction::CCommandAction(const AgMsgAction& msg)
    : CCommandKind(COMMAND_KIND_ACTION, AG_COMMANDS_ACTION, msg.head, msg.behavior), m_durationMs(msg.durationMs) {}

CCommandAction::CCommandAction(uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_ACTION, AG_COMMANDS_ACTION, flags, behavior), m_durationMs(durationMs) {}

void CCommandAction::Apply() {
    // The duration is passed as an argument here, whereas the character form lets the agent read
    // it from the command.
    m_agent->ApplyAction(this, m_durationMs);
}

void CCommandAction::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendAction msg;
    msg.head = Head();
    msg.behavior = Behavior();
    // Sends the whole duration, only clamped to 16 bits, with no regard to how long the action has
    // already run. The character form sends the time left.
    msg.durationMs = AgCommandsClampValue(m_durationMs);
    Send(contextType, sender, msg);
}

CCommandActionChar::CCommandActionChar(const AgMsgActionChar& msg)
    : CCommandKind(COMMAND_KIND_ACTION_CHAR, AG_COMMANDS_ACTION, msg.head, msg.behavior),
      m_durationMs(msg.durationMs),
      m_direction(AgMsgUnpackDir(msg.direction)),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector) {}

CCommandActionChar::CCommandActionChar(const Vec3& direction, uint32_t durationMs, uint32_t flags,
                                       const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_ACTION_CHAR, AG_COMMANDS_ACTION, flags, behavior),
      m_durationMs(durationMs),
      m_direction(direction) {}

void CCommandActionChar::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyActionChar(this);
}

void CCommandActionChar::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendActionChar msg;
    msg.head = Head();
    msg.behavior = Behavior();
    ColliderState(&msg.state.position, &msg.state.vector);
    msg.direction = AgMsgPackDir(m_direction);
    // With a duration of 2000, a timeout at world time 5000 and a clock at 4500, the record says
    // 500. Before a timeout is set it says 2000.
    msg.durationMs = AgCommandsRemainingMs(*this, m_durationMs);
    Send(contextType, sender, msg);
}

//============================================================================
// Creation and destruction
//============================================================================

CCommandCreateChar::CCommandCreateChar(const AgMsgCreateChar& msg)
    : CCommandKind(COMMAND_KIND_CREATE_CHAR, AG_COMMANDS_CREATE, msg.agent.head, msg.agent.behavior) {
    m_setup.base.agentId = msg.agent.head.agentId;
    m_setup.base.agentType = msg.agent.type;
    m_setup.base.category = AGENT_CATEGORY_CHAR;
    m_setup.base.creationValue = msg.agent.creationValue;
    // A flag such as entered or revealed taken from the message would make the new agent claim a
    // state it has not gone through, and the presence checks further down would then refuse its
    // first enter or reveal.
    m_setup.base.agentFlags = static_cast<uint8_t>(msg.agent.flags & ~AG_COMMANDS_AGENT_FLAGS_OWN);
    m_setup.base.radius = msg.radius;
    m_setup.charFlags = static_cast<uint8_t>(msg.charFlags & AG_COMMANDS_CHAR_FLAGS_KEPT);
    m_setup.position = AgentPointFromMsg(msg.position);
    m_setup.facing = AgentFacingFromYaw(msg.facing.yaw);
    // std::copy does not check the destination, so the setup's array must be at least as long as
    // the message's.
    std::copy(std::begin(msg.values), std::end(msg.values), m_setup.values);
}

// Works through m_world because the agent this command is about does not exist yet. Any agent
// still holding the id is destroyed first; in the opposite order the new agent would be the one
// found under that id. The new pointer is not kept, so this command neither owns nor deletes the
// agent.
void CCommandCreateChar::Apply() {
    m_world->DestroyAgentId(m_setup.base.agentId);
    new CAgentChar(m_world, m_setup, m_behavior);
}

CCommandDestroy::CCommandDestroy(const AgMsgDestroy& msg)
    : CCommandKind(COMMAND_KIND_DESTROY, AG_COMMANDS_DESTROY, msg.head) {}

CCommandDestroy::CCommandDestroy(uint32_t flags)
    : CCommandKind(COMMAND_KIND_DESTROY, AG_COMMANDS_DESTROY, flags, nullptr) {}

// Asks the agent to go instead of deleting it, so how and when it disappears stays the agent's
// decision.
void CCommandDestroy::Apply() {
    m_agent->RequestDestroy();
}

//============================================================================
// Effects, signals, initiative
//============================================================================

CCommandEffect::CCommandEffect(const AgMsgEffect& msg)
    : CCommandKind(COMMAND_KIND_EFFECT, AG_COMMANDS_PLAIN, msg.head, msg.behavior) {}

// An effect raised by the client is local: COMMAND_FLAG_NO_SEND is added whatever flags the caller
// passes.
CCommandEffect::CCommandEffect(uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_EFFECT, AG_COMMANDS_PLAIN, flags | COMMAND_FLAG_NO_SEND, behavior) {}

void CCommandEffect::Apply() {
    m_agent->ApplyEffect(this);
}

CCommandSignal::CCommandSignal(const AgMsgSignal& msg)
    : CCommandKind(COMMAND_KIND_SIGNAL, AG_COMMANDS_SIGNAL, msg.head, msg.behavior) {}

CCommandSignal::CCommandSignal(uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_SIGNAL, AG_COMMANDS_SIGNAL, flags, behavior) {}

void CCommandSignal::Apply() {
    m_agent->ApplySignal(this);
}

void CCommandSignal::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendSignal msg;
    msg.head = Head();
    msg.behavior = Behavior();
    Send(contextType, sender, msg);
}

// The message serves only to select the agent and tick, which AgCommandsQueueInitiative reads
// itself. It brings no header flags, so an empty header is passed and the base flags stand alone.
// The direction is kept in the kind, where Apply finds it again.
CCommandInitiative::CCommandInitiative(const AgMsgInitiativeFields&, bool remove)
    : CCommandKind(remove ? COMMAND_KIND_INITIATIVE_REMOVE : COMMAND_KIND_INITIATIVE_RESTORE,
                   remove ? AG_COMMANDS_INITIATIVE_OFF : AG_COMMANDS_INITIATIVE_ON, AgMsgHeader{}) {}

void CCommandInitiative::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyInitiative(this, m_kind == COMMAND_KIND_INITIATIVE_REMOVE);
}

//============================================================================
// Jumps
//============================================================================

CCommandJump::CCommandJump(const AgMsgJump& msg)
    : CCommandKind(COMMAND_KIND_JUMP, AG_COMMANDS_PLAIN, msg.head, msg.behavior),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector) {}

// Custom jumps share this class with plain ones and are told apart by m_kind alone. The value
// comes only with the custom message.
CCommandJump::CCommandJump(const AgMsgJumpCustom& msg)
    : CCommandKind(COMMAND_KIND_JUMP_CUSTOM, AG_COMMANDS_PLAIN, msg.head, msg.behavior),
      m_value(msg.value),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector) {}

CCommandJump::CCommandJump(uint8_t kind, uint32_t value, uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(kind, AG_COMMANDS_PLAIN, flags, behavior), m_value(AgCommandsClampValue(value)) {}

void CCommandJump::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyJump(this);
}

void CCommandJump::Write(uint32_t contextType, IMsgSender* sender) {
    // Only the plain jump has a client record. Other kinds go to the base method, which writes
    // nothing.
    if (m_kind != COMMAND_KIND_JUMP) {
        CCommandKind::Write(contextType, sender);
        return;
    }
    AgMsgSendJump msg;
    msg.head = Head();
    msg.behavior = Behavior();
    // A scratch output: only the collider's position is wanted. The record's vector is the jump's
    // own m_vector, not the collider's current velocity.
    Vec3 velocity;
    ColliderState(&msg.state.position, &velocity);
    msg.state.vector = m_vector;
    Send(contextType, sender, msg);
}

//============================================================================
// Moves
//============================================================================

CCommandMoveDirection::CCommandMoveDirection(const AgMsgMoveDirection& msg)
    : CCommandKind(COMMAND_KIND_MOVE_DIRECTION, AG_COMMANDS_MOVE_DIRECTION, msg.head, msg.behavior),
      m_movement(msg.movement),
      m_direction(AgMsgUnpackDir(msg.direction)),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector),
      m_timed(msg.timed) {
    // The timing block of the message has meaning only when it is marked timed; otherwise the
    // members keep their defaults.
    if (m_timed) {
        m_end = AgentPointFromMsg(msg.timing.end);
        m_speed = msg.timing.value;
        m_durationMs = msg.timing.durationMs;
    }
    // A malformed move is still built and queued, only marked, so that the decision falls when it
    // is handled. The check must come after the timing is copied, or a timed move would be judged
    // with the wrong duration.
    if (AgentMoveDirectionIsMalformed(m_movement, m_direction, m_timed, m_durationMs))
        m_flags |= COMMAND_FLAG_MALFORMED;
}

// Timed follows from the duration, so here the two cannot contradict each other: 0 means a move
// without an end time.
CCommandMoveDirection::CCommandMoveDirection(const Vec3& movement, const Vec3& direction, float speed,
                                             uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_MOVE_DIRECTION, AG_COMMANDS_MOVE_DIRECTION, flags, behavior),
      m_movement(movement),
      m_direction(direction),
      m_speed(speed),
      m_durationMs(durationMs),
      m_timed(durationMs != 0) {}

void CCommandMoveDirection::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyMoveDirection(this);
}

// Only a timed move has something to complete on the agent. The command may also finish without an
// agent, so a missing character is passed over silently.
void CCommandMoveDirection::Finish() {
    CAgentChar* agent = AgentCharOf(m_agent);
    if (agent && m_timed)
        agent->CompleteMoveDirection(this);
}

void CCommandMoveDirection::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendMoveDirection msg;
    msg.head = Head();
    msg.behavior = Behavior();
    ColliderState(&msg.state.position, &msg.state.vector);
    msg.movement = m_movement;
    msg.direction = AgMsgPackDir(m_direction);
    msg.timed = m_timed;
    if (m_timed) {
        msg.timing.value = m_speed;
        msg.timing.durationMs = AgCommandsRemainingMs(*this, m_durationMs);
        // An absent end point is sent as zeros, so the internal marker coordinate never reaches
        // the server.
        msg.timing.end = AgentPointIsGiven(m_end) ? AgentPointToMsg(m_end) : Vec4{};
    }
    Send(contextType, sender, msg);
}

CCommandMoveOnPath::CCommandMoveOnPath(const AgMsgMoveOnPath& msg)
    : CCommandKind(COMMAND_KIND_MOVE_ON_PATH, AG_COMMANDS_MOVE_PATH, msg.head, msg.behavior),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector),
      m_end(AgentPointFromMsg(msg.end)),
      m_speed(msg.speed),
      m_value(msg.durationMs) {}

// Called on the base agent without a character check, unlike the direction and rotation moves, so
// the agent's own method decides what its type does with a path.
void CCommandMoveOnPath::Apply() {
    m_agent->BeginMoveOnPath(this);
}

void CCommandMoveOnPath::Finish() {
    // CCommand::Complete calls Finish directly for a command that has no agent, so the pointer
    // must be tested here, though Apply can rely on it.
    if (m_agent)
        m_agent->CompleteMoveOnPath(this);
}

CCommandMoveRotate::CCommandMoveRotate(const AgMsgMoveRotate& msg)
    : CCommandKind(COMMAND_KIND_MOVE_ROTATE, AG_COMMANDS_ROTATE, msg.head, msg.behavior),
      m_direction(AgMsgUnpackDir(msg.direction)),
      m_factor(msg.value) {}

CCommandMoveRotate::CCommandMoveRotate(const Vec3& direction, float factor, uint32_t flags,
                                       const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_MOVE_ROTATE, AG_COMMANDS_ROTATE, flags, behavior),
      m_direction(direction),
      m_factor(factor) {}

void CCommandMoveRotate::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyMoveRotate(this);
}

void CCommandMoveRotate::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendMoveRotate msg;
    msg.head = Head();
    msg.behavior = Behavior();
    msg.value = m_factor;
    msg.direction = AgMsgPackDir(m_direction);
    Send(contextType, sender, msg);
}

// Either yaw may be absent from the message, in which case that end of the turn is the zero vector
// from AgentFacingFromYaw and not a direction.
CCommandMoveRotateToFace::CCommandMoveRotateToFace(const AgMsgMoveRotateToFace& msg)
    : CCommandKind(COMMAND_KIND_MOVE_ROTATE_TO_FACE, AG_COMMANDS_MOVE_TIMED, msg.head, msg.behavior),
      m_start(AgentFacingFromYaw(msg.startYaw)),
      m_end(AgentFacingFromYaw(msg.endYaw)),
      m_durationMs(msg.durationMs) {}

CCommandMoveRotateToFace::CCommandMoveRotateToFace(const Vec3& start, const Vec3& end, uint32_t durationMs,
                                                   uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_MOVE_ROTATE_TO_FACE, AG_COMMANDS_MOVE_TIMED, flags, behavior),
      m_start(start),
      m_end(end),
      m_durationMs(AgCommandsClampValue(durationMs)) {}

void CCommandMoveRotateToFace::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyMoveRotateToFace(this);
}

void CCommandMoveRotateToFace::Finish() {
    if (CAgentChar* agent = AgentCharOf(m_agent))
        agent->CompleteMoveRotateToFace(this);
}

// The base flags complete a segment instead of keeping it active, so it has no timeout or closing
// step of its own.
CCommandMoveSegment::CCommandMoveSegment(const AgMsgMoveSegment& msg)
    : CCommandKind(COMMAND_KIND_MOVE_SEGMENT, AG_COMMANDS_SEGMENT, msg.head),
      m_start(AgentPointFromMsg(msg.start)),
      m_end(AgentPointFromMsg(msg.end)) {}

void CCommandMoveSegment::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyMoveSegment(this);
}

// A teleport completes by its base flags. One marked active also gets the rotation flags, which
// make it a replaceable movement that stays active: 0x10000 with 0x901000 gives 0x911000. The
// raising constructor makes the same choice from its rotate argument, so the two must be kept in
// step.
CCommandMoveTeleport::CCommandMoveTeleport(const AgMsgMoveTeleport& msg)
    : CCommandKind(COMMAND_KIND_MOVE_TELEPORT, msg.active ? AG_COMMANDS_PLAIN | AG_COMMANDS_ROTATE : AG_COMMANDS_PLAIN,
                   msg.head, msg.behavior),
      m_facing(AgMsgUnpackDir(msg.facing)),
      m_position(AgentPointFromMsg(msg.target)),
      m_rotate(msg.active) {}

CCommandMoveTeleport::CCommandMoveTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate,
                                           uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_MOVE_TELEPORT, rotate ? AG_COMMANDS_PLAIN | AG_COMMANDS_ROTATE : AG_COMMANDS_PLAIN,
                   flags, behavior),
      m_facing(facing),
      m_position(position),
      m_rotate(rotate) {}

void CCommandMoveTeleport::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyMoveTeleport(this);
}

void CCommandMoveTeleport::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendMoveTeleport msg;
    msg.head = Head();
    msg.behavior = Behavior();
    msg.target = AgentPointToMsg(m_position);
    msg.facing = AgMsgPackDir(m_facing);
    msg.active = m_rotate;
    Send(contextType, sender, msg);
}

// The end point is put together by hand with a fourth member of 0, while position and target keep
// what AgentPointFromMsg makes of theirs. The message's duration is stored in m_value.
CCommandMoveToPoint::CCommandMoveToPoint(const AgMsgMoveToPoint& msg)
    : CCommandKind(COMMAND_KIND_MOVE_TO_POINT, AG_COMMANDS_MOVE_PATH, msg.head, msg.behavior),
      m_position(AgentPointFromMsg(msg.state.position)),
      m_vector(msg.state.vector),
      m_target(AgentPointFromMsg(msg.target)),
      m_end({msg.end.x, msg.end.y, msg.end.z, 0}),
      m_tickValue(msg.tickValue),
      m_value(msg.durationMs),
      m_speed(msg.speed) {}

// The value is clamped to 16 bits, the range of the message field it shares m_value with. Only
// this constructor sets m_extra; position, vector, end and tick value stay at their defaults.
CCommandMoveToPoint::CCommandMoveToPoint(const Point3f& target, float speed, uint32_t value, uint32_t extra,
                                         uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_MOVE_TO_POINT, AG_COMMANDS_MOVE_PATH, flags, behavior),
      m_target(target),
      m_value(AgCommandsClampValue(value)),
      m_speed(speed),
      m_extra(extra) {}

void CCommandMoveToPoint::Apply() {
    m_agent->BeginMoveToPoint(this);
}

void CCommandMoveToPoint::Finish() {
    if (m_agent)
        m_agent->CompleteMoveToPoint(this);
}

CCommandMoveToPointTimed::CCommandMoveToPointTimed(const AgMsgMoveToPointTimed& msg)
    : CCommandKind(COMMAND_KIND_MOVE_TO_POINT_TIMED, AG_COMMANDS_MOVE_TIMED, msg.head, msg.behavior),
      m_target(AgentPointFromMsg(msg.target)),
      m_durationMs(msg.durationMs) {}

void CCommandMoveToPointTimed::Apply() {
    m_agent->BeginMoveToPointTimed(this);
}

void CCommandMoveToPointTimed::Finish() {
    if (m_agent)
        m_agent->CompleteMoveToPointTimed(this);
}

//============================================================================
// Parameters, facing, positions, flags
//============================================================================

CCommandParam::CCommandParam(const AgMsgParam& msg)
    : CCommandKind(COMMAND_KIND_PARAM, AG_COMMANDS_PLAIN, msg.head), m_index(msg.index), m_value(msg.value) {}

CCommandParam::CCommandParam(uint32_t index, float value, uint32_t flags)
    : CCommandKind(COMMAND_KIND_PARAM, AG_COMMANDS_PLAIN, flags, nullptr), m_index(index), m_value(value) {}

void CCommandParam::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyParam(this);
}

void CCommandParam::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendParam msg;
    msg.head = Head();
    // The record holds the index in one byte, so only indices up to 255 arrive unchanged.
    msg.index = static_cast<uint8_t>(m_index);
    msg.value = m_value;
    Send(contextType, sender, msg);
}

// Raised by the client only, with no flags from the caller. The position, state and motion flags
// are captured when the command is built, so the report stays true to that moment even if the
// character moves on before it is written.
CCommandReportPosition::CCommandReportPosition(uint32_t reportTick, const Point3f& position, uint32_t state,
                                               uint32_t motionFlags)
    : CCommandKind(COMMAND_KIND_REPORT_POSITION, AG_COMMANDS_QUIET, 0, nullptr),
      m_reportTick(reportTick),
      m_position(position),
      m_state(state),
      m_colliderMotionFlags(motionFlags) {}

// Reporting changes nothing on the agent. The call is made for its side effect, the error line
// when the agent is no character.
void CCommandReportPosition::Apply() {
    Char();
}

void CCommandReportPosition::Write(uint32_t contextType, IMsgSender* sender) {
    // Two ticks are sent: the world's tick at the time of writing and the stored tick the position
    // belongs to. The record is built by its own helper and not from Head, so no agent id or flags
    // are passed.
    const AgMsgSendReportPosition msg = AgMsgMakeReportPosition(
        m_world ? m_world->GetTick() : 0, m_reportTick, AgentPointToMsg(m_position), m_colliderMotionFlags, m_state);
    Send(contextType, sender, msg);
}

CCommandSetFacing::CCommandSetFacing(const AgMsgSetFacing& msg)
    : CCommandKind(COMMAND_KIND_SET_FACING, AG_COMMANDS_PLAIN, msg.head, msg.behavior),
      m_facing(AgMsgUnpackDir(msg.facing)) {}

CCommandSetFacing::CCommandSetFacing(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior)
    : CCommandKind(COMMAND_KIND_SET_FACING, AG_COMMANDS_PLAIN, flags, behavior), m_facing(facing) {}

void CCommandSetFacing::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplySetFacing(this);
}

void CCommandSetFacing::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendSetFacing msg;
    msg.head = Head();
    msg.behavior = Behavior();
    msg.facing = AgMsgPackDir(m_facing);
    Send(contextType, sender, msg);
}

CCommandSyncPos::CCommandSyncPos(const AgMsgSyncPos& msg)
    : CCommandKind(COMMAND_KIND_SYNC_POS, AG_COMMANDS_QUIET, msg.head), m_position(AgentPointFromMsg(msg.position)) {}

CCommandSyncPos::CCommandSyncPos(const Point3f& position, uint32_t flags)
    : CCommandKind(COMMAND_KIND_SYNC_POS, AG_COMMANDS_QUIET, flags, nullptr), m_position(position) {}

void CCommandSyncPos::Apply() {
    m_agent->ApplySyncPos(this);
}

void CCommandSyncPos::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSendSyncPos msg;
    msg.head = Head();
    // Sends the position the command was built with, unlike the action and move records, which ask
    // the collider for the current one.
    msg.position = AgentPointToMsg(m_position);
    Send(contextType, sender, msg);
}

CCommandUpdateFlagsChar::CCommandUpdateFlagsChar(const AgMsgUpdateFlagsChar& msg)
    : CCommandKind(COMMAND_KIND_UPDATE_FLAGS_CHAR, AG_COMMANDS_PLAIN, msg.head),
      m_values(msg.values),
      m_mask(msg.mask) {}

CCommandUpdateFlagsChar::CCommandUpdateFlagsChar(uint32_t values, uint32_t mask, uint32_t flags)
    : CCommandKind(COMMAND_KIND_UPDATE_FLAGS_CHAR, AG_COMMANDS_PLAIN, flags, nullptr),
      m_values(values),
      m_mask(mask) {}

void CCommandUpdateFlagsChar::Apply() {
    if (CAgentChar* agent = Char())
        agent->ApplyUpdateFlags(this);
}

//============================================================================
// World presence
//============================================================================

namespace {

// Why a presence command does not fit its character's state, or null. The
// server may send them out of order (a second reveal, a leave before the
// enter); the agent's own steps assert on such an order.
const char* AgCommandsPresenceFault(const CAgentBase& agent, uint8_t kind, bool reveals) {
    // The checks read only the agent's entered and revealed flags, so they must run before the
    // step that changes them. A reveal is tested against the revealed flag alone, and a leave
    // against the entered flag alone.
    const bool entered = agent.TestFlags(AGENT_FLAG_ENTERED_WORLD);
    const bool revealed = agent.TestFlags(AGENT_FLAG_REVEALED);
    switch (kind) {
    case COMMAND_KIND_WORLD_ENTER_CHAR:
        if (entered)
            return "the agent is in the world already";
        // The reveals argument matters only for this kind: a hidden enter passes whatever the
        // revealed flag says, while an enter that also reveals needs the flag to be clear.
        return reveals && revealed ? "the agent is revealed already" : nullptr;
    case COMMAND_KIND_WORLD_REVEAL:
        return revealed ? "the agent is revealed already" : nullptr;
    case COMMAND_KIND_WORLD_CONCEAL:
        return revealed ? nullptr : "the agent is not revealed";
    case COMMAND_KIND_WORLD_LEAVE:
        return entered ? nullptr : "the agent is not in the world";
    default:
        return nullptr;
    }
}

// Whether the command may run; one that does not fit is reported. Agents
// of other kinds take presence commands as no-ops.
bool AgCommandsPresenceFits(const CCommand& command, bool reveals) {
    const CAgentChar* agent = AgentCharOf(command.m_agent);
    // An agent that is no character has no fault to find, so the result is true and the caller
    // still forwards the command to it.
    const char* fault = agent ? AgCommandsPresenceFault(*agent, command.m_kind, reveals) : nullptr;
    if (fault)
        AgentCommandReportDropped(command, fault);
    return !fault;
}

}  // namespace

// Only a reveal is batched, like an enter; conceal and leave run on their own. The kind must be
// conceal, leave or reveal, since Apply treats whatever is not one of the first two as a reveal.
CCommandWorldPresence::CCommandWorldPresence(uint8_t kind, const AgMsgHeader& head)
    : CCommandKind(kind, kind == COMMAND_KIND_WORLD_REVEAL ? AG_COMMANDS_ENTER : AG_COMMANDS_PLAIN, head) {}

void CCommandWorldPresence::Apply() {
    if (!AgCommandsPresenceFits(*this, false))
        return;
    if (m_kind == COMMAND_KIND_WORLD_CONCEAL)
        m_agent->WorldConceal(this);
    else if (m_kind == COMMAND_KIND_WORLD_LEAVE)
        m_agent->WorldLeave(this);
    else
        m_agent->WorldReveal(this);
}

CCommandWorldEnterChar::CCommandWorldEnterChar(const AgMsgWorldEnterChar& msg)
    : CCommandKind(COMMAND_KIND_WORLD_ENTER_CHAR, AG_COMMANDS_ENTER, msg.head),
      m_position(AgentPointFromMsg(msg.position)),
      m_enterMode(msg.enterMode),
      m_charFlags(static_cast<uint8_t>(msg.charFlags & AG_COMMANDS_CHAR_FLAGS_KEPT)),
      m_facing(AgentFacingFromYaw(msg.facing.yaw)) {}

void CCommandWorldEnterChar::Apply() {
    // Bit 0 of the enter mode means hidden, so a mode of 1 gives reveals as false and a mode of 0
    // gives true. A command that does not fit is dropped whole and the agent keeps its state.
    if (AgCommandsPresenceFits(*this, !(m_enterMode & AG_COMMANDS_ENTER_HIDDEN)))
        m_agent->WorldEnter(this);
}

//============================================================================
// Queueing received messages
//============================================================================

namespace {

// Serves messages with a header member named head and a command constructor that takes the message
// alone; the others have their own functions. The world receives the new command and no pointer is
// kept here, so nothing in this path may delete it.
template <class TCommand, class TMsg>
void AgCommandsQueue(CWorld* world, const TMsg& msg) {
    world->QueueCommandAtTick(msg.head.agentId, msg.head.tick, new TCommand(msg));
}

// Three messages share one command class here, so the kind must be passed along with the header.
void AgCommandsQueuePresence(CWorld* world, uint8_t kind, const AgMsgHeader& head) {
    world->QueueCommandAtTick(head.agentId, head.tick, new CCommandWorldPresence(kind, head));
}

// These messages carry the agent id and tick directly, without a header, so the template cannot
// read them.
void AgCommandsQueueInitiative(CWorld* world, const AgMsgInitiativeFields& msg, bool remove) {
    world->QueueCommandAtTick(msg.agentId, msg.tick, new CCommandInitiative(msg, remove));
}

}  // namespace

// The overload chosen by the message type also picks the abort constructor, and with it whether
// the command carries a state.
void AgentQueueMsg(CWorld* world, const AgMsgAbort& msg) { AgCommandsQueue<CCommandAbort>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgAbortState& msg) { AgCommandsQueue<CCommandAbort>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgAction& msg) { AgCommandsQueue<CCommandAction>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgActionChar& msg) { AgCommandsQueue<CCommandActionChar>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgCreateChar& msg) {
    // No agent is looked up first, as the command is what brings the agent into being.
    world->QueueCommandAtTick(msg.agent.head.agentId, msg.agent.head.tick, new CCommandCreateChar(msg));
}

// The server may name an agent that is gone: there is nothing to tell and
// nothing to destroy.
void AgentQueueMsg(CWorld* world, const AgMsgDestroy& msg) {
    CAgentBase* agent = world->GetAgent(msg.head.agentId);
    if (!agent)
        return;
    auto* command = new CCommandDestroy(msg);
    // Destruction normally carries COMMAND_FLAG_RUN_AT_ONCE from its base flags. For a dynamic
    // agent the bit is cleared after construction, which also removes it if the message's header
    // had set it.
    if (agent->GetCategoryValue() == AGENT_CATEGORY_DYNAMIC)
        command->m_flags &= ~COMMAND_FLAG_RUN_AT_ONCE;
    // The client object is told now, ahead of queueing, so it hears while the agent is sure to
    // exist. Since a command may run at once, the agent is not touched again after the queue call.
    if (IAgentNotify* client = agent->GetClient())
        client->OnDestroyPending();
    world->QueueCommandAtTick(msg.head.agentId, msg.head.tick, command);
}

void AgentQueueMsg(CWorld* world, const AgMsgEffect& msg) { AgCommandsQueue<CCommandEffect>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgWorldConceal& msg) {
    AgCommandsQueuePresence(world, COMMAND_KIND_WORLD_CONCEAL, msg.head);
}
void AgentQueueMsg(CWorld* world, const AgMsgWorldEnterChar& msg) {
    AgCommandsQueue<CCommandWorldEnterChar>(world, msg);
}
void AgentQueueMsg(CWorld* world, const AgMsgWorldLeave& msg) {
    AgCommandsQueuePresence(world, COMMAND_KIND_WORLD_LEAVE, msg.head);
}
void AgentQueueMsg(CWorld* world, const AgMsgWorldReveal& msg) {
    AgCommandsQueuePresence(world, COMMAND_KIND_WORLD_REVEAL, msg.head);
}
void AgentQueueMsg(CWorld* world, const AgMsgInitiativeRemove& msg) { AgCommandsQueueInitiative(world, msg, true); }
void AgentQueueMsg(CWorld* world, const AgMsgInitiativeRestore& msg) { AgCommandsQueueInitiative(world, msg, false); }
void AgentQueueMsg(CWorld* world, const AgMsgJump& msg) { AgCommandsQueue<CCommandJump>(world, msg); }
// The same class as the plain jump; the message type selects the constructor that sets the custom
// kind and the value.
void AgentQueueMsg(CWorld* world, const AgMsgJumpCustom& msg) { AgCommandsQueue<CCommandJump>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgMoveDirection& msg) {
    AgCommandsQueue<CCommandMoveDirection>(world, msg);
}
void AgentQueueMsg(CWorld* world, const AgMsgMoveOnPath& msg) { AgCommandsQueue<CCommandMoveOnPath>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgMoveRotate& msg) { AgCommandsQueue<CCommandMoveRotate>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgMoveRotateToFace& msg) {
    AgCommandsQueue<CCommandMoveRotateToFace>(world, msg);
}
void AgentQueueMsg(CWorld* world, const AgMsgMoveSegment& msg) { AgCommandsQueue<CCommandMoveSegment>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgMoveTeleport& msg) {
    AgCommandsQueue<CCommandMoveTeleport>(world, msg);
}
void AgentQueueMsg(CWorld* world, const AgMsgMoveToPoint& msg) { AgCommandsQueue<CCommandMoveToPoint>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgMoveToPointTimed& msg) {
    AgCommandsQueue<CCommandMoveToPointTimed>(world, msg);
}
void AgentQueueMsg(CWorld* world, const AgMsgParam& msg) { AgCommandsQueue<CCommandParam>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgSetFacing& msg) { AgCommandsQueue<CCommandSetFacing>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgSignal& msg) { AgCommandsQueue<CCommandSignal>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgSyncPos& msg) { AgCommandsQueue<CCommandSyncPos>(world, msg); }
void AgentQueueMsg(CWorld* world, const AgMsgUpdateFlagsChar& msg) {
    AgCommandsQueue<CCommandUpdateFlagsChar>(world, msg);
}

}  // namespace Agent
