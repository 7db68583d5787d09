/*
 * Drives an agent that moves as a free physics object, from creation through launch and following
 * to contact. The constructor makes the collider but leaves the agent outside the world; the two
 * enter methods raise a command, and WorldEnter carries it out by launching the collider or giving
 * it the server's state. From then on Advance calls Follow, which steers towards the followed
 * agent and keeps samples of it, and OnDynamicContact hands those samples to the client object.
 * The collider pointer is null when none could be made and after ColliderRelease, so it is tested
 * before use.
 */
#include "Game/Agent/AgDynamic.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgWorld.h"

#include <bit>
#include <cmath>
#include <vector>

namespace Agent {

namespace {

// WorldEnter turns these into LaunchTo, RunTo and MoveTo; with a value outside the three the
// collider is not launched.
enum : uint32_t {
    DYNAMIC_LAUNCH_BALLISTIC = 0,
    DYNAMIC_LAUNCH_GROUND = 1,
    DYNAMIC_LAUNCH_STRAIGHT = 2,
    // The collider kinds whose agents a contact names.
    DYNAMIC_CONTACT_KINDS = (1u << MapCollide::COLLIDER_KIND_CHARACTER) | (1u << MapCollide::COLLIDER_KIND_KEYFRAMED),
};

enum : uint32_t {
    DYNAMIC_MEDIUM_AIR = 1,
    DYNAMIC_MEDIUM_WATER = 2,
};

// The followed point sits a quarter of its agent's height above its centre.
constexpr float s_dynamicFollowLift = 0.25f;
// A velocity this short (squared) has no direction.
constexpr float s_dynamicStillSq = 1e-12f;

AgentBaseSetup DynamicSetup(const CCommandCreateDynamic& command) {
    AgentBaseSetup setup;
    setup.agentId = command.m_agentId;
    setup.agentType = command.m_agentType;
    setup.category = AGENT_CATEGORY_DYNAMIC;
    setup.creationValue = command.m_creationValue;
    // The entered and revealed bits are dropped whatever the command says, because WorldEnter
    // takes both steps later.
    setup.agentFlags = static_cast<uint8_t>(command.m_agentFlags & ~(AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED));
    setup.radius = command.m_radius;
    return setup;
}

// Null for a missing world and for a scene of another class; the constructor then makes no
// collider.
MapCollide::CCollideScene* DynamicSceneOf(CWorld* world) {
    return world ? dynamic_cast<MapCollide::CCollideScene*>(world->GetScene()) : nullptr;
}

// The fourth float carries the bits of an integer tag, so it is reinterpreted and not converted.
// Tag 5 travels as a float of about 7e-45 and comes back as 5, where a numeric conversion would
// give 0.
Point3f DynamicPoint(const Vec3& position, float fourth) {
    return {position.x, position.y, position.z, std::bit_cast<uint32_t>(fourth)};
}

// How far the followed agent may move in a millisecond: the speed it moves
// at.
float DynamicFollowSpeed(IAgent* followed) {
    // Height is left out because Follow compares this speed with a horizontal distance.
    const Vec3 velocity = followed->GetVelocity();
    return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
}

}  // namespace

CAgentDynamic::CAgentDynamic(CWorld* world, const CCommandCreateDynamic& command)
    : TAgent<IAgentDynamic>(world, DynamicSetup(command)) {
    CTelemetryZone zone("Agent::Dynamic::Ctor");
    ASSERTMSG(command.m_radius > 0.0f, "radiusCollision > 0");
    Register(this);
    // A radius of zero, below zero or NaN fails this test and leaves m_dynamic null, after which
    // both enter methods return without raising a command.
    if (MapCollide::CCollideScene* scene = DynamicSceneOf(world); scene && command.m_radius > 0.0f)
        m_dynamic = MapCollide::CollideCreateDynamic(scene, command.m_position, this, command.m_radius,
                                                     float(AGENT_DYNAMIC_MASS));
    SetCollider(m_dynamic);
    BindClient(command.m_behavior);
}

// The collider is not destroyed here; m_dynamic is a plain pointer and ColliderRelease gives it
// up.
CAgentDynamic::~CAgentDynamic() = default;

IColliderDynamic* CAgentDynamic::GetDynamicCollider() const {
    return m_dynamic;
}

//============================================================================
// Entering the world
//============================================================================

void CAgentDynamic::EnterWorld(uint32_t launchMode, uint32_t attachId, float launch) {
    ASSERTMSG(!IsInWorld(), "!IsInWorld()");
    if (IsInWorld() || !m_dynamic)
        return;
    // The collider's own place serves as both the position and the start point. When an agent is
    // followed, WorldEnter puts that agent's centre in place of the start.
    const Point3f position = m_dynamic->GetColliderPosition();
    const Vec4 start = AgentPointToMsg(position);
    RaiseCommand(new CCommandWorldEnterDynamic(GetWorld(), this, position, start, attachId, launch, launchMode));
}

void CAgentDynamic::EnterWorldWithState(float launch, const Vec4& state, uint32_t launchMode) {
    ASSERTMSG(!IsInWorld(), "!IsInWorld()");
    if (IsInWorld() || !m_dynamic)
        return;
    // The attach id is 0 here: the caller's state names the target point, not an agent.
    RaiseCommand(new CCommandWorldEnterDynamic(GetWorld(), this, m_dynamic->GetColliderPosition(), state, 0, launch,
                                               launchMode));
}

void CAgentDynamic::WorldEnter(CCommand* command) {
    // The kind is checked before the cast below, which has no check of its own. An agent already
    // in the world ignores a second enter.
    if (command->m_kind != COMMAND_KIND_WORLD_ENTER_DYNAMIC || IsInWorld())
        return;
    auto* enter = static_cast<CCommandWorldEnterDynamic*>(command);
    Point3f start = DynamicPoint({enter->m_start.x, enter->m_start.y, enter->m_start.z}, enter->m_start.w);
    CAgentBase* followed = enter->m_followId ? GetWorld()->GetAgent(enter->m_followId) : nullptr;
    // An id without an agent, or the agent's own id, leaves the start point as the command gave it
    // and follows nobody.
    if (followed && followed != this) {
        // The reference is set before PushSample, which reads the velocity through it. The first
        // sample matters too: Follow returns early while there is none, so without it the agent
        // would never be steered.
        m_follow.Set(followed->GetOuter());
        start = DynamicPoint(followed->GetOuter()->GetCenterPosition(), enter->m_start.w);
        PushSample(start);
    }
    if (m_dynamic && enter->m_fromServer) {
        // The server's state is taken over whole, except that the target is the followed agent's
        // centre when there is one.
        m_dynamic->SetDynamicState({{enter->m_position.x, enter->m_position.y, enter->m_position.z},
                                    int32_t(enter->m_position.tag),
                                    {start.x, start.y, start.z},
                                    int32_t(start.tag),
                                    enter->m_vector,
                                    enter->m_launch,
                                    enter->m_last});
    } else if (m_dynamic) {
        if (enter->m_launchMode == DYNAMIC_LAUNCH_BALLISTIC)
            m_dynamic->LaunchTo(start, enter->m_launch);
        else if (enter->m_launchMode == DYNAMIC_LAUNCH_GROUND)
            m_dynamic->RunTo(start, enter->m_launch);
        else if (enter->m_launchMode == DYNAMIC_LAUNCH_STRAIGHT)
            m_dynamic->MoveTo(start, enter->m_launch);
        // The state is read back after the launch, so the command leaves SendIfClient below with
        // the position, target, velocity, speed and mode the collider really took.
        MapCollide::CollideDynamicState state;
        m_dynamic->GetDynamicState(&state);
        enter->m_position = {state.position.x, state.position.y, state.position.z, uint32_t(state.positionTag)};
        enter->m_start = AgentPointToMsg({state.target.x, state.target.y, state.target.z, uint32_t(state.targetTag)});
        enter->m_vector = state.velocity;
        enter->m_launch = state.speed;
        enter->m_last = state.mode;
        enter->m_hasState = true;
    }
    const float size = GetSecondSize();
    CAgentBase::EnterWorld({size, size, size * 0.5f}, false);
    Reveal();
    command->SendIfClient();
}

MapCollide::CollideDynamicState CAgentDynamic::GetColliderState() {
    MapCollide::CollideDynamicState state = {};
    if (m_dynamic && IsActive())
        m_dynamic->GetDynamicState(&state);
    return state;
}

//============================================================================
// Following
//============================================================================

void CAgentDynamic::PushSample(const Point3f& position) {
    IAgent* followed = m_follow.Get();
    // Without a followed agent the velocity is stored as zero.
    m_samples.push_back({GetWorld()->GetTime(), position, followed ? followed->GetVelocity() : Vec3{0, 0, 0}});
}

void CAgentDynamic::StopFollowing() {
    m_follow.Set(nullptr);
    m_samples.clear();
}

void CAgentDynamic::Advance(uint32_t stepMs) {
    CAgentBase::Advance(stepMs);
    if (IsActive() && m_follow.Get())
        Follow();
    // The reference can become null by itself when the followed agent goes away, without
    // StopFollowing being called; the samples left behind are dropped here.
    if (!m_follow.Get() && !m_samples.empty())
        m_samples.clear();
}

// Needs a followed agent, which Advance checks first. Each call tests for a jump, but steering and
// sampling wait until the last sample is old enough.
void CAgentDynamic::Follow() {
    IAgent* followed = m_follow.Get();
    const Point3f centre = followed->GetCenterPosition4();
    Point3f target = centre;
    // A section-local centre is converted by the followed agent, since its raw coordinates could
    // not be compared with the samples.
    if (MapCollide::CollideTagIsSectionLocal(centre.tag))
        followed->ConvertPoint(&target, centre);
    // Up is towards smaller z, so the lift is subtracted: a height of 80 raises the target by 20.
    target.z -= followed->GetHeight() * s_dynamicFollowLift;
    if (m_samples.empty())
        return;
    const AgentDynamicSample& last = m_samples.back();
    const uint32_t now = GetWorld()->GetTime();
    // Unsigned subtraction gives the right age even when the world clock wraps between the two
    // times.
    const uint32_t sinceMs = now - last.time;
    const float allowed = DynamicFollowSpeed(followed) * float(sinceMs) * 0.001f;
    const float dx = target.x - last.position.x;
    const float dy = target.y - last.position.y;
    // Both sides are squared, so the limit is twice the way the followed agent covers at its
    // present speed. At 300 units a second and 80 ms that is 24 allowed and 48 tolerated: a shift
    // of 50 (2500 against 2304) ends the following. For an agent with no horizontal speed the
    // limit is 0.
    if (dx * dx + dy * dy > 4.0f * allowed * allowed) {
        StopFollowing();
        return;
    }
    if (sinceMs < AGENT_DYNAMIC_SAMPLE_MS)
        return;
    if (m_dynamic) {
        MapCollide::CollideDynamicState state;
        m_dynamic->GetDynamicState(&state);
        // A collider whose speed is zero is not set moving again, though sampling goes on.
        if (state.speed > 0.0f)
            m_dynamic->Retarget(target);
    }
    // A sample exactly 480 ms old stays and one of 481 ms goes. At 80 ms spacing that leaves at
    // most seven with the new one. The reference to the last sample must not be used from here on,
    // as its entry may be removed.
    while (!m_samples.empty() && now - m_samples.front().time > AGENT_DYNAMIC_SAMPLE_KEEP_MS)
        m_samples.pop_front();
    PushSample(target);
}

void CAgentDynamic::OnDynamicContact(const CollideHit& hit) {
    IAgentDynamicNotify* client = dynamic_cast<IAgentDynamicNotify*>(GetClient());
    if (!client || !IsActive())
        return;
    AgentDynamicContact contact;
    contact.hit = hit;
    CAgentBase* other = hit.owner && MapCollide::CollideKindSelected(hit.owner, DYNAMIC_CONTACT_KINDS)
                            ? AgentBaseFromCollider(hit.owner)
                            : nullptr;
    // An id of 0 means no agent is named, which is why the comparison below first asks for a
    // non-zero id.
    contact.otherId = other && other->IsActive() ? other->GetAgentIdValue() : 0;
    std::vector<AgentDynamicSample> history;
    IAgent* followed = m_follow.Get();
    if (contact.otherId && followed && contact.otherId == followed->GetAgentId()) {
        // The copy comes before StopFollowing, which empties the deque, and gives the client one
        // contiguous array. It lives until this method returns, so a client that wants the samples
        // later must copy them in OnContact.
        history.assign(m_samples.begin(), m_samples.end());
        StopFollowing();
        contact.samples = history.data();
        contact.sampleCount = uint32_t(history.size());
    }
    client->OnContact(contact);
}

//============================================================================
// Geometry and the collider
//============================================================================

Vec3 CAgentDynamic::GetVelocity() {
    return m_dynamic && IsActive() ? m_dynamic->GetVelocity() : Vec3{1.0f, 0.0f, 0.0f};
}

uint32_t CAgentDynamic::GetMedium() {
    // Depth grows with z, so a point exactly at 0 still counts as air.
    return GetPosition4().z > 0.0f ? DYNAMIC_MEDIUM_WATER : DYNAMIC_MEDIUM_AIR;
}

Vec3 CAgentDynamic::GetMoveDirection() {
    const Vec3 velocity = GetVelocity();
    const float lengthSq = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
    // Written as a negated comparison so that a NaN length also falls back to the x axis instead
    // of reaching the division.
    if (!(lengthSq > s_dynamicStillSq))
        return {1.0f, 0.0f, 0.0f};
    const float length = std::sqrt(lengthSq);
    return {velocity.x / length, velocity.y / length, velocity.z / length};
}

Point3f CAgentDynamic::GetPosition4() {
    return m_dynamic ? m_dynamic->GetColliderPosition() : Point3f{0, 0, 0, 0};
}

Point3f CAgentDynamic::GetRenderPosition4() {
    return m_dynamic ? m_dynamic->GetInterpolatedPosition() : Point3f{0, 0, 0, 0};
}

Vec3 CAgentDynamic::GetPosition() {
    return m_dynamic ? m_dynamic->GetWorldPosition() : Vec3{0, 0, 0};
}

Vec3 CAgentDynamic::GetPrevPosition() {
    return m_dynamic ? m_dynamic->GetInterpolatedWorldPosition() : Vec3{0, 0, 0};
}

void CAgentDynamic::ColliderEnterScene() {
    if (m_dynamic)
        m_dynamic->EnterScene();
}

void CAgentDynamic::ColliderLeaveScene() {
    if (m_dynamic)
        m_dynamic->LeaveScene();
}

void CAgentDynamic::ColliderRelease() {
    StopFollowing();
    IColliderDynamic* collider = m_dynamic;
    // The member is cleared before the collider is destroyed, so a call that comes back during the
    // destruction finds null and not a dying object.
    m_dynamic = nullptr;
    if (collider)
        collider->DestroyCollider();
}

}  // namespace Agent
