/*
 * Builds, runs and writes the commands that create dynamic and keyframed agents, move them along
 * rails or to timed targets, set their rotation and sequence, and enter dynamic agents into the
 * world. A received message goes through AgentQueueMsg to a command constructor, which unpacks the
 * fields and merges the header's flags, and then into the world's queue at the message's agent id
 * and tick. Apply later hands the command to its agent or makes a new one, and the two segmented
 * moves also call the agent back from Finish. Constructors for raised commands take plain values
 * instead and share KfCommandRaise, which binds world, agent and behaviour. Write is the way back:
 * it repacks the fields with the inverse conversions and passes the message to KfCommandSend.
 */
#include "Game/Agent/AgCommandsKeyframed.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgentBase.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgDynamic.h"
#include "Game/Agent/AgKeyframed.h"
#include "Game/Agent/AgMsgCheck.h"
#include "Game/Agent/AgPath.h"
#include "Game/Agent/AgWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Agent {

namespace {

// Base flags by kind, to which each constructor adds the header's or the caller's. The rail move
// and the timed move share the segmented set, which stays active so that Finish has an end to
// report; a rail segment completes by itself. The tick length turns a duration in milliseconds
// into ticks.
enum : uint32_t {
    KF_COMMAND_FLAGS_CREATE = COMMAND_FLAG_RUN_AT_ONCE | COMMAND_FLAG_CREATES_AGENT | COMMAND_FLAG_COMPLETES,
    KF_COMMAND_FLAGS_SEGMENTED_MOVE = COMMAND_FLAG_STAYS_ACTIVE | COMMAND_FLAG_MOVEMENT | COMMAND_FLAG_SEGMENTED,
    KF_COMMAND_FLAGS_RAIL_SEGMENT = COMMAND_FLAG_COMPLETES | COMMAND_FLAG_MOVEMENT,
    KF_COMMAND_TICK_MS = 40,
};

// Marks a rotation that the message did not give. It is tested with std::isfinite and not by
// equality, so any infinity or NaN counts as no angle.
constexpr float s_kfNoAngle = std::numeric_limits<float>::infinity();

// The header of a record the command writes: the agent, the world's
// current tick and the low byte of the flags.
AgMsgHeader KfCommandHead(const CCommand& command, uint32_t agentId) {
    AgMsgHeader head;
    head.agentId = static_cast<uint16_t>(agentId);
    // A command that is not bound to a world writes tick 0.
    head.tick = command.m_world ? command.m_world->GetTick() : 0;
    head.flags = static_cast<uint8_t>(command.m_flags & COMMAND_FLAG_HEADER_MASK);
    return head;
}

// Gives 0 for a command without an agent. Creates do not use it: they carry their own id, since
// their agent pointer is cleared before they run.
uint32_t KfCommandAgentId(const CCommand& command) {
    return command.m_agent ? command.m_agent->GetAgentIdValue() : 0;
}

// These kinds are the server's: only its form is written.
template <class T>
void KfCommandSend(uint32_t contextType, IMsgSender* sender, const T& msg) {
    // The condition is tested again after the assert, so nothing is encoded for another context
    // type even where execution goes on past the assert. A null sender ends the write quietly.
    ASSERTMSG(contextType == CONTEXT_TYPE_SERVER, "type == CONTEXT_TYPE_SERVER");
    if (contextType != CONTEXT_TYPE_SERVER || !sender)
        return;
    // The record lives on the stack, so its bytes are valid only during the Send call. A message
    // that fails to encode is dropped without a report.
    CAgMsgRecord record;
    if (AgMsgEncode(msg, &record))
        sender->Send(record.Bytes(), record.Data());
}

// A raised command starts from the caller's behaviour or a fresh one. These
// kinds have no record of the client's, so they are never sent.
void KfCommandRaise(CCommand* command, CWorld* world, CAgentBase* agent, const AgentBehavior* behavior) {
    // Called from constructor bodies, after the flags were initialised, so the bit is added to the
    // kind's and the caller's flags and cannot be lost to them.
    command->m_flags |= COMMAND_FLAG_NO_SEND;
    command->m_world = world;
    command->m_agent = agent;
    // A given behaviour is copied whole, id included, so the command carries the same id as the
    // caller's block.
    if (behavior)
        command->m_behavior = *behavior;
    else
        AgentBehaviorInit(&command->m_behavior);
}

// The header's byte is only added to the base flags: a message can set header bits but cannot
// clear a flag that its kind needs.
uint32_t KfCommandFlags(uint32_t baseFlags, const AgMsgHeader& head) {
    return baseFlags | head.flags;
}

// The keyframed agent the command runs against, or null (reported).
CAgentKeyframed* KfCommandKeyframed(CCommand* command) {
    // The category test is what makes the static_cast below valid. A null agent fails it too and
    // is reported with the same text, so callers need only test the result for null.
    CAgentBase* agent = command->m_agent;
    const bool keyframed = agent && agent->GetCategoryValue() == AGENT_CATEGORY_KEYFRAMED;
    if (!keyframed)
        AgentCommandReportDropped(*command, "the agent is not keyframed");
    return keyframed ? static_cast<CAgentKeyframed*>(agent) : nullptr;
}

// The header is a separate argument because creates keep theirs inside the nested agent record.
// The new command is handed to the world as a raw pointer and is not touched here afterwards;
// without a world nothing is allocated and the message is dropped.
template <class TCommand, class TMsg>
void KfCommandQueue(CWorld* world, const AgMsgHeader& head, const TMsg& msg) {
    if (world)
        world->QueueCommandAtTick(head.agentId, head.tick, new TCommand(msg));
}

}  // namespace

//============================================================================
// Field conversions
//============================================================================

Point3f AgentPointFromMsg(const Vec4& position) {
    // The tag travels as the raw bits of w, not as a number: tag 1 is the tiny float with bit
    // pattern 0x00000001, not 1.0. A w that has been through arithmetic or a numeric cast would
    // give another tag.
    return {position.x, position.y, position.z, std::bit_cast<uint32_t>(position.w)};
}

// Exact inverse of AgentPointFromMsg. The w it makes may be any bit pattern, NaN included, so it
// must only be carried and never computed with or compared.
Vec4 AgentPointToMsg(const Point3f& point) {
    return {point.x, point.y, point.z, std::bit_cast<float>(point.tag)};
}

AgentBehavior AgentBehaviorFromMsg(const AgMsgBehavior& behavior) {
    // The constructor takes just the payload, so the id has to be set separately.
    AgentBehavior out(behavior.bytes, behavior.data);
    out.id = behavior.id;
    return out;
}

AgMsgBehavior AgentBehaviorToMsg(const AgentBehavior& behavior) {
    AgMsgBehavior out;
    out.id = behavior.id;
    // Clamped before it is narrowed: a bare cast to eight bits would turn a size of 260 into 4 and
    // pass off a cut block as a whole one. With no payload the copy is skipped and Data() is not
    // read.
    out.bytes = static_cast<uint8_t>(std::min<uint32_t>(behavior.bytes, AGENT_BEHAVIOR_MAX_BYTES));
    if (out.bytes)
        memcpy(out.data, behavior.Data(), out.bytes);
    return out;
}

Vec3 AgentAnglesFromMsg(const uint16_t (&angles)[3]) {
    return {AgMsgUnpackAngle(angles[0]), AgMsgUnpackAngle(angles[1]), AgMsgUnpackAngle(angles[2])};
}

// Each axis is judged alone, so one that is infinite or NaN becomes the no-angle code while the
// other two are still packed.
void AgentAnglesToMsg(const Vec3& angles, uint16_t (&out)[3]) {
    const float values[3] = {angles.x, angles.y, angles.z};
    for (int i = 0; i < 3; ++i)
        out[i] = std::isfinite(values[i]) ? AgMsgPackAngle(values[i]) : AG_MSG_ANGLE_NONE;
}

//============================================================================
// Creation
//============================================================================

CCommandCreateAgent::CCommandCreateAgent(uint8_t kind, const AgMsgCreateAgent& agent)
    : CCommand(kind, KfCommandFlags(KF_COMMAND_FLAGS_CREATE, agent.head)),
      m_agentId(agent.head.agentId),
      m_creationValue(agent.creationValue),
      m_agentType(agent.type),
      m_agentFlags(agent.flags) {
    m_behavior = AgentBehaviorFromMsg(agent.behavior);
}

// Fills the part that both create messages share. The id comes from m_agentId and not from the
// bound agent, because Execute has cleared that pointer.
AgMsgCreateAgent CCommandCreateAgent::WriteAgent() const {
    AgMsgCreateAgent agent;
    agent.head = KfCommandHead(*this, m_agentId);
    agent.behavior = AgentBehaviorToMsg(m_behavior);
    agent.type = static_cast<uint8_t>(m_agentType);
    agent.creationValue = m_creationValue;
    agent.flags = m_agentFlags;
    return agent;
}

// The world binds a create to the agent that holds the id; that agent is
// destroyed by the create, which therefore runs on its own.
void CCommandCreateAgent::Execute() {
    // Both ties to the old agent are cut before the base class runs the command. Apply destroys
    // whichever agent holds the id, and a command still linked to it or pointing at it would be
    // left with a dead agent.
    m_pendingLink.Unlink();
    m_agent = nullptr;
    CCommand::Execute();
}

CCommandCreateDynamic::CCommandCreateDynamic(const AgMsgCreateDynamic& msg)
    : CCommandCreateAgent(COMMAND_KIND_CREATE_DYNAMIC, msg.agent),
      m_radius(msg.radius),
      m_position(AgentPointFromMsg(msg.position)) {}

void CCommandCreateDynamic::Apply() {
    if (!m_world)
        return;
    // The old holder goes first, so that the id is free when the new agent's constructor runs.
    m_world->DestroyAgentId(m_agentId);
    // The pointer is not kept here, so the constructor, given the world and this command, has to
    // see to the agent's registration itself.
    new CAgentDynamic(m_world, *this);
}

void CCommandCreateDynamic::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgCreateDynamic msg;
    msg.agent = WriteAgent();
    msg.radius = m_radius;
    msg.position = AgentPointToMsg(m_position);
    KfCommandSend(contextType, sender, msg);
}

// Optional fields that are absent get neutral values: 0 for the references, 1.0 for the scale and
// the no-angle marker for all three axes. Write reads the first two groups back as absent, so a
// reference sent as 0 and one not sent at all are the same from here on.
CCommandCreateKeyframed::CCommandCreateKeyframed(const AgMsgCreateKeyframed& msg)
    : CCommandCreateAgent(COMMAND_KIND_CREATE_KEYFRAMED, msg.agent),
      m_keyframedFlags(msg.keyframedFlags),
      m_firstRef(msg.hasFirstRef ? msg.firstRef : 0),
      m_position(AgentPointFromMsg(msg.position)),
      m_rotation{s_kfNoAngle, s_kfNoAngle, s_kfNoAngle},
      m_secondRef(msg.hasSecondRef ? msg.secondRef : 0),
      m_thirdRef(msg.hasThirdRef ? msg.thirdRef : 0),
      m_scale(msg.hasScale ? msg.scale : 1.0f) {
    if (msg.hasRotation)
        m_rotation = AgentAnglesFromMsg(msg.rotation);
    if (msg.hasPair) {
        m_pair[0] = msg.pair[0];
        m_pair[1] = msg.pair[1];
    }
    // The name names a model and its collision file: only a name inside
    // the game data is kept.
    const char16_t* end = std::find(std::begin(msg.name), std::end(msg.name), u'\0');
    // The order matters: an empty name fails first, then one that fills the array without a
    // terminator, and only a terminated string reaches the archive check. For a rejected name the
    // command is still built, with m_name left unassigned.
    if (end != msg.name && end != std::end(msg.name) && AgMsgNameIsArchiveName(msg.name))
        m_name.assign(msg.name, end);
}

void CCommandCreateKeyframed::Apply() {
    if (!m_world)
        return;
    m_world->DestroyAgentId(m_agentId);
    new CAgentKeyframed(m_world, *this);
}

void CCommandCreateKeyframed::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgCreateKeyframed msg;
    msg.agent = WriteAgent();
    msg.keyframedFlags = m_keyframedFlags;
    msg.hasFirstRef = m_firstRef != 0;
    msg.firstRef = m_firstRef;
    msg.position = AgentPointToMsg(m_position);
    // x alone decides for the whole rotation, since the constructor sets the marker on all three
    // axes together.
    msg.hasRotation = std::isfinite(m_rotation.x);
    if (msg.hasRotation)
        AgentAnglesToMsg(m_rotation, msg.rotation);
    msg.hasSecondRef = m_secondRef != 0;
    msg.secondRef = m_secondRef;
    msg.hasThirdRef = m_thirdRef != 0;
    msg.thirdRef = m_thirdRef;
    // The pair and the scale are always written, so a create that came without a scale is written
    // with an explicit 1.0.
    msg.hasPair = true;
    msg.pair[0] = m_pair[0];
    msg.pair[1] = m_pair[1];
    // Neither checks the length nor adds a terminator. It fits because the constructor keeps only
    // names whose terminator lies inside the message's array, which leaves at least one element
    // over.
    std::copy(m_name.begin(), m_name.end(), msg.name);
    msg.hasScale = true;
    msg.scale = m_scale;
    KfCommandSend(contextType, sender, msg);
}

//============================================================================
// Rails
//============================================================================

CCommandMoveOnRail::CCommandMoveOnRail(const AgMsgMoveOnRail& msg)
    : CCommand(COMMAND_KIND_MOVE_ON_RAIL, KfCommandFlags(KF_COMMAND_FLAGS_SEGMENTED_MOVE, msg.head)),
      m_start(AgentPointFromMsg(msg.start.position)),
      m_startVector(msg.start.vector),
      m_end(AgentPointFromMsg(msg.end.position)),
      m_endVector(msg.end.vector),
      m_ticksToEnd(msg.ticksToEnd) {
    m_behavior = AgentBehaviorFromMsg(msg.behavior);
}

// Follows a path object instead of a start and end from a message. The command takes its own
// reference, so the caller may release the path after this; a null path is accepted.
CCommandMoveOnRail::CCommandMoveOnRail(CWorld* world, CAgentBase* agent, IAgentPath* path, uint32_t flags,
                                       const AgentBehavior* behavior)
    : CCommand(COMMAND_KIND_MOVE_ON_RAIL, KF_COMMAND_FLAGS_SEGMENTED_MOVE | flags), m_path(path) {
    KfCommandRaise(this, world, agent, behavior);
    if (m_path)
        m_path->AddRef();
}

// Gives back the reference taken by the raising constructor.
CCommandMoveOnRail::~CCommandMoveOnRail() {
    if (m_path)
        m_path->Release();
}

// The agent does the moving. The call goes through the base class with no category test, unlike
// the rail segment, and a command without an agent does nothing.
void CCommandMoveOnRail::Apply() {
    if (m_agent)
        m_agent->BeginMoveOnRail(this);
}

void CCommandMoveOnRail::Finish() {
    if (m_agent)
        m_agent->CompleteMoveOnRail(this);
}

void CCommandMoveOnRail::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgMoveOnRail msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.behavior = AgentBehaviorToMsg(m_behavior);
    msg.start = {AgentPointToMsg(m_start), m_startVector};
    msg.end = {AgentPointToMsg(m_end), m_endVector};
    msg.ticksToEnd = m_ticksToEnd;
    msg.finalSegment = static_cast<uint8_t>(m_finalSegment);
    KfCommandSend(contextType, sender, msg);
}

// This record has no behaviour block, so m_behavior is not filled here and Write leaves it out as
// well.
CCommandMoveRailSegment::CCommandMoveRailSegment(const AgMsgMoveRailSegment& msg)
    : CCommand(COMMAND_KIND_MOVE_RAIL_SEGMENT, KfCommandFlags(KF_COMMAND_FLAGS_RAIL_SEGMENT, msg.head)),
      m_end(AgentPointFromMsg(msg.end.position)),
      m_endVector(msg.end.vector),
      m_finalSegment(msg.finalSegment),
      m_ticksToEnd(msg.ticksToEnd) {}

void CCommandMoveRailSegment::Apply() {
    if (CAgentKeyframed* agent = KfCommandKeyframed(this))
        agent->ApplyRailSegment(this);
}

void CCommandMoveRailSegment::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgMoveRailSegment msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.end = {AgentPointToMsg(m_end), m_endVector};
    msg.finalSegment = static_cast<uint8_t>(m_finalSegment);
    msg.ticksToEnd = m_ticksToEnd;
    KfCommandSend(contextType, sender, msg);
}

//============================================================================
// Timed moves, rotation and sequence
//============================================================================

CCommandMoveToPointRotTimed::CCommandMoveToPointRotTimed(const AgMsgMoveToPointRotTimed& msg)
    : CCommand(COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED, KfCommandFlags(KF_COMMAND_FLAGS_SEGMENTED_MOVE, msg.head)),
      m_start(AgentPointFromMsg(msg.state.position)),
      m_startVector(msg.state.vector),
      m_target(AgentPointFromMsg(msg.target.position)),
      m_targetVector(msg.target.vector),
      m_ticksToTarget(msg.ticksToTarget) {
    m_behavior = AgentBehaviorFromMsg(msg.behavior);
}

// The duration is cut down to whole ticks, but never below one: 100 ms gives 100 / 40 = 2 ticks,
// while 30 ms and 0 ms both give 1, so the target always lies ahead of the current tick.
CCommandMoveToPointRotTimed::CCommandMoveToPointRotTimed(CWorld* world, CAgentBase* agent, const Point3f& target,
                                                         const Vec3& vector, uint32_t durationMs, uint32_t flags,
                                                         const AgentBehavior* behavior)
    : CCommand(COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED, KF_COMMAND_FLAGS_SEGMENTED_MOVE | flags),
      m_target(target),
      m_targetVector(vector),
      m_ticksToTarget(std::max<uint32_t>(durationMs / KF_COMMAND_TICK_MS, 1)) {
    KfCommandRaise(this, world, agent, behavior);
    // Fixes the arrival as a world tick: raised at tick 500 with 100 ms, the move is due at 502.
    // Without a world the count starts from 0. Write sends the relative count, not this value.
    m_targetTickAbsolute = (world ? world->GetTick() : 0) + m_ticksToTarget;
}

void CCommandMoveToPointRotTimed::Apply() {
    if (m_agent)
        m_agent->BeginMoveToPointRotTimed(this);
}

// Counterpart of Apply: the agent is told to complete the move it began with this same command, so
// it can match the two by pointer.
void CCommandMoveToPointRotTimed::Finish() {
    if (m_agent)
        m_agent->CompleteMoveToPointRotTimed(this);
}

void CCommandMoveToPointRotTimed::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgMoveToPointRotTimed msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.behavior = AgentBehaviorToMsg(m_behavior);
    msg.state = {AgentPointToMsg(m_start), m_startVector};
    msg.target = {AgentPointToMsg(m_target), m_targetVector};
    msg.ticksToTarget = m_ticksToTarget;
    KfCommandSend(contextType, sender, msg);
}

CCommandSetRotation::CCommandSetRotation(const AgMsgSetRotation& msg)
    : CCommand(COMMAND_KIND_SET_ROTATION, KfCommandFlags(COMMAND_FLAG_COMPLETES, msg.head)),
      m_angles(AgentAnglesFromMsg(msg.angles)) {
    m_behavior = AgentBehaviorFromMsg(msg.behavior);
}

// The angles are kept as full floats here and are packed to 16 bits only in Write.
CCommandSetRotation::CCommandSetRotation(CWorld* world, CAgentBase* agent, const Vec3& angles, uint32_t flags,
                                         const AgentBehavior* behavior)
    : CCommand(COMMAND_KIND_SET_ROTATION, COMMAND_FLAG_COMPLETES | flags), m_angles(angles) {
    KfCommandRaise(this, world, agent, behavior);
}

void CCommandSetRotation::Apply() {
    if (CAgentKeyframed* agent = KfCommandKeyframed(this))
        agent->ApplySetRotation(this);
}

void CCommandSetRotation::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSetRotation msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.behavior = AgentBehaviorToMsg(m_behavior);
    AgentAnglesToMsg(m_angles, msg.angles);
    KfCommandSend(contextType, sender, msg);
}

// The low half of the 64-bit value comes first: 0x0000000200000001 becomes {1, 2}. Write joins the
// halves in the same order, so the value survives the round trip.
CCommandSetSequence::CCommandSetSequence(const AgMsgSetSequence& msg)
    : CCommand(COMMAND_KIND_SET_SEQUENCE, KfCommandFlags(COMMAND_FLAG_COMPLETES, msg.head)),
      m_sequence{static_cast<uint32_t>(msg.sequence), static_cast<uint32_t>(msg.sequence >> 32)} {
    m_behavior = AgentBehaviorFromMsg(msg.behavior);
}

CCommandSetSequence::CCommandSetSequence(CWorld* world, CAgentBase* agent, uint32_t first, uint32_t second,
                                         uint32_t flags, const AgentBehavior* behavior)
    : CCommand(COMMAND_KIND_SET_SEQUENCE, COMMAND_FLAG_COMPLETES | flags), m_sequence{first, second} {
    KfCommandRaise(this, world, agent, behavior);
}

void CCommandSetSequence::Apply() {
    if (CAgentKeyframed* agent = KfCommandKeyframed(this))
        agent->ApplySetSequence(this);
}

void CCommandSetSequence::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgSetSequence msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.behavior = AgentBehaviorToMsg(m_behavior);
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    msg.sequence = uint64_t(m_sequence[0]) | (uint64_t(m_sequence[1]) << 32);
    KfCommandSend(contextType, sender, msg);
}

//============================================================================
// Dynamic world enter
//============================================================================

CCommandWorldEnterDynamic::CCommandWorldEnterDynamic(const AgMsgWorldEnterDynamic& msg)
    : CCommand(COMMAND_KIND_WORLD_ENTER_DYNAMIC, KfCommandFlags(COMMAND_FLAG_COMPLETES, msg.head)),
      m_position(AgentPointFromMsg(msg.position)),
      m_fromServer(1),
      m_start(msg.start),
      m_followId(msg.followId),
      m_vector(msg.vector),
      m_launch(msg.launch),
      m_last(msg.last) {}

// The follow id is masked to the 16 bits its message field holds, so 0x12345 is kept as 0x2345 and
// the cast in Write loses nothing more. The launch mode exists only in this form: no message field
// carries it.
CCommandWorldEnterDynamic::CCommandWorldEnterDynamic(CWorld* world, CAgentBase* agent, const Point3f& position,
                                                     const Vec4& start, uint32_t followId, float launch,
                                                     uint32_t launchMode)
    : CCommand(COMMAND_KIND_WORLD_ENTER_DYNAMIC, COMMAND_FLAG_COMPLETES),
      m_position(position),
      m_start(start),
      m_followId(followId & 0xFFFF),
      m_launch(launch),
      m_launchMode(launchMode) {
    // No behaviour is passed, so the command always starts with a fresh one.
    KfCommandRaise(this, world, agent, nullptr);
}

// Entry goes through the base class without a category test, so what entering means is left to the
// agent's own WorldEnter.
void CCommandWorldEnterDynamic::Apply() {
    if (m_agent)
        m_agent->WorldEnter(this);
}

void CCommandWorldEnterDynamic::Write(uint32_t contextType, IMsgSender* sender) {
    AgMsgWorldEnterDynamic msg;
    msg.head = KfCommandHead(*this, KfCommandAgentId(*this));
    msg.position = AgentPointToMsg(m_position);
    msg.start = m_start;
    msg.followId = static_cast<uint16_t>(m_followId);
    msg.vector = m_vector;
    msg.launch = m_launch;
    msg.last = m_last;
    KfCommandSend(contextType, sender, msg);
}

//============================================================================
// Queueing received messages
//============================================================================

void AgentQueueMsg(CWorld* world, const AgMsgCreateDynamic& msg) {
    // The overload picks the command type, and the template builds it from the whole message.
    // Creates take their agent id and tick from the nested agent record.
    KfCommandQueue<CCommandCreateDynamic>(world, msg.agent.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgCreateKeyframed& msg) {
    KfCommandQueue<CCommandCreateKeyframed>(world, msg.agent.head, msg);
}

// From here on the header sits directly in the message.
void AgentQueueMsg(CWorld* world, const AgMsgMoveOnRail& msg) {
    KfCommandQueue<CCommandMoveOnRail>(world, msg.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgMoveRailSegment& msg) {
    KfCommandQueue<CCommandMoveRailSegment>(world, msg.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgMoveToPointRotTimed& msg) {
    KfCommandQueue<CCommandMoveToPointRotTimed>(world, msg.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgSetRotation& msg) {
    KfCommandQueue<CCommandSetRotation>(world, msg.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgSetSequence& msg) {
    KfCommandQueue<CCommandSetSequence>(world, msg.head, msg);
}

void AgentQueueMsg(CWorld* world, const AgMsgWorldEnterDynamic& msg) {
    KfCommandQueue<CCommandWorldEnterDynamic>(world, msg.head, msg);
}

}  // namespace Agent
