/*
 * Moves an agent along scripted motion on a keyframed collider and tells its client object about
 * it. Unlike a dynamic agent, it enters the world and is revealed within its constructor. Requests
 * are raised as commands, and the Begin and Apply handlers carry them out: they drive the
 * collider, notify the client and pass the command on with SendIfClient. A segmented move stays
 * the active command while ApplyRailSegment gives it new ends, until OnRailEnd completes it. Size
 * and height come from the message or, for a model or map prop, from the collider's physics shape.
 */
#include "Game/Agent/AgKeyframed.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgPath.h"
#include "Game/Agent/AgWorld.h"
#include "Kits/Physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Agent {

namespace {

enum : uint32_t {
    KEYFRAMED_TICK_MS = 40,
    KEYFRAMED_MEDIUM_GROUND = 0,
    KEYFRAMED_MEDIUM_WATER = 2,
};

constexpr float s_keyframedDefaultHeight = 2.0f;
constexpr float s_keyframedDefaultRadius = 1.0f;

// One NaN or infinite component is enough for the whole rotation to count as not given.
bool KeyframedAnglesGiven(const Vec3& angles) {
    return std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z);
}

// The message's size, or the defaults for one that is not a size.
float KeyframedSize(float value, float fallback) {
    return std::isfinite(value) && value > 0.0f ? value : fallback;
}

AgentBaseSetup KeyframedSetup(const CCommandCreateKeyframed& command) {
    AgentBaseSetup setup;
    setup.agentId = command.m_agentId;
    setup.agentType = command.m_agentType;
    setup.category = AGENT_CATEGORY_KEYFRAMED;
    setup.creationValue = command.m_creationValue;
    // The constructor enters and reveals the agent itself, so these bits from the command must not
    // be set beforehand.
    setup.agentFlags = static_cast<uint8_t>(command.m_agentFlags & ~(AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED));
    // The pair holds the height first and the radius second.
    setup.radius = KeyframedSize(command.m_pair[1], s_keyframedDefaultRadius);
    return setup;
}

uint32_t KeyframedColliderOptions(const CCommandCreateKeyframed& command) {
    uint32_t options = 0;
    // A position local to a section makes the collider movable even when the command's flag is
    // missing.
    if ((command.m_keyframedFlags & AGENT_KEYFRAMED_FLAG_MOVABLE) ||
        MapCollide::CollideTagIsSectionLocal(command.m_position.tag))
        options |= MapCollide::KEYFRAMED_CREATE_MOVABLE;
    if (command.m_keyframedFlags & AGENT_KEYFRAMED_FLAG_ODD_LAYER)
        options |= MapCollide::KEYFRAMED_CREATE_ODD_LAYER;
    return options;
}

// Ticks of a move as the collider takes them: at least one.
uint32_t KeyframedMoveMs(uint32_t ticks) {
    // 0 ticks give 40 ms and 5 ticks give 200 ms, so the collider is never handed a duration of
    // zero.
    return std::max<uint32_t>(ticks, 1) * KEYFRAMED_TICK_MS;
}

}  // namespace

// The order of the steps matters: the model name is stored before CreateCollider, which chooses by
// it, and the client is bound before EnterWorld and Reveal, so that it is already in place when
// they run.
CAgentKeyframed::CAgentKeyframed(CWorld* world, const CCommandCreateKeyframed& command)
    : TAgent<IAgentKeyframed>(world, KeyframedSetup(command)),
      m_size(KeyframedSize(command.m_pair[1], s_keyframedDefaultRadius)),
      m_height(KeyframedSize(command.m_pair[0], s_keyframedDefaultHeight)),
      m_createValue(command.m_secondRef),
      m_keyframedFlags(command.m_keyframedFlags) {
    CTelemetryZone zone("Agent::Keyframed::Ctor");
    // Without a name m_model stays empty, and CreateCollider turns to a map prop or a box.
    if (const char16_t* name = command.GetName()) {
        m_model = name;
        m_modelScale = command.m_scale;
    }
    Register(this);
    m_keyframed = CreateCollider(command, KeyframedColliderOptions(command));
    // The collider is null when the world has no collide scene. The agent then still enters the
    // world, and its geometry methods answer with zeros.
    ASSERTMSG(m_keyframed, "m_collider");
    SetCollider(m_keyframed);
    BindClient(command.m_behavior);
    const float size = GetSecondSize();
    CAgentBase::EnterWorld({size, size, size * 0.5f}, (m_keyframedFlags & AGENT_KEYFRAMED_FLAG_ENTER_MODE) != 0);
    Reveal();
}

CAgentKeyframed::~CAgentKeyframed() = default;

// Tries a named model first, or a map prop when there is no name but a first reference. If neither
// gives a collider, a plain box is made. A model that fails goes straight to the box, even when a
// first reference was given.
IColliderKeyframed* CAgentKeyframed::CreateCollider(const CCommandCreateKeyframed& command, uint32_t options) {
    auto* scene = GetWorld() ? dynamic_cast<MapCollide::CCollideScene*>(GetWorld()->GetScene()) : nullptr;
    if (!scene)
        return nullptr;
    const bool rotated = KeyframedAnglesGiven(command.m_rotation);
    const Vec3 angles = rotated ? command.m_rotation : Vec3{0, 0, 0};
    IColliderKeyframed* collider = nullptr;
    if (!m_model.empty()) {
        collider = CollideCreateKeyframedModel(scene, m_model.c_str(), command.m_position, command.m_firstRef,
                                               m_modelScale, angles, command.m_thirdRef, options, this);
    } else if (command.m_firstRef) {
        // The command's position is used only together with a full rotation; otherwise the prop
        // gets infinite coordinates, which name no place, and zero angles.
        constexpr float keep = std::numeric_limits<float>::infinity();
        const Point3f position = rotated ? command.m_position : Point3f{keep, keep, keep, 0};
        collider = CollideCreateKeyframedMapProp(scene, command.m_firstRef, position, angles, command.m_thirdRef,
                                                 options, this);
    }
    if (collider) {
        // Set before the constructor assigns the result, because TakeSizeFromCollider reads the
        // member and would otherwise find null and keep the message's size.
        m_keyframed = collider;
        TakeSizeFromCollider();
        return collider;
    }
    // The box is built from m_size and m_height, so there is no size to read back from it.
    return CollideCreateKeyframedBox(scene, command.m_position, angles, command.m_firstRef, m_size, m_height,
                                     command.m_thirdRef, options, this);
}

// Replaces the size by that of the body's bounding box, and keeps the old one while there is no
// body or shape. The box is taken under the body's present transform, so a turned body can give
// another size than an unturned one.
void CAgentKeyframed::TakeSizeFromCollider() {
    CPhysBody* body = m_keyframed ? m_keyframed->GetColliderBase()->GetRigidBody() : nullptr;
    if (!body || !body->GetShape())
        return;
    const Aabb kit = body->GetShape()->GetAabb(body->GetTransform());
    const Vec3 a = PhysVecToGame(kit.min);
    const Vec3 b = PhysVecToGame(kit.max);
    // The conversion to game axes may swap which corner is the larger, so the differences are used
    // without their sign: squared here, and through fabs for the height.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // The radius is half the horizontal diagonal, which encloses the corners: a box of 6 by 8
    // gives 5. The minimum keeps flat or tiny shapes from having no size.
    m_size = std::max(std::sqrt(dx * dx + dy * dy) * 0.5f, AGENT_KEYFRAMED_MIN_RADIUS);
    m_height = std::max(std::fabs(a.z - b.z), AGENT_KEYFRAMED_MIN_HEIGHT);
}

IColliderKeyframed* CAgentKeyframed::GetKeyframedCollider() const {
    return m_keyframed;
}

IAgentKeyframedNotify* CAgentKeyframed::KeyframedClient() const {
    // Null when there is no client or when it does not take keyframed notices, so callers test the
    // result.
    return dynamic_cast<IAgentKeyframedNotify*>(GetClient());
}

//============================================================================
// Requests raised on the client
//============================================================================

void CAgentKeyframed::MoveOnRail(IAgentPath* path, uint32_t commandFlags, const AgentBehavior* behavior) {
    // This request and the three after it only raise a command; the collider is moved by the
    // matching handler below.
    RaiseCommand(new CCommandMoveOnRail(GetWorld(), this, path, commandFlags, behavior));
}

void CAgentKeyframed::MoveToPointRotTimed(const Point3f& target, const Vec3& vector, uint32_t durationMs,
                                          uint32_t commandFlags, const AgentBehavior* behavior) {
    RaiseCommand(
        new CCommandMoveToPointRotTimed(GetWorld(), this, target, vector, durationMs, commandFlags, behavior));
}

void CAgentKeyframed::SetRotation(const Vec3& angles, uint32_t commandFlags, const AgentBehavior* behavior) {
    RaiseCommand(new CCommandSetRotation(GetWorld(), this, angles, commandFlags, behavior));
}

void CAgentKeyframed::SetSequence(uint32_t first, uint32_t second, uint32_t commandFlags,
                                  const AgentBehavior* behavior) {
    RaiseCommand(new CCommandSetSequence(GetWorld(), this, first, second, commandFlags, behavior));
}

//============================================================================
// Command handlers
//============================================================================

void CAgentKeyframed::BeginMoveOnRail(CCommand* command) {
    // The cast further down relies on this check, as the handler is given a plain CCommand.
    if (command->m_kind != COMMAND_KIND_MOVE_ON_RAIL)
        return;
    CTelemetryZone zone("AgentCharMoveOnRailBegin");
    auto* rail = static_cast<CCommandMoveOnRail*>(command);
    m_keyframedFlags |= AGENT_KEYFRAMED_FLAG_MOVABLE;
    // On a server the collider runs the whole path. Elsewhere it knows only a start and an end: it
    // is placed at the first and sent to the second.
    if (m_keyframed && GetWorld()->IsServer()) {
        // A path has points only: its segments share the ticks to the end,
        // each at least one.
        const uint32_t count = rail->m_path ? rail->m_path->GetPointCount() : 0;
        // 100 ticks over 5 points make 4 segments of 25 ticks, or 1000 ms each. 3 ticks over the
        // same path divide to 0 and are raised to one tick, 40 ms. Testing for more than one point
        // also avoids a division by zero.
        const uint32_t segmentMs = KeyframedMoveMs(count > 1 ? rail->m_ticksToEnd / (count - 1) : 0);
        std::vector<MapCollide::KeyframedRailPoint> points;
        // The first point takes no time, as the motion begins there; each later one has the time
        // of the segment that leads to it.
        for (uint32_t i = 0; i < count; ++i)
            points.push_back({rail->m_path->GetPoint(i), {0, 0, 0}, 0.0f, i ? segmentMs : 0});
        // The points belong to a local vector that ends with this block, so the pointer must not
        // be used after it.
        m_keyframed->MoveOnRail({0.0f, points.data(), count});
    } else if (m_keyframed) {
        m_keyframed->SetTransform(rail->m_start, rail->m_startVector);
        // With no ticks left the collider just stays at the start it was placed at.
        if (rail->m_ticksToEnd)
            m_keyframed->MoveTo(rail->m_end, rail->m_endVector, KeyframedMoveMs(rail->m_ticksToEnd));
    }
    if (IAgentKeyframedNotify* client = KeyframedClient())
        client->OnMoveOnRailBegin(rail->m_path, rail->m_flags, rail->m_behavior);
    command->SendIfClient();
}

// Only the client is told here; the collider is left where its motion brought it.
void CAgentKeyframed::CompleteMoveOnRail(CCommand* command) {
    if (command->m_kind != COMMAND_KIND_MOVE_ON_RAIL)
        return;
    CTelemetryZone zone("AgentCharMoveOnRailComplete");
    auto* rail = static_cast<CCommandMoveOnRail*>(command);
    if (IAgentKeyframedNotify* client = KeyframedClient())
        client->OnMoveOnRailEnd(rail->m_path, rail->m_flags, rail->m_behavior);
}

void CAgentKeyframed::BeginMoveToPointRotTimed(CCommand* command) {
    if (command->m_kind != COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED)
        return;
    auto* move = static_cast<CCommandMoveToPointRotTimed*>(command);
    m_keyframedFlags |= AGENT_KEYFRAMED_FLAG_MOVABLE;
    // The client below is given this same duration, which is a whole number of ticks: 3 ticks are
    // reported as 120 ms.
    const uint32_t durationMs = KeyframedMoveMs(move->m_ticksToTarget);
    if (m_keyframed) {
        // A raised move starts where the agent stands.
        if (!(move->m_flags & COMMAND_FLAG_CLIENT_RAISED))
            m_keyframed->SetTransform(move->m_start, move->m_startVector);
        m_keyframed->MoveTo(move->m_target, move->m_targetVector, durationMs);
    }
    if (IAgentKeyframedNotify* client = KeyframedClient())
        client->OnMoveToPointRotTimed(move->m_target, move->m_targetVector, durationMs, move->m_flags,
                                      move->m_behavior);
    command->SendIfClient();
}

// A new end for the active segmented move; ignored for any other.
void CAgentKeyframed::ApplyRailSegment(CCommandMoveRailSegment* segment) {
    ASSERTMSG(!GetWorld()->IsServer(), "!AgentWorldIsServer()");
    CCommand* active = GetActiveCommand();
    // The assert reports a call on a server, and the return keeps it from changing anything.
    // Without an active segmented command there is no move to extend.
    if (GetWorld()->IsServer() || !active || !(active->m_flags & COMMAND_FLAG_SEGMENTED))
        return;
    CTelemetryZone zone("AgentKeyframedMoveRailSegment");
    // The command keeps an absolute tick while the segment brings a relative one: 25 ticks at tick
    // 1000 end at 1025. The collider further down is given the relative time in milliseconds.
    const uint32_t targetTick = GetWorld()->GetTick() + segment->m_ticksToEnd;
    if (active->m_kind == COMMAND_KIND_MOVE_ON_RAIL) {
        auto* rail = static_cast<CCommandMoveOnRail*>(active);
        rail->m_end = segment->m_end;
        rail->m_endVector = segment->m_endVector;
        rail->m_currentTargetTickAbsolute = targetTick;
        // OnRailEnd reads this flag to decide whether reaching the end completes the rail.
        rail->m_finalSegment = segment->m_finalSegment;
    } else if (active->m_kind == COMMAND_KIND_MOVE_TO_POINT_ROT_TIMED) {
        auto* move = static_cast<CCommandMoveToPointRotTimed*>(active);
        move->m_target = segment->m_end;
        move->m_targetVector = segment->m_endVector;
        move->m_targetTickAbsolute = targetTick;
    } else {
        // Leaves before the collider is touched, so a command of another kind keeps its motion.
        return;
    }
    if (m_keyframed)
        m_keyframed->MoveTo(segment->m_end, segment->m_endVector, KeyframedMoveMs(segment->m_ticksToEnd));
}

// The collider reached the end of its motion. On the client a rail is done
// only once its final segment arrived.
void CAgentKeyframed::OnRailEnd() {
    CCommand* active = GetActiveCommand();
    if (!active || !(active->m_flags & COMMAND_FLAG_SEGMENTED))
        return;
    // Between segments the collider can arrive before the next end does. The command then stays
    // active, so that ApplyRailSegment still finds it. A segmented move to a point has no such
    // flag and is completed at once.
    if (GetWorld()->IsClient() && active->m_kind == COMMAND_KIND_MOVE_ON_RAIL &&
        !static_cast<CCommandMoveOnRail*>(active)->m_finalSegment)
        return;
    CompleteCommand(active);
}

// Angles that are no angle keep the collider's own.
void CAgentKeyframed::ApplySetRotation(CCommandSetRotation* command) {
    if (m_keyframed) {
        Vec3 position;
        Vec3 angles;
        // The present angles are read first, to fill in for components that are not finite. Given
        // (NaN, NaN, 1.5) over (0.1, 0.2, 0.3), the collider is set to (0.1, 0.2, 1.5).
        m_keyframed->GetTransform(&position, &angles);
        const Vec3& given = command->m_angles;
        angles = {std::isfinite(given.x) ? given.x : angles.x, std::isfinite(given.y) ? given.y : angles.y,
                  std::isfinite(given.z) ? given.z : angles.z};
        m_keyframed->SetRotation(angles);
    }
    // The client hears the angles as the command holds them, including those that are not finite.
    if (IAgentKeyframedNotify* client = KeyframedClient())
        client->OnSetRotation(command->m_angles, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentKeyframed::ApplySetSequence(CCommandSetSequence* command) {
    if (m_keyframed) {
        m_keyframed->SetSequence(command->m_sequence[0], command->m_sequence[1]);
        // The size is read again because the shape may differ after the change of sequence.
        TakeSizeFromCollider();
    }
    if (IAgentKeyframedNotify* client = KeyframedClient())
        client->OnSetSequence(command->m_sequence[0], command->m_sequence[1], command->m_flags, command->m_behavior);
    command->SendIfClient();
}

//============================================================================
// Geometry and the collider
//============================================================================

Vec3 CAgentKeyframed::GetRotationAngles() {
    return m_keyframed ? m_keyframed->GetRotationInterpolated() : Vec3{0.0f, 0.0f, 0.0f};
}

uint64_t CAgentKeyframed::GetPropId() {
    return m_keyframed ? m_keyframed->GetPropId() : 0;
}

bool CAgentKeyframed::IsColliderMoving() {
    // A movable collider counts whether or not it has a target at the moment.
    return m_keyframed && (m_keyframed->IsMovable() || m_keyframed->HasRailTarget());
}

Vec3 CAgentKeyframed::GetVelocity() {
    CPhysBody* body = m_keyframed ? m_keyframed->GetColliderBase()->GetRigidBody() : nullptr;
    // The velocity is the physics body's own, turned into game axes; without a body it is zero.
    return body ? PhysVecToGame(body->GetLinearVelocity()) : Vec3{0, 0, 0};
}

float CAgentKeyframed::GetYaw() {
    if (!m_keyframed)
        return 0.0f;
    Vec3 position;
    Vec3 angles;
    m_keyframed->GetTransform(&position, &angles);
    // Yaw runs against the collider's z angle: an angle of 0.5 is a yaw of -0.5, and GetFacing
    // makes about (0.88, -0.48, 0) of it.
    return -angles.z;
}

Vec3 CAgentKeyframed::GetFacing() {
    const float yaw = GetYaw();
    return {std::cos(yaw), std::sin(yaw), 0.0f};
}

float CAgentKeyframed::GetMoveYaw() {
    // Uses the interpolated rotation, where GetYaw uses the collider's transform, so the two can
    // differ while the agent turns.
    return m_keyframed ? -m_keyframed->GetRotationInterpolated().z : 0.0f;
}

Vec3 CAgentKeyframed::GetMoveDirection() {
    const float yaw = GetMoveYaw();
    return {std::cos(yaw), std::sin(yaw), 0.0f};
}

uint32_t CAgentKeyframed::GetMedium() {
    // As z grows downwards, anything above 0 is under water; exactly 0 is ground.
    return GetPosition4().z > 0.0f ? KEYFRAMED_MEDIUM_WATER : KEYFRAMED_MEDIUM_GROUND;
}

// Where the body stands; a point local to a moving platform as the
// collider keeps it.
Point3f CAgentKeyframed::GetPosition4() {
    if (!m_keyframed)
        return {0, 0, 0, 0};
    const Point3f stored = m_keyframed->GetColliderBase()->GetPosition();
    // A section-local point is returned untouched, since its coordinates have meaning only with
    // their tag.
    if (MapCollide::CollideTagIsSectionLocal(stored.tag))
        return stored;
    // For other points the coordinates come from the collider's transform, and just the tag is
    // taken from the stored position.
    const Vec3 position = GetPosition();
    return {position.x, position.y, position.z, stored.tag};
}

Point3f CAgentKeyframed::GetRenderPosition4() {
    if (!m_keyframed)
        return {0, 0, 0, 0};
    const Vec3 position = m_keyframed->GetInterpolatedPosition();
    // The tag is 0 because the interpolated position comes as bare coordinates without one.
    return {position.x, position.y, position.z, 0};
}

Vec3 CAgentKeyframed::GetPosition() {
    if (!m_keyframed)
        return {0, 0, 0};
    Vec3 position;
    Vec3 angles;
    m_keyframed->GetTransform(&position, &angles);
    return position;
}

Vec3 CAgentKeyframed::GetPrevPosition() {
    return m_keyframed ? m_keyframed->GetInterpolatedPosition() : Vec3{0, 0, 0};
}

void CAgentKeyframed::ColliderEnterScene() {
    if (m_keyframed)
        m_keyframed->EnterScene();
}

void CAgentKeyframed::ColliderLeaveScene() {
    if (m_keyframed)
        m_keyframed->GetColliderBase()->LeaveScene();
}

void CAgentKeyframed::ColliderRelease() {
    IColliderKeyframed* collider = m_keyframed;
    // Cleared before Destroy, so that a call made back into the agent meanwhile finds no collider.
    m_keyframed = nullptr;
    if (collider)
        collider->Destroy();
}

}  // namespace Agent
