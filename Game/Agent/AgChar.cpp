/*
 * Drives a character agent: requests become commands, commands act on a collider, and the agent's
 * client hears what came of them. Calls such as MoveToPoint merely build a command and raise it;
 * BeginCommand later runs it through its Apply, and CompleteCommand ends it through Finish and
 * deletes it. Two layers hold at most one active command each, and layer 0 is the one that moves
 * the character. Advance drops superseded commands, reports the position, checks timeouts and
 * turns the character, while AdvanceEnd reads the movement state and falls back from the collider.
 * The collider m_char can be null, for a remote character without a fitting scene or after a
 * release, so most methods test it first.
 */
#include "Game/Agent/AgChar.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoSimpleClient.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Agent {

namespace {

// The colliders' maximum slopes (degrees): the full character and the
// simple client of remote characters.
constexpr float AG_CHAR_SLOPE_FULL = 50.0f;
constexpr float AG_CHAR_SLOPE_SIMPLE = 55.0f;
constexpr float AG_CHAR_UNIT_TOLERANCE = 0.01f;
// Compared with a squared length: 1e-12 stands for a length of 1e-6.
constexpr float AG_CHAR_TURN_EPSILON_SQUARED = 1e-12f;
// Falls: a vertical speed from which the character counts as falling
// (game units per second, z down), and the gap that joins two spans.
constexpr float AG_CHAR_FALL_SPEED = 280.0f;
constexpr uint32_t AG_CHAR_FALL_MERGE_MS = 250;
constexpr float AG_CHAR_UNTIMED_AMOUNT = 1000.0f;
constexpr float AG_CHAR_MS_PER_SECOND = 1000.0f;

// Three unrelated sets share this unscoped enum and their values overlap: 1 is a path move, the
// air mode and the turn speed parameter. The compiler does not notice a value taken from the wrong
// set.
enum : uint32_t {
    // The move modes handed to the collider.
    AG_CHAR_MODE_PATH = 1,
    AG_CHAR_MODE_TIMED = 2,
    AG_CHAR_MODE_UNTIMED = 4,
    AG_CHAR_MODE_POINT_EXTRA = 9,
    AG_CHAR_MODE_POINT = 17,
    // Collider movement modes.
    AG_CHAR_COLLIDER_GROUND = 0,
    AG_CHAR_COLLIDER_AIR = 1,
    AG_CHAR_COLLIDER_JUMPING = 2,
    AG_CHAR_COLLIDER_DEEP = 3,
    AG_CHAR_COLLIDER_SURFACE = 4,
    // The parameters a Param command sets.
    AG_CHAR_PARAM_SPEED = 0,
    AG_CHAR_PARAM_TURN_SPEED = 1,
    AG_CHAR_PARAM_HEIGHT = 2,
    // Positions relative to a moving space report every step.
    AG_CHAR_TAG_MOVING_SPACE = 0xC0000000u,
};

// Indexed by the movement state that UpdateMovementState picks: 0 to 2 on the ground give 0, 3 and
// 4 in the air give 1, and 5 to 8 in deep water or at the surface give 2. An entry left out at the
// end would silently read as 0, the ground value.
const uint8_t s_agCharMedium[AGENT_CHAR_STATE_COUNT] = {0, 0, 0, 1, 1, 2, 2, 2, 2};

// Yields 0 or 1 and nothing else, so the result can index m_commandActive without a range test.
uint32_t AgCharLayer(const CCommand* command) {
    return (command->m_flags & COMMAND_FLAG_LAYER) ? 1 : 0;
}

uint16_t AgCharControlFlag(uint32_t layer) {
    return layer ? AGENT_CHAR_FLAG_CONTROL_LAYER1 : AGENT_CHAR_FLAG_CONTROL_LAYER0;
}

// An exact test: -0.0 counts as zero, but 1e-30 does not and is then treated as a direction that
// fails the unit length test.
bool AgCharIsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Origin is told by one missing flag, so a command counts as the server's unless it was marked as
// raised by a client. Sync relies on this to decide whose position moves the collider.
bool AgCharFromServer(const CCommand* command) {
    return !(command->m_flags & COMMAND_FLAG_CLIENT_RAISED);
}

// Exactly equal (a NaN never is).
bool AgCharSamePoint(const Point3f& a, const Point3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.tag == b.tag;
}

IColliderCharacter* AgCharMakeCollider(CWorld* world, const AgentCharSetup& setup, float height,
                                       IColliderNotify* listener) {
    const uint32_t colliderFlags = setup.charFlags & AGENT_CHAR_FLAG_LAYER2;
    const float radius = setup.base.radius;
    if (!(setup.charFlags & AGENT_CHAR_FLAG_REMOTE))
        return MapCollide::CollideCreateCharacter(colliderFlags, setup.position, height, radius, AG_CHAR_SLOPE_FULL,
                                                  listener);
    // A missing world and a scene of another type both end in a null pointer here, because
    // dynamic_cast passes null through. The character then gets no collider.
    auto* scene = dynamic_cast<MapCollide::CCollideScene*>(world ? world->GetScene() : nullptr);
    if (!scene)
        return nullptr;
    return MapCollide::CollideCreateCharacterSimpleClient(scene, colliderFlags, setup.position, height, radius,
                                                          AG_CHAR_SLOPE_SIMPLE, listener);
}

}  // namespace

// Gives null for a null agent, for another category, and for an agent of the right category whose
// object is not a CAgentChar.
CAgentChar* AgentCharOf(CAgentBase* agent) {
    if (!agent || agent->GetCategoryValue() != AGENT_CATEGORY_CHAR)
        return nullptr;
    return dynamic_cast<CAgentChar*>(agent);
}

//============================================================================
// Construction
//============================================================================

CAgentChar::CAgentChar(CWorld* world, const AgentCharSetup& setup, const AgentBehavior& behavior)
    : TAgent(world, setup.base),
      m_charFlags(setup.charFlags),
      m_defaultSpeed(setup.values[0]),
      m_turnSpeed(setup.values[1]),
      m_height(setup.values[2]),
      m_speed(setup.values[0]) {
    CTelemetryZone zone("Agent::Char::Ctor");
    ASSERTMSG(setup.base.radius > 0.0f, "radiusCollision > 0");
    Register(this);
    // Passes the agent itself as listener, which is how a release by the scene reaches
    // OnColliderReleased. The result may be null for a remote character; the agent is built all
    // the same.
    m_char = AgCharMakeCollider(world, setup, m_height, this);
    SetCollider(m_char);
    ASSERTMSG(AgCharIsZero(setup.facing) || MathIsUnitVector(setup.facing, AG_CHAR_UNIT_TOLERANCE),
              "MathIsUnitVector(localFacing, 0.01f)");
    // Has to follow the creation of the collider, since Face does nothing without one. A zero
    // vector is allowed and leaves the collider's own facing as it is.
    Face(setup.facing);
    BindClient(behavior);
}

// Commands that are still active are deleted without Finish and without a notice to the client,
// unlike in AbortCommands. Each slot, and m_char too, is emptied before its object goes, so that a
// call back into the agent meanwhile finds null and not a dying object.
CAgentChar::~CAgentChar() {
    for (CCommand*& active : m_commandActive) {
        CCommand* command = active;
        active = nullptr;
        delete command;
    }
    if (IColliderCharacter* collider = m_char) {
        m_char = nullptr;
        collider->Destroy();
    }
}

// ColliderEnterScene, ColliderLeaveScene and ColliderRelease use m_char without a test, so they
// may be called just while a collider exists.
void CAgentChar::ColliderEnterScene() {
    m_char->EnterScene();
}

void CAgentChar::ColliderLeaveScene() {
    m_char->LeaveScene();
}

void CAgentChar::ColliderRelease() {
    IColliderCharacter* collider = m_char;
    m_char = nullptr;
    collider->Destroy();
}

// The scene may release the collider inside its step, also one whose agent
// was destroying already (its release waited for the scene): the agent
// finishes its destruction at the step's end.
void CAgentChar::OnColliderReleased() {
    // The scene releases the collider itself, so Destroy is not called here. Both pointers to it
    // are dropped, the one in this class and the one given to the base by SetCollider.
    m_char = nullptr;
    SetCollider(nullptr);
    CWorld* world = GetWorld();
    // Outside a step nothing is walking the agents, so the destruction can finish at once; within
    // a step it is left to DeferDestroy.
    if (!world || !world->IsAdvancing()) {
        FinishDestroy();
        return;
    }
    if (IAgentCharNotify* client = CharClient())
        client->OnAgentAboutToCrash();
    ClearFlags(AGENT_FLAG_DESTROYING);
    world->DeferDestroy(this);
}

// The client may implement just the general interface. The cast then gives null and the notices
// particular to characters are skipped, while those sent through GetClient still arrive.
IAgentCharNotify* CAgentChar::CharClient() const {
    return dynamic_cast<IAgentCharNotify*>(GetClient());
}

//============================================================================
// Geometry
//============================================================================

Vec3 CAgentChar::GetVelocity() {
    return m_char ? m_char->GetVelocity() : Vec3{0.0f, 0.0f, 0.0f};
}

// Without a collider the result is the zero vector and not a direction. MoveRotate hands it on as
// it is, which does no harm because Face ignores a zero vector.
Vec3 CAgentChar::GetFacing() {
    return m_char ? m_char->GetFacingWorld() : Vec3{0.0f, 0.0f, 0.0f};
}

uint32_t CAgentChar::GetMedium() {
    return s_agCharMedium[m_state];
}

Point3f CAgentChar::GetPosition4() {
    return m_char ? m_char->GetGamePosition() : Point3f{0.0f, 0.0f, 0.0f, 0};
}

Point3f CAgentChar::GetRenderPosition4() {
    return m_char ? m_char->GetPositionInterpolated() : Point3f{0.0f, 0.0f, 0.0f, 0};
}

Vec3 CAgentChar::GetPosition() {
    return m_char ? m_char->GetWorldPosition() : Vec3{0.0f, 0.0f, 0.0f};
}

// Asks the collider and not m_state, so the answer does not wait for AdvanceEnd. Sliding is part
// of the ground mode: a sliding character is grounded here although UpdateFall counts it as
// falling.
bool CAgentChar::IsGrounded() {
    return m_char && m_char->GetMovementMode() == AG_CHAR_COLLIDER_GROUND;
}

// Looks at layer 0 alone. The behaviour belongs to the active command, so the pointer ends with it
// when CompleteCommand deletes the command.
const AgentBehavior* CAgentChar::GetActiveBehavior() const {
    return m_commandActive[0] ? &m_commandActive[0]->m_behavior : nullptr;
}

// Silently ignores a zero vector, one whose length is off by more than the tolerance, and a
// missing collider. Handlers therefore pass on the facing of a command without testing it.
void CAgentChar::Face(const Vec3& facing) {
    if (m_char && !AgCharIsZero(facing) && MathIsUnitVector(facing, AG_CHAR_UNIT_TOLERANCE))
        m_char->SetFacing(facing);
}

// Both results are written in either case, so the pointers must not be null. A miss, a missing
// collider or an inactive agent gives zeros and false; the tag of a hit is set to 0.
bool CAgentChar::RayCast(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) {
    CollideHit result;
    if (m_char && IsActive() && m_char->RayCast(from, to, &result)) {
        *hit = {result.position.x, result.position.y, result.position.z, 0};
        *normal = result.normal;
        return true;
    }
    *hit = {0.0f, 0.0f, 0.0f, 0};
    *normal = {0.0f, 0.0f, 0.0f};
    return false;
}

bool CAgentChar::CanJump() {
    return m_char && m_char->CanJump();
}

// As z points down, a later z minus the start is positive on the way down: from -500 to -200 makes
// 300. A character that ended up higher gets 0. After landing, the distance of the last fall stays
// readable until a new one begins.
float CAgentChar::GetFallDistance() {
    float distance = 0.0f;
    if (IsFalling())
        distance = GetPosition4().z - m_fallStartZ;
    else if (m_fallEndMs)
        distance = m_fallEndZ - m_fallStartZ;
    return distance > 0.0f ? distance : 0.0f;
}

// When two spans were joined, UpdateFall has moved the start forward by the gap, so time on the
// ground between them is not counted. An end time of 0 means that no fall has ended yet.
uint32_t CAgentChar::GetFallDuration() {
    if (IsFalling())
        return GetWorld()->GetTime() - m_fallStartMs;
    return m_fallEndMs ? m_fallEndMs - m_fallStartMs : 0;
}

// Both bits are needed: the agent as a whole is controlled, and the client has control of this
// layer.
bool CAgentChar::HasClientControl(uint32_t layer) const {
    const uint16_t mask = AGENT_CHAR_FLAG_CONTROLLED | AgCharControlFlag(layer);
    return (m_charFlags & mask) == mask;
}

void CAgentChar::SetControlled(bool controlled) {
    if (controlled)
        m_charFlags |= AGENT_CHAR_FLAG_CONTROLLED;
    else
        m_charFlags &= static_cast<uint16_t>(~AGENT_CHAR_FLAG_CONTROLLED);
}

void CAgentChar::SetClientControl(uint32_t layer, bool enabled) {
    const uint16_t flag = AgCharControlFlag(layer);
    const uint16_t flags = enabled ? (m_charFlags | flag) : (m_charFlags & static_cast<uint16_t>(~flag));
    // The client hears about real changes alone; giving control twice makes one notice.
    if (flags == m_charFlags)
        return;
    // Stored before the notice, so that a client asking HasClientControl from within it reads the
    // new state.
    m_charFlags = flags;
    if (IAgentNotify* client = GetClient())
        client->OnClientControlChanged(layer, enabled);
}

// The value reaches the collider as its gravity and changes no size. Zero, negative and NaN values
// fail the comparison and are ignored.
void CAgentChar::SetScale(float scale) {
    if (m_char && IsActive() && scale > 0.0f)
        m_char->SetGravity(scale);
}

//============================================================================
// Raising commands
//============================================================================

bool CAgentChar::ValidateClientControl() const {
    // Covers the agent as a whole; whether a single layer is under control is tested in
    // AcceptClientCommand.
    CWorld* world = GetWorld();
    return world && world->IsClient() && IsControlled();
}

void CAgentChar::Raise(CCommand* command) {
    // The target is set first, because the command needs its world and agent by the time it is
    // raised.
    command->SetTarget(GetWorld(), this);
    RaiseCommand(command);
}

void CAgentChar::Destroy() {
    Raise(new CCommandDestroy(0));
}

void CAgentChar::Abort(uint32_t commandFlags) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    const CCommand* active = m_commandActive[0];
    // The abort carries position and motion when it ends a movement on layer 0. On layer 1 nothing
    // moves the character, so there is no state to bring along.
    const bool withState = !(commandFlags & COMMAND_FLAG_LAYER) && active && (active->m_flags & COMMAND_FLAG_MOVEMENT);
    Raise(new CCommandAbort(withState, commandFlags));
}

// The zero direction is skipped by Face, so the character keeps its facing; ActionToward is the
// variant that turns it.
void CAgentChar::Action(uint32_t commandFlags, uint32_t durationMs, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandActionChar({0.0f, 0.0f, 0.0f}, durationMs, commandFlags, behavior));
}

void CAgentChar::ActionToward(const Vec3& direction, uint32_t durationMs, uint32_t commandFlags,
                              const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandActionChar(direction, durationMs, commandFlags, behavior));
}

void CAgentChar::Effect(uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandEffect(commandFlags, behavior));
}

void CAgentChar::Signal(uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandSignal(commandFlags, behavior));
}

void CAgentChar::SetFacing(const Vec3& facing, uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(MathIsUnitVector(facing, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(localFacing, 0.01f)");
    Raise(new CCommandSetFacing(facing, commandFlags, behavior));
}

// A speed of 0 passes the check but does not mean standing still: ApplyMoveDirection replaces it
// with the default speed.
void CAgentChar::MoveDirectionTimed(const Vec3& direction, const Vec3& localFacing, float speed, uint32_t durationMs,
                                    uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(direction, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(direction, 0.01f)");
    ASSERTMSG(MathIsUnitVector(localFacing, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(localFacing, 0.01f)");
    ASSERTMSG(speed >= 0.0f, "speedTemp >= 0");
    Raise(new CCommandMoveDirection(direction, localFacing, speed, durationMs, commandFlags, behavior));
}

// Duration 0 makes the move untimed and speed 0 selects the default. Unlike in the timed variant,
// a zero direction is accepted.
void CAgentChar::MoveDirection(const Vec3& direction, const Vec3& localFacing, uint32_t commandFlags,
                               const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(AgCharIsZero(direction) || MathIsUnitVector(direction, AG_CHAR_UNIT_TOLERANCE),
              "MathIsZeroVector(direction) || MathIsUnitVector(direction, 0.01f)");
    ASSERTMSG(MathIsUnitVector(localFacing, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(localFacing, 0.01f)");
    Raise(new CCommandMoveDirection(direction, localFacing, 0.0f, 0, commandFlags, behavior));
}

void CAgentChar::MoveRotate(float rateFactor, uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandMoveRotate(GetFacing(), rateFactor, commandFlags, behavior));
}

void CAgentChar::MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t commandFlags,
                                  const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(facing, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(localFacing, 0.01f)");
    Raise(new CCommandMoveRotateToFace(GetFacing(), facing, durationMs, commandFlags, behavior));
}

void CAgentChar::MoveTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t commandFlags,
                              const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(facing, AG_CHAR_UNIT_TOLERANCE), "MathIsUnitVector(localFacing, 0.01f)");
    Raise(new CCommandMoveTeleport(position, facing, rotate, commandFlags, behavior));
}

// value becomes a time limit in milliseconds, with 0 for none, and a nonzero extra picks the other
// point mode in BeginMoveToPoint.
void CAgentChar::MoveToPoint(const Point3f& target, float speed, uint32_t value, uint32_t extra,
                             uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(speed >= 0.0f, "speedTemp >= 0");
    Raise(new CCommandMoveToPoint(target, speed, value, extra, commandFlags | COMMAND_FLAG_MOVE_MODE, behavior));
}

void CAgentChar::Jump(uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandJump(COMMAND_KIND_JUMP, 0, commandFlags, behavior));
}

void CAgentChar::JumpCustom(uint32_t value, uint32_t commandFlags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Raise(new CCommandJump(COMMAND_KIND_JUMP_CUSTOM, value, commandFlags, behavior));
}

// SetParam1 changes the turn speed and SetParam0 the default speed; the digits match the index in
// the command. Both take effect in ApplyParam and not on return.
void CAgentChar::SetParam1(float value) {
    Raise(new CCommandParam(AG_CHAR_PARAM_TURN_SPEED, value, 0));
}

void CAgentChar::SetParam0(float value) {
    Raise(new CCommandParam(AG_CHAR_PARAM_SPEED, value, 0));
}

// The flag itself changes in ApplyUpdateFlags. The mask names this one bit, so the other flags are
// not touched by the command.
void CAgentChar::SetMode200(bool on) {
    if (on == GetMode200())
        return;
    Raise(new CCommandUpdateFlagsChar(on ? AGENT_CHAR_FLAG_MODE200 : 0, AGENT_CHAR_FLAG_MODE200, 0));
}

//============================================================================
// Command layers
//============================================================================

void CAgentChar::BeginCommand(CCommand* command) {
    const uint32_t layer = AgCharLayer(command);
    CCommand* active = m_commandActive[layer];
    // A command run at once on arrival runs again at its tick, maybe still
    // active: it does not complete itself.
    if (active && active != command && (command->m_flags & (COMMAND_FLAG_TAKES_OVER | COMMAND_FLAG_STAYS_ACTIVE))) {
        // Decides how the old command ends. It counts as interrupted if the new one comes from a
        // client or is marked as interrupting, or if the old one holds nothing. A server command
        // without that mark lets a holding command end as completed.
        const bool interrupts = (command->m_flags & (COMMAND_FLAG_CLIENT_RAISED | COMMAND_FLAG_INTERRUPTS)) ||
                                !(active->m_flags & COMMAND_FLAG_HOLD);
        if (interrupts) {
            active->m_flags |= COMMAND_FLAG_INTERRUPTED;
            command->m_flags |= COMMAND_FLAG_INTERRUPTS;
        }
        // Lets CompleteCommand see what pushes the old command out, so that control is not handed
        // back just before a forced hold takes it again. Outside this call the field is 0.
        m_interrupterFlags = command->m_flags;
        CompleteCommand(active);
        m_interrupterFlags = 0;
    }
    // The slot is filled before Apply, so that code run from there already finds this command as
    // the active one, for example through GetActiveBehavior.
    if (command->m_flags & COMMAND_FLAG_STAYS_ACTIVE) {
        command->m_flags |= COMMAND_FLAG_BECAME_ACTIVE;
        m_commandActive[layer] = command;
    }
    if (TestFlags(AGENT_FLAG_TRACED))
        TelemetryMessage("AgentCommand %u agent %u %s", command->m_commandId, GetAgentIdValue(),
                         CCommand::KindName(command->m_kind));
    {
        CTelemetryZone zone("AgentCharCommandBegin");
        command->Apply();
    }
    IAgentNotify* client = GetClient();
    // Apply may have ended or replaced the command. The slot is compared first, and the flags are
    // read just when it still holds this command. One that does not stay active has no slot and
    // gets no begin notice.
    if (client && m_commandActive[layer] == command && !(command->m_flags & COMMAND_FLAG_SILENT))
        client->OnCommandBegin(command->m_flags, command->m_behavior);
}

// Commands with the always accepted flag skip every other test. The rest need control of their
// layer and no server command holding that layer.
bool CAgentChar::AcceptClientCommand(CCommand* command) {
    ASSERTMSG(command->m_flags & COMMAND_FLAG_CLIENT_RAISED, "commandNew->IsClient()");
    if (command->m_flags & COMMAND_FLAG_ALWAYS_ACCEPTED)
        return true;
    const uint32_t layer = AgCharLayer(command);
    if (!HasClientControl(layer))
        return false;
    const auto heldByServer = [layer](const CCommand* other) {
        return other && AgCharLayer(other) == layer && AgCharFromServer(other) && (other->m_flags & COMMAND_FLAG_HOLD);
    };
    if (heldByServer(m_commandActive[layer]))
        return false;
    // A hold that still waits for its tick refuses the client as well, since AddPendingCommand
    // would overrule client commands on that layer anyway.
    for (CCommand* pending = FirstPendingCommand(); pending; pending = pending->m_pendingLink.Next()) {
        if (heldByServer(pending))
            return false;
    }
    return true;
}

// Marks waiting client commands that the new one makes pointless. They stay in the list with the
// superseded flag until Advance reports and deletes them. Server commands and the other layer are
// left alone.
void CAgentChar::AddPendingCommand(CCommand* command) {
    const uint32_t layer = AgCharLayer(command);
    const bool replaces = GetWorld() && GetWorld()->IsClient() && !AgCharFromServer(command) &&
                          (command->m_flags & COMMAND_FLAG_REPLACEABLE);
    const bool holds = AgCharFromServer(command) && (command->m_flags & COMMAND_FLAG_HOLD);
    for (CCommand* pending = FirstPendingCommand(); pending; pending = pending->m_pendingLink.Next()) {
        if (AgCharLayer(pending) != layer || AgCharFromServer(pending))
            continue;
        // Orders by due time, then by key. With a new command due at 100 with key 4, one due at
        // 100 with key 3 comes before and can be replaced, while one due at 120 stays.
        const bool before = pending->GetDueTime() < command->GetDueTime() ||
                            (pending->GetDueTime() == command->GetDueTime() && pending->GetKey() < command->GetKey());
        const bool replaced = replaces && (pending->m_flags & COMMAND_FLAG_REPLACEABLE) && before;
        // A server hold strikes out waiting client commands whatever their due time, except those
        // that are accepted in any case.
        const bool overruled = holds && !(pending->m_flags & COMMAND_FLAG_ALWAYS_ACCEPTED);
        if (replaced || overruled)
            pending->m_flags |= COMMAND_FLAG_SUPERSEDED;
    }
    // Added after the loop, so the new command is not compared with itself.
    CAgentBase::AddPendingCommand(command);
}

// Both bits must be on the same command; a hold that is not forced does not keep control from
// returning.
bool CAgentChar::HasPendingForcedHold(uint32_t layer) const {
    const uint32_t forcedHold = COMMAND_FLAG_FORCED | COMMAND_FLAG_HOLD;
    for (CCommand* pending = FirstPendingCommand(); pending; pending = pending->m_pendingLink.Next()) {
        if (AgCharLayer(pending) == layer && (pending->m_flags & forcedHold) == forcedHold)
            return true;
    }
    return false;
}

// Ends a command and deletes it, so the caller must not use the pointer afterwards.
void CAgentChar::CompleteCommand(CCommand* command) {
    const uint32_t layer = AgCharLayer(command);
    const bool wasActive = (command->m_flags & COMMAND_FLAG_STAYS_ACTIVE) != 0;
    if (wasActive) {
        ASSERTMSG(m_commandActive[layer] == command, "m_commandActive[layer] == command");
        // The slot is emptied before Finish and the notices, because these can raise further
        // commands, as EndMove does, and the layer has to be free by then.
        if (m_commandActive[layer] == command)
            m_commandActive[layer] = nullptr;
    }
    const uint32_t forcedRelease = COMMAND_FLAG_FORCED | COMMAND_FLAG_RELEASE;
    const uint32_t forcedHold = COMMAND_FLAG_FORCED | COMMAND_FLAG_HOLD;
    // Control goes back to the client after a forced release unless a forced hold follows on the
    // same layer, either as the command now pushing in or as one still pending. Without this the
    // client would be told of control it loses again at once.
    const bool heldAgain = m_interrupterFlags && (m_interrupterFlags & forcedHold) == forcedHold &&
                           AgCharLayer(command) == ((m_interrupterFlags & COMMAND_FLAG_LAYER) ? 1u : 0u);
    if ((command->m_flags & forcedRelease) == forcedRelease && !heldAgain && !HasPendingForcedHold(layer))
        SetClientControl(layer, true);
    {
        CTelemetryZone zone("AgentCharCommandComplete");
        command->Finish();
    }
    IAgentNotify* client = GetClient();
    if (client && wasActive && !(command->m_flags & COMMAND_FLAG_SILENT)) {
        if (command->m_flags & COMMAND_FLAG_INTERRUPTED)
            client->OnCommandInterrupted(command->m_flags, command->m_behavior);
        else
            client->OnCommandComplete(command->m_flags, command->m_behavior);
    }
    delete command;
}

void CAgentChar::AbortCommands() {
    // Works on a copy of the slot, since CompleteCommand empties the slot and deletes the command.
    // The client gets the usual end notice for each, and the base then deals with the pending
    // ones.
    for (CCommand* active : m_commandActive) {
        if (active) {
            active->m_timeoutMs = 0;
            CompleteCommand(active);
        }
    }
    CAgentBase::AbortCommands();
}

//============================================================================
// Steps
//============================================================================

void CAgentChar::Advance(uint32_t stepMs) {
    if (!TestFlags(AGENT_FLAG_ENTERED_WORLD) || TestFlags(AGENT_FLAG_DESTROYING))
        return;
    IAgentNotify* client = GetClient();
    for (CCommand* pending = FirstPendingCommand(); pending;) {
        // Fetched before the delete below, which takes the current link with it.
        CCommand* next = pending->m_pendingLink.Next();
        if (pending->m_flags & COMMAND_FLAG_SUPERSEDED) {
            // Superseded commands that would have taken over the layer go without a notice, as do
            // silent ones.
            if (client && !(pending->m_flags & (COMMAND_FLAG_SILENT | COMMAND_FLAG_TAKES_OVER)))
                client->OnCommandCancelled(pending->m_flags, pending->m_behavior);
            delete pending;
        }
        pending = next;
    }
    if (GetWorld()->IsClient() && IsControlled())
        SendPositionReport();
    // CheckTimeout may end and delete the command, so the pointer is not used after it. The second
    // slot is read when its turn comes and shows what the first one changed.
    for (CCommand* active : m_commandActive) {
        if (active)
            active->CheckTimeout();
    }
    if (m_turnRate == 0.0f || !m_char)
        return;
    const float yaw = GetYaw();
    // Infinity means that the facing has no direction in the plane, so there is no angle to turn
    // from.
    if (yaw == std::numeric_limits<float>::infinity())
        return;
    // The rate is in radians per second: pi over a step of 50 ms adds about 0.157. The new facing
    // is built flat, with z 0.
    const float turned = yaw + m_turnRate * float(stepMs) / AG_CHAR_MS_PER_SECOND;
    const Vec3 facing = {std::cos(turned), std::sin(turned), 0.0f};
    // Sine and cosine give length 1 for a finite angle. With a NaN the comparison is false, and
    // the facing is left alone.
    if (MathLengthSq(facing) > AG_CHAR_TURN_EPSILON_SQUARED)
        m_char->SetFacing(facing);
}

void CAgentChar::SendPositionReport() {
    if (!m_char)
        return;
    const Point3f position = GetPosition4();
    // The test also records the position as reported, so it must be followed by the report itself.
    if (!ShouldReportPosition(position, m_state))
        return;
    CWorld* world = GetWorld();
    // Lives on the stack and is written straight to the sender instead of being raised, so it
    // never enters the pending list. The target has to be set before Write.
    CCommandReportPosition report(world->GetTick(), position, m_state, m_char->GetSupportFlags());
    report.SetTarget(world, this);
    report.Write(CONTEXT_TYPE_CLIENT, world->GetSender());
}

bool CAgentChar::ShouldReportPosition(const Point3f& position, uint32_t state) {
    // Both top bits must be set: 0xC0000005 is a moving space, 0x80000005 is not.
    const bool movingSpace = (position.tag & AG_CHAR_TAG_MOVING_SPACE) == AG_CHAR_TAG_MOVING_SPACE;
    const uint32_t motionFlags = m_char ? m_char->GetSupportFlags() : 0;
    // A character at rest sends one report and then stays quiet until position, tag or state
    // differ. Support flags or a moving space keep the reports coming each step.
    const bool report = !AgCharSamePoint(position, m_lastReported) || movingSpace || state != m_lastReportedState ||
                        motionFlags != 0;
    if (report) {
        m_lastReported = position;
        m_lastReportedState = state;
    }
    return report;
}

void CAgentChar::AdvanceEnd(uint32_t) {
    if (TestFlags(AGENT_FLAG_ENTERED_WORLD) && !TestFlags(AGENT_FLAG_DESTROYING))
        UpdateMovementState();
}

void CAgentChar::UpdateMovementState() {
    if (!m_char)
        return;
    // Picks 0 for standing, 1 for sliding and 2 for moving on the ground, 3 for descending and 4
    // for rising in the air, then 5 or 6 in deep water and 7 or 8 at the surface, the lower number
    // when idle.
    uint8_t state = m_state;
    switch (m_char->GetMovementMode()) {
    case AG_CHAR_COLLIDER_GROUND:
        state = m_char->IsSliding() ? 1 : (m_char->IsIdle() ? 0 : 2);
        break;
    case AG_CHAR_COLLIDER_AIR:
        // State 3 sticks while the air mode lasts: a character that was descending does not go
        // back to 4 when its speed turns upward for a moment. Otherwise z at or above 0 means
        // down.
        state = (m_state == 3 || m_char->GetVelocity().z >= 0.0f) ? 3 : 4;
        break;
    case AG_CHAR_COLLIDER_JUMPING:
        state = 4;
        break;
    case AG_CHAR_COLLIDER_DEEP:
        state = m_char->IsIdle() ? 5 : 6;
        break;
    case AG_CHAR_COLLIDER_SURFACE:
        state = m_char->IsIdle() ? 7 : 8;
        break;
    default:
        // An unknown mode leaves both the state and a running fall as they are.
        return;
    }
    // Called before the comparison, because a fall can start or end through vertical speed alone
    // while the state stays the same.
    UpdateFall(state);
    if (state == m_state)
        return;
    const AgentCharStateChange change = {m_state, s_agCharMedium[m_state], state, s_agCharMedium[state]};
    // Changed before the notice, so that GetMedium already answers for the new state when the
    // client asks.
    m_state = state;
    if (IAgentCharNotify* client = CharClient())
        client->OnMovementStateChanged(change);
}

void CAgentChar::UpdateFall(uint32_t state) {
    const uint32_t now = GetWorld()->GetTime();
    const bool inWater = state >= 5;
    // Sliding and descending count as falling at once. In other states outside water the speed has
    // to reach the limit, so running down a gentle slope is not a fall.
    const bool falling = state == 1 || state == 3 || (m_char->GetVelocity().z >= AG_CHAR_FALL_SPEED && !inWater);
    if (falling) {
        if (IsFalling())
            return;
        // Joins a span to the last one by moving the start over the gap. A fall from 1000 to 1400
        // that resumes at 1500 gets start 1100 and end 1500; landing at 1800 reports 700 ms in
        // all, 400 of them merged. The start height stays that of the first span.
        if (m_fallEndMs && now - m_fallEndMs <= AG_CHAR_FALL_MERGE_MS) {
            m_fallStartMs += now - m_fallEndMs;
            m_fallEndMs = now;
            m_charFlags |= AGENT_CHAR_FLAG_FALL_CONTINUED;
        } else {
            m_fallStartMs = now;
            m_fallEndMs = 0;
            m_fallStartZ = GetPosition4().z;
            m_fallEndZ = std::numeric_limits<float>::infinity();
        }
        m_charFlags |= AGENT_CHAR_FLAG_FALLING;
        return;
    }
    if (!IsFalling())
        return;
    const float z = GetPosition4().z;
    const bool continued = (m_charFlags & AGENT_CHAR_FLAG_FALL_CONTINUED) != 0;
    AgentCharFallEnd fall = {now - m_fallStartMs, z - m_fallStartZ, 0, 0.0f};
    if (continued) {
        // While a joined fall runs, the end fields still describe the earlier span, so they give
        // its share of time and distance.
        fall.mergedDurationMs = m_fallEndMs - m_fallStartMs;
        fall.mergedDistance = m_fallEndZ - m_fallStartZ;
    }
    // Sent while the fall still counts as running, so GetFallDistance and GetFallDuration called
    // from the notice measure up to now. The end is stored afterwards.
    if (IAgentCharNotify* client = CharClient())
        client->OnFallEnd(fall);
    m_fallEndMs = now;
    m_fallEndZ = z;
    m_charFlags &= static_cast<uint16_t>(~(AGENT_CHAR_FLAG_FALLING | AGENT_CHAR_FLAG_FALL_CONTINUED));
}

// Ends a fall without OnFallEnd. ApplyMoveTeleport calls it before it moves the character, so the
// end height is the one before the jump.
void CAgentChar::CloseFallSilently() {
    if (!IsFalling())
        return;
    m_fallEndMs = GetWorld()->GetTime();
    m_fallEndZ = GetPosition4().z;
    m_charFlags &= static_cast<uint16_t>(~(AGENT_CHAR_FLAG_FALLING | AGENT_CHAR_FLAG_FALL_CONTINUED));
}

//============================================================================
// Handlers
//============================================================================

void CAgentChar::Sync(const CCommand* command, const Point3f& position, const Vec3& vector) {
    // Just a server command on layer 0 overrides the collider's state; a client's own command
    // starts from where the collider already is.
    if (m_char && AgCharFromServer(command) && AgCharLayer(command) == 0)
        m_char->SetMoveState({{position.x, position.y, position.z}, int32_t(position.tag), vector});
}

// Commands on layer 1 run alongside a movement and leave it alone. The turn rate is cleared apart
// from Stop, since turning is done by Advance and not by the collider.
void CAgentChar::StopOnLayer0(const CCommand* command) {
    if (AgCharLayer(command) != 0)
        return;
    if (m_char && !m_char->IsIdle())
        m_char->Stop();
    m_turnRate = 0.0f;
}

void CAgentChar::ApplyAbort(CCommand* command) {
    CTelemetryZone zone("AgentCharAbort");
    auto* abort = static_cast<CCommandAbort*>(command);
    // Takes the server's position first, so that the character stops there and not where it
    // happened to be.
    if (abort->m_withState)
        Sync(command, abort->m_position, abort->m_vector);
    StopOnLayer0(command);
    command->SendIfClient();
    if (IAgentNotify* client = GetClient())
        client->OnAbort(command->m_flags);
}

void CAgentChar::ApplyActionChar(CCommandActionChar* command) {
    CTelemetryZone zone("AgentCharAction");
    Sync(command, command->m_position, command->m_vector);
    Face(command->m_direction);
    StopOnLayer0(command);
    // With duration 0 no timeout is set here.
    if (command->m_durationMs)
        command->m_timeoutMs = GetWorld()->GetTime() + command->m_durationMs;
    command->SendIfClient();
    if (IAgentNotify* client = GetClient())
        client->OnAction(command->m_direction, command->m_durationMs, command->m_flags, command->m_behavior);
}

void CAgentChar::ApplySetFacing(CCommandSetFacing* command) {
    Face(command->m_facing);
    if (IAgentCharNotify* client = CharClient())
        client->OnSetFacing(command->m_facing, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentChar::ApplySyncPos(CCommand* command) {
    CTelemetryZone zone("AgentCharSyncPos");
    const Point3f& position = static_cast<CCommandSyncPos*>(command)->m_position;
    // A position raised by the client comes from its own collider, so it is sent without moving
    // anything; one from the server is adopted.
    if (m_char && AgCharFromServer(command))
        m_char->Teleport(position);
    command->SendIfClient();
}

// Switches the hold flag on the active command of layer 0. With remove set, AcceptClientCommand
// refuses further client commands on that layer if the active one is the server's; clearing it
// lets them through again.
void CAgentChar::ApplyInitiative(CCommand* command, bool remove) {
    if (CCommand* active = m_commandActive[0]) {
        if (remove)
            active->m_flags |= COMMAND_FLAG_HOLD;
        else
            active->m_flags &= ~COMMAND_FLAG_HOLD;
    }
    command->SendIfClient();
}

void CAgentChar::ApplyJump(CCommandJump* command) {
    // A client jump that the collider does not allow is dropped whole: no notice and nothing sent.
    // A jump from the server is carried out without asking.
    if (!AgCharFromServer(command) && !CanJump())
        return;
    Sync(command, command->m_position, command->m_vector);
    if (m_char) {
        if (command->m_kind == COMMAND_KIND_JUMP_CUSTOM)
            m_char->JumpTimed(command->m_value);
        else
            m_char->Jump();
    }
    if (IAgentCharNotify* client = CharClient())
        client->OnJump(command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentChar::ApplyMoveDirection(CCommandMoveDirection* command) {
    CTelemetryZone zone("AgentCharMoveDirection");
    Sync(command, command->m_position, command->m_vector);
    const float speed = command->m_speed != 0.0f ? command->m_speed : m_defaultSpeed;
    uint32_t mode = AG_CHAR_MODE_UNTIMED;
    // Just the timed form changes m_speed and the collider's speed and sets a timeout; the untimed
    // form keeps the speed already set.
    if (command->IsTimed()) {
        m_speed = speed;
        if (m_char)
            m_char->SetMoveSpeed(speed);
        command->m_timeoutMs = GetWorld()->GetTime() + command->m_durationMs;
        mode = AG_CHAR_MODE_TIMED;
    }
    Face(command->m_direction);
    // A full collider follows the direction by itself. A remote one has to be given an end point
    // to head for; without one it stands still until ApplyMoveSegment brings an end.
    if (m_char && !(m_charFlags & AGENT_CHAR_FLAG_REMOTE)) {
        m_char->SetMoveDirection(command->m_movement, mode);
    } else if (m_char) {
        m_char->Stop();
        if (AgentPointIsGiven(command->m_end))
            m_char->MoveTo(command->m_end, mode);
    }
    m_turnRate = 0.0f;
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveDirection(command->m_movement, command->m_direction, speed, command->m_durationMs,
                                command->m_flags, command->m_behavior);
    command->SendIfClient();
}

bool CAgentChar::HasPendingMoveOrTeleport() const {
    for (CCommand* pending = FirstPendingCommand(); pending; pending = pending->m_pendingLink.Next()) {
        if ((pending->m_flags & COMMAND_FLAG_MOVEMENT) || pending->m_kind == COMMAND_KIND_MOVE_TELEPORT)
            return true;
    }
    return false;
}

// Shared end of the moves: stops, goes back to the default speed and, for a move raised by a
// client, sends where it ended.
void CAgentChar::EndMove(const CCommand* command) {
    if (m_char)
        m_char->Stop();
    m_speed = m_defaultSpeed;
    if (m_char)
        m_char->SetMoveSpeed(m_defaultSpeed);
    // The closing position is left out when the server began the move, when another movement or a
    // teleport is already waiting, or when the agent is being destroyed.
    if (AgCharFromServer(command) || !m_char || HasPendingMoveOrTeleport() || TestFlags(AGENT_FLAG_DESTROYING))
        return;
    Raise(new CCommandSyncPos(GetPosition4(), 0));
}

void CAgentChar::CompleteMoveDirection(CCommandMoveDirection* command) {
    CTelemetryZone zone("AgentCharMoveDirectionTimedComplete");
    EndMove(command);
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveDirectionEnd(command->m_movement, command->m_direction, command->m_speed,
                                   command->m_durationMs, command->m_flags, command->m_behavior);
}

// Common start of path and point moves. It returns the speed really in use, so that the begin
// notice names it: a command with speed 0 runs at the default. A time of 0 leaves the timeout
// alone.
float CAgentChar::StartMove(CCommand* command, const Point3f& position, const Vec3& vector, float speed,
                            uint32_t valueMs) {
    Sync(command, position, vector);
    m_speed = speed != 0.0f ? speed : m_defaultSpeed;
    if (m_char)
        m_char->SetMoveSpeed(m_speed);
    if (valueMs)
        command->m_timeoutMs = GetWorld()->GetTime() + valueMs;
    return m_speed;
}

void CAgentChar::BeginMoveOnPath(CCommand* command) {
    CTelemetryZone zone("AgentCharMoveOnPathBegin");
    auto* move = static_cast<CCommandMoveOnPath*>(command);
    const float speed = StartMove(command, move->m_position, move->m_vector, move->m_speed, move->m_value);
    // Server moves carry no path: both colliders head for the end.
    if (m_char && AgentPointIsGiven(move->m_end))
        m_char->MoveTo(move->m_end, AG_CHAR_MODE_PATH);
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveOnPathBegin(speed, move->m_value, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentChar::CompleteMoveOnPath(CCommand* command) {
    CTelemetryZone zone("AgentCharMoveOnPathComplete");
    auto* move = static_cast<CCommandMoveOnPath*>(command);
    EndMove(command);
    // Gives the speed as the command holds it, which is 0 when the default was asked for, while
    // the begin notice gave the speed in use.
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveOnPathEnd(move->m_speed, move->m_value, command->m_flags, command->m_behavior);
}

void CAgentChar::BeginMoveToPoint(CCommand* command) {
    CTelemetryZone zone("AgentCharMoveToPointBegin");
    auto* move = static_cast<CCommandMoveToPoint*>(command);
    const float speed = StartMove(command, move->m_position, move->m_vector, move->m_speed, move->m_value);
    const uint32_t mode = move->m_extra ? AG_CHAR_MODE_POINT_EXTRA : AG_CHAR_MODE_POINT;
    // A remote character heads for the end carried by the command and the full one for the target
    // itself. The notice below names the target in both cases.
    const Point3f& target = (m_charFlags & AGENT_CHAR_FLAG_REMOTE) ? move->m_end : move->m_target;
    if (m_char && AgentPointIsGiven(target))
        m_char->MoveTo(target, mode);
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveToPointBegin(move->m_target, speed, move->m_value, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentChar::CompleteMoveToPoint(CCommand* command) {
    CTelemetryZone zone("AgentCharMoveToPointComplete");
    auto* move = static_cast<CCommandMoveToPoint*>(command);
    EndMove(command);
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveToPointEnd(move->m_target, move->m_speed, move->m_value, command->m_flags, command->m_behavior);
}

void CAgentChar::ApplyMoveRotate(CCommandMoveRotate* command) {
    // Advance applies this rate each step: turn speed 3 and factor -0.5 give -1.5 radians per
    // second. No time limit is set here, so it lasts until another command clears or replaces the
    // rate.
    m_turnRate = m_turnSpeed * command->m_factor;
    Face(command->m_direction);
    if (IAgentCharNotify* client = CharClient())
        client->OnMoveRotate(command->m_factor, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

// A duration of 0 faces the end at once.
void CAgentChar::ApplyMoveRotateToFace(CCommandMoveRotateToFace* command) {
    Face(command->m_start);
    if (command->m_durationMs) {
        const Vec3& a = command->m_start;
        const Vec3& b = command->m_end;
        // Cross and dot product give the signed angle of the shorter way round. From (1, 0) to (0,
        // 1) it is atan2(1, 0), or pi / 2; over 500 ms that makes a rate of pi per second.
        const float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
        m_turnRate = angle / (float(command->m_durationMs) / AG_CHAR_MS_PER_SECOND);
    } else {
        CompleteMoveRotateToFace(command);
    }
    command->m_timeoutMs = GetWorld()->GetTime() + command->m_durationMs;
    command->SendIfClient();
}

// Sets the end exactly, since the steps of Advance seldom add up to the full angle, and stops the
// turning.
void CAgentChar::CompleteMoveRotateToFace(CCommandMoveRotateToFace* command) {
    Face(command->m_end);
    m_turnRate = 0.0f;
}

void CAgentChar::ApplyMoveSegment(CCommandMoveSegment* command) {
    CCommand* active = m_commandActive[0];
    // A segment that arrives after its move has ended, or during a move that is not segmented, has
    // nothing to continue and is ignored.
    if (!active || !(active->m_flags & COMMAND_FLAG_SEGMENTED))
        return;
    CTelemetryZone zone("AgentCharMoveSegment");
    // Each kind of move keeps its end in a field of its own class, so the kind has to be checked
    // before the cast. The new end is stored even when there is no collider.
    if (active->m_kind == COMMAND_KIND_MOVE_DIRECTION)
        static_cast<CCommandMoveDirection*>(active)->m_end = command->m_end;
    else if (active->m_kind == COMMAND_KIND_MOVE_ON_PATH)
        static_cast<CCommandMoveOnPath*>(active)->m_end = command->m_end;
    else if (active->m_kind == COMMAND_KIND_MOVE_TO_POINT)
        static_cast<CCommandMoveToPoint*>(active)->m_end = command->m_end;
    if (!m_char)
        return;
    m_char->Teleport(command->m_start);
    m_char->MoveTo(command->m_end, active->m_flags & COMMAND_FLAG_MOVE_MODE);
}

void CAgentChar::ApplyMoveTeleport(CCommandMoveTeleport* command) {
    CTelemetryZone zone("AgentCharMoveTeleport");
    // Comes before the change of position, so that the teleport does not count as distance fallen.
    CloseFallSilently();
    if (m_char) {
        m_char->Stop();
        m_char->TeleportAndAdvance(command->m_position);
    }
    m_turnRate = 0.0f;
    Face(command->m_facing);
    if (IAgentCharNotify* client = CharClient())
        client->OnTeleport(command->m_position, command->m_facing, command->m_rotate, command->m_flags,
                           command->m_behavior);
    command->SendIfClient();
}

// A turn speed of 0 leaves nothing to scale: the turn rate becomes 0.
void CAgentChar::ApplyParam(CCommandParam* command) {
    // The entries stand in the order of the parameter numbers, so the index of the command can be
    // used directly.
    const float current[] = {m_defaultSpeed, m_turnSpeed, m_height};
    // The range is tested first, which keeps the array read within bounds. A value that is already
    // set ends here too and is not sent.
    if (command->m_index > AG_CHAR_PARAM_HEIGHT || current[command->m_index] == command->m_value)
        return;
    const float value = command->m_value;
    if (command->m_index == AG_CHAR_PARAM_SPEED) {
        m_defaultSpeed = m_speed = value;
        if (m_char)
            m_char->SetMoveSpeed(value);
    } else if (command->m_index == AG_CHAR_PARAM_TURN_SPEED) {
        // A turn in progress keeps its factor: rate 1.5 at turn speed 3 becomes 3 when the speed
        // changes to 6. The old speed is needed for this, so it is replaced afterwards.
        m_turnRate = m_turnSpeed != 0.0f ? m_turnRate / m_turnSpeed * value : 0.0f;
        m_turnSpeed = value;
    }
    command->SendIfClient();
}

void CAgentChar::ApplyUpdateFlags(CCommandUpdateFlagsChar* command) {
    if (command->m_mask & AGENT_CHAR_FLAG_MODE200) {
        const bool on = (command->m_values & AGENT_CHAR_FLAG_MODE200) != 0;
        m_charFlags = on ? (m_charFlags | AGENT_CHAR_FLAG_MODE200)
                         : (m_charFlags & static_cast<uint16_t>(~AGENT_CHAR_FLAG_MODE200));
        // While the agent is not active just the flag is kept; WorldEnter hands it to the collider
        // later.
        if (m_char && IsActive())
            m_char->SetSwimmingDisabled(on);
    }
    command->SendIfClient();
}

//============================================================================
// World presence
//============================================================================

void CAgentChar::WorldEnter(CCommand* command) {
    CTelemetryZone zone("AgentCharWorldEnter");
    auto* enter = static_cast<CCommandWorldEnterChar*>(command);
    // Bit 0x2 of the enter mode gives control of layer 0, 0x4 of layer 1, and 0x1 keeps the agent
    // hidden: 0x6 enters revealed with control of both.
    SetClientControl(0, (enter->m_enterMode & 0x2) != 0);
    SetClientControl(1, (enter->m_enterMode & 0x4) != 0);
    // Flags are added and none is cleared. This has to come before GetMode200 is asked below, as
    // the command may bring that flag.
    m_charFlags |= enter->m_charFlags;
    Face(enter->m_facing);
    if (m_char) {
        m_char->Teleport(enter->m_position);
        m_char->SetMoveSpeed(m_defaultSpeed);
        if (GetMode200())
            m_char->SetSwimmingDisabled(true);
    }
    UpdateMovementState();
    const float size = GetSecondSize();
    // Size 100 gives the extents 100, 100, 50, or 100 in height with the full height flag.
    const float z = (m_charFlags & AGENT_CHAR_FLAG_FULL_HEIGHT) ? size : size * 0.5f;
    EnterWorld({size, size, z}, false);
    if (!(enter->m_enterMode & 0x1))
        Reveal();
    command->SendIfClient();
}

void CAgentChar::WorldConceal(CCommand* command) {
    CTelemetryZone zone("AgentCharWorldConceal");
    Conceal();
    command->SendIfClient();
}

void CAgentChar::WorldLeave(CCommand* command) {
    CTelemetryZone zone("AgentCharWorldLeave");
    LeaveWorld();
    command->SendIfClient();
}

void CAgentChar::WorldReveal(CCommand* command) {
    CTelemetryZone zone("AgentCharWorldReveal");
    Reveal();
    command->SendIfClient();
}

}  // namespace Agent

// Declared outside the namespace, as the header has it.
bool AgentCharStateIsSteady(uint32_t state) {
    // These are the states UpdateMovementState picks for an idle collider on the ground, in deep
    // water and at the surface.
    return state == 0 || state == 5 || state == 7;
}
