/*
 * Moves a walking character along queued points at the fixed collide step. Orders such as
 * AppendPoints, Teleport and SetMoveState change the queue or the logical point m_point; Resolve
 * then drops the box onto the ground under that point and sets the velocities that bring the
 * character there in one step. Advance first applies those velocities, next takes points from the
 * queue, then calls Resolve again. Two positions are kept side by side: m_positionWorld in world
 * space and m_groundPosition in the frame of m_point. A character with nothing left to do sleeps
 * until an order or its platform wakes it.
 */
#include "Engine/Map/Collide/CoSimpleClient.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoOrder.h"
#include "Engine/Map/Collide/CoShapeKey.h"
#include "Engine/Map/Collide/CoShapeSphere.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace MapCollide {

namespace {

constexpr float kSimpleClientStep = COLLIDE_STEP_SECONDS;
constexpr float kSimpleClientRate = 1.0f / COLLIDE_STEP_SECONDS;
// Kit units; a point this deep or deeper is under water.
constexpr float kSimpleClientWaterZ = -1.25f;
constexpr float kSimpleClientProbeReach = 1.5f;
// The box stays thin whatever the setup asks: a radius of 16 game units is 0.5 in kit units and is
// cut to 0.05.
constexpr float kSimpleClientMaxRadius = 0.05f;
// A velocity above sqrt(1024.64) kit units a second is a jump, not a walk.
constexpr float kSimpleClientJumpSpeedSq = 1024.64f;
constexpr float kSimpleClientArrived = 0.01f;
constexpr float kSimpleClientCatchUp = 0.04f;
// Four steps of reach around the character.
constexpr float kSimpleClientReachSeconds = 0.16f;
// Steeper slopes would grow the phantom without bound.
constexpr float kSimpleClientMaxSlopeDegrees = 89.0f;
constexpr float kSimpleClientDegrees = 0.017453292f;

constexpr uint32_t kSimpleClientMoveFlagTurn = 0x1;
constexpr uint32_t kSimpleClientMoveFlag4 = 0x4;

Vec3 SimpleClientVec(const PhysPoint& point) { return {point.x, point.y, point.z}; }

bool SimpleClientNear(const Vec3& a, const Vec3& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Spreads the phantom resizes of many characters over the four steps.
uint32_t SimpleClientCounterStart() {
    // Starts run 0, 1, 2, 3, 0 and so on. Advance resizes when the counter passes 3, so a start of
    // 3 resizes on the first step and a start of 0 on the fourth.
    static std::atomic<uint32_t> s_next{0};
    return s_next++ & 3u;
}

// Game directions have z down.
Vec3 SimpleClientGameDirection(const Vec3& v) { return {v.x, v.y, -v.z}; }

}  // namespace

CColliderCharacterSimpleClient::CColliderCharacterSimpleClient(CCollideScene* scene, IColliderNotify* listener,
                                                               const SimpleClientSetup& setup)
    : CColliderBase(COLLIDER_KIND_CHARACTER, scene, listener),
      m_height(setup.height / 32.0f),
      m_radius(std::min(setup.radius / 32.0f, kSimpleClientMaxRadius)),
      m_phantomCounter(SimpleClientCounterStart()) {
    if (setup.layer2)
        m_flags |= SIMPLE_CLIENT_FLAG_LAYER_2;
    ASSERTMSG(setup.height >= 2 * setup.radius, "height >= 2 * radius");
    // Keeps the box taller than wide after the conversion. With height 2 and radius 1 in game
    // units both sides of the test are 0.0625, so the height becomes 0.1625 kit units.
    if (2 * m_radius >= m_height)
        m_height = 2 * m_radius + 0.1f;
    const float slope = std::clamp(setup.maxSlopeDegrees, 0.0f, kSimpleClientMaxSlopeDegrees);
    m_slopeTangent = std::tan(slope * kSimpleClientDegrees);
    m_shape = scene->ShapeCache().GetBox(CollideBoxKey::FromRadius(m_radius, m_height));

    const PhysPoint point = PhysPointFromGame(setup.position);
    const Vec3 foot = WorldOf(point);
    ASSERTMSG(scene->BroadphaseContains(foot), "m_scene->BroadphaseContains(m_positionWorld)");
    m_positionWorld = GroundProbe(foot);
    // The probe's shift is found in world space but applied to the point in its own frame, so on a
    // platform this stays a local position.
    m_groundPosition = SimpleClientVec(point) + (m_positionWorld - foot);
    scene->LinkAsleep(this);
    SetKitPosition(point);
    ResizePhantom();
}

CColliderCharacterSimpleClient::~CColliderCharacterSimpleClient() {
    if (m_collisionPhantom)
        CollidePhantomRelease(m_collisionPhantom);
}

uint32_t CColliderCharacterSimpleClient::GetLayer() {
    return (m_flags & SIMPLE_CLIENT_FLAG_LAYER_2) ? 2 : 1;
}

Vec3 CColliderCharacterSimpleClient::WorldOf(const PhysPoint& point) const {
    return SimpleClientVec(CollideSceneKitPoint(*GetScene(), PhysPointToGame(point)));
}

// The box centre resting on the first surface under the foot, or half the
// height above the foot over nothing. Under water the box is not swept
// below the foot.
Vec3 CColliderCharacterSimpleClient::GroundProbe(const Vec3& foot) const {
    // With a height of 2 and a foot at 0 the centre sweeps from 2.5 down to -2.5; a contact at 0.3
    // puts the centre at 1.3.
    const float half = m_height * 0.5f;
    const Vec3 from = foot + Vec3{0, 0, half + kSimpleClientProbeReach};
    const Vec3 to = foot.z <= kSimpleClientWaterZ ? foot : foot - Vec3{0, 0, half + kSimpleClientProbeReach};
    Vec4 contact;
    if (!CollideShapeCastFirstHitFast(GetScene()->QuerySpace(), m_collisionPhantom, m_shape, MATH_QUAT_IDENTITY,
                                      from, to, COLLIDE_DEFAULT_LAYER_MASK, &contact, nullptr))
        return foot + Vec3{0, 0, half};
    // A straight-down sweep touches first with the box's bottom face.
    return {foot.x, foot.y, contact.z + half};
}

void CColliderCharacterSimpleClient::SetKitPosition(const PhysPoint& point) {
    m_point = point;
    // A queued point may carry the jump mark; it is dropped once the point becomes the position,
    // while the rest of the tag is kept.
    m_point.tag &= ~SIMPLE_CLIENT_TAG_JUMP;
    const Point3f game = PhysPointToGame(m_point);
    SetPosition(game);
    SetParentFromPoint(game);
}

void CColliderCharacterSimpleClient::ClearMotion() {
    m_path.clear();
    m_groundVelocity = {0, 0, 0};
    m_worldVelocity = {0, 0, 0};
}

void CColliderCharacterSimpleClient::ResizePhantom() {
    // Speeds below 1 count as 1, so a standing character still gets 0.16 of reach. With radius
    // 0.05, slope tangent 1 and height 2, the half extents are 0.71 across and 4.66 up.
    const float reach = std::max(m_moveSpeed, 1.0f) * kSimpleClientReachSeconds;
    const float margin = std::max(reach, m_slopeTangent * reach);
    const float horizontal = m_radius + reach + 0.5f;
    const Vec3 half = {horizontal, horizontal, margin + 1.0f + m_height + kSimpleClientProbeReach};
    const Aabb box = {m_positionWorld - half, m_positionWorld + half};
    ASSERTMSG(GetScene()->BroadphaseContains(box.min) && GetScene()->BroadphaseContains(box.max),
              "m_scene->BroadphaseContains(aabb)");
    // Later calls change the existing phantom in place, so its filter and user data are set only
    // once, and the broadphase is refreshed only if the phantom is in a world.
    if (m_collisionPhantom) {
        m_collisionPhantom->SetAabb(box);
        if (m_collisionPhantom->GetWorld())
            m_collisionPhantom->RefreshBroadphase();
        return;
    }
    m_collisionPhantom = CPhysPhantom::CreateAabb(box, 0);
    m_collisionPhantom->SetFilter(&m_phantomFilter);
    m_collisionPhantom->SetUserData(CollideEntityUserData(this));
}

void CColliderCharacterSimpleClient::EnterScene() {
    ASSERTMSG(!IsInScene(), "!(m_flags & COLLIDER_FLAG_ENTERED_SCENE)");
    if (IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    // The phantom may still be in the world if the character left during the kit's step, so it
    // must not be added twice.
    if (!m_collisionPhantom->GetWorld())
        GetScene()->AddPhantom(m_collisionPhantom);
    CColliderBase::EnterScene();
    Wake();
}

void CColliderCharacterSimpleClient::LeaveScene() {
    ASSERTMSG(IsInScene(), "m_flags & COLLIDER_FLAG_ENTERED_SCENE");
    if (!IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    ClearMotion();
    Sleep();
    // Inside the kit's step the phantom stays in the world until later.
    if (!GetScene()->IsAdvancing() && m_collisionPhantom->GetWorld())
        GetScene()->RemovePhantom(m_collisionPhantom, false);
    CColliderBase::LeaveScene();
}

void CColliderCharacterSimpleClient::Destroy() {
    if (DestroyWaitsForOrder())
        return;
    const CColliderOrderScope order(GetScene());
    Sleep();
    if (IsInScene())
        LeaveScene();
    DestroyNow();
}

void CColliderCharacterSimpleClient::Resettle() {
    if (IsInScene())
        LeaveScene();
}

void CColliderCharacterSimpleClient::OnBroadphaseBorder() {
    Aabb bounds;
    GetScene()->GetBounds(&bounds);
    // The scene's bounds are game units, z down.
    const Vec3 low = PhysVecFromGame(bounds.min);
    const Vec3 high = PhysVecFromGame(bounds.max);
    // Turning z over swaps its ends, so the converted minimum can hold the larger number; taking
    // min and max per axis gives std::clamp the ordered range it requires.
    m_positionWorld = {std::clamp(m_positionWorld.x, std::min(low.x, high.x), std::max(low.x, high.x)),
                       std::clamp(m_positionWorld.y, std::min(low.y, high.y), std::max(low.y, high.y)),
                       std::clamp(m_positionWorld.z, std::min(low.z, high.z), std::max(low.z, high.z))};
    m_worldVelocity = {0, 0, 0};
    m_path.clear();
}

void CColliderCharacterSimpleClient::OnPlatformRemoved(IMovingPlatform* platform) {
    if (platform != GetParentPlatform()) {
        CColliderBase::OnPlatformRemoved(platform);
        return;
    }
    // Only points held in the platform's own frame move to the world; a
    // collider put on the platform by its section alone keeps a world point.
    const CPhysSectionFrame frame = platform->GetSectionFrame();
    if (m_point.GetSectionId() == frame.GetSectionId())
        frame.TransformToWorld(&m_point);
    m_point.tag = 0;
    for (PhysPoint& point : m_path) {
        if (point.GetSectionId() == frame.GetSectionId()) {
            // Saved and written back alone, so the queued point loses its section but stays a
            // jump.
            const uint32_t jump = point.tag & SIMPLE_CLIENT_TAG_JUMP;
            frame.TransformToWorld(&point);
            point.tag = jump;
        }
    }
    SetPosition(PhysPointToGame(m_point));
    CColliderBase::OnPlatformRemoved(platform);
}

void CColliderCharacterSimpleClient::OnPlatformMoved(IMovingPlatform* platform) {
    ASSERTMSG(platform == GetParentPlatform(), "movingPlatform == m_parentMovingPlatform");
    if (platform != GetParentPlatform())
        return;
    // The point has not changed in the platform's frame, but its world place has, so the character
    // wakes even while standing still and is steered to the new place.
    Wake();
    Resolve();
    ResizePhantom();
}

void CColliderCharacterSimpleClient::Advance(float, uint32_t) {
    if (!(m_flags & COLLIDER_FLAG_AWAKE) || !IsInScene())
        return;
    // The velocities set by the previous Resolve are spent before a new target is taken, so the
    // body trails m_point by one step: a target 0.1 away sets a velocity of 2.5, and the next step
    // adds the 0.1.
    m_positionWorld = m_positionWorld + m_worldVelocity * kSimpleClientStep;
    m_groundPosition = m_groundPosition + m_groundVelocity * kSimpleClientStep;
    if (++m_phantomCounter > 3) {
        m_phantomCounter = 0;
        ResizePhantom();
    }
    if (m_path.empty())
        m_groundVelocity = {0, 0, 0};
    else
        WalkPath();
    Resolve();
}

// Takes the queued points while the step's budget lasts; a jump point
// costs nothing.
void CColliderCharacterSimpleClient::WalkPath() {
    // At a speed of 2.5 the budget is 0.1. With queued points 0.06 and then 0.08 further on, the
    // first is taken, 0.04 remains, and the character stops halfway to the second.
    float budget = m_moveSpeed * kSimpleClientStep;
    PhysPoint p = m_point;
    size_t taken = 0;
    while (taken < m_path.size()) {
        const PhysPoint& next = m_path[taken];
        const Vec3 offset = SimpleClientVec(next) - SimpleClientVec(p);
        const float distance = (next.tag & SIMPLE_CLIENT_TAG_JUMP) ? 0.0f : MathLength(offset);
        if (budget > 0 && budget < distance) {
            const Vec3 moved = SimpleClientVec(p) + offset * (budget / distance);
            p = {moved.x, moved.y, moved.z, p.tag};
            break;
        }
        budget -= distance;
        p = next;
        ++taken;
        if (budget <= 0)
            break;
    }
    // A point reached only in part stays queued, and the next step goes on towards it from the new
    // position.
    m_path.erase(m_path.begin(), m_path.begin() + static_cast<std::ptrdiff_t>(taken));
    SetKitPosition(p);
}

bool CColliderCharacterSimpleClient::ParentPlatformAwake() const {
    const auto* platform = dynamic_cast<const CColliderBase*>(GetParentPlatform());
    return platform && (platform->GetFlags() & COLLIDER_FLAG_AWAKE);
}

void CColliderCharacterSimpleClient::FollowFacing(const Vec3& velocity) {
    if (!(m_flags & SIMPLE_CLIENT_FLAG_TURN_TO_MOVEMENT))
        return;
    Vec3 direction = velocity;
    // Above water the height is left out, so walking a slope does not tilt the facing; under water
    // it may tilt.
    if (m_groundPosition.z > kSimpleClientWaterZ)
        direction.z = 0;
    // Below a speed of 0.01 the old facing stays, since the direction of so small a move means
    // little.
    if (MathLengthSq(direction) >= 0.0001f)
        m_facing = MathNormalizeCopy(direction, 1e-6f);
}

void CColliderCharacterSimpleClient::Resolve() {
    const Vec3 world = WorldOf(m_point);
    const Vec3 offset = GroundProbe(world) - world;
    const Vec3 ground = SimpleClientVec(m_point) + offset;
    m_groundVelocity = (ground - m_groundPosition) * kSimpleClientRate;
    // Turned before the jump test clears the velocity, so a long jump also sets the facing.
    FollowFacing(m_groundVelocity);
    // About 32 kit units a second, or 1.28 in one step; a longer gap is closed at once instead of
    // walked.
    if (MathLengthSq(m_groundVelocity) > kSimpleClientJumpSpeedSq) {
        m_groundVelocity = {0, 0, 0};
        m_groundPosition = ground;
    }
    const Vec3 centre = world + offset;
    if (SimpleClientNear(centre, m_positionWorld, kSimpleClientArrived)) {
        m_worldVelocity = {0, 0, 0};
    } else {
        m_worldVelocity = (centre - m_positionWorld) * kSimpleClientRate;
        if (MathLengthSq(m_worldVelocity) <= kSimpleClientJumpSpeedSq)
            return;
        m_worldVelocity = {0, 0, 0};
        m_positionWorld = centre;
        ResizePhantom();
    }
    // The centre arrived or jumped: with nothing left to walk and no awake
    // platform under it, the character rests.
    if (ParentPlatformAwake() || !m_path.empty())
        return;
    // Removes the last difference of up to 0.01 per axis, which no later step would correct once
    // Advance returns early for a sleeping character.
    m_positionWorld = centre;
    ResizePhantom();
    ClearMotion();
    Sleep();
}

void CColliderCharacterSimpleClient::AppendPoints(const Point3f* points, size_t count, uint32_t moveFlags) {
    if (!IsInScene())
        return;
    // Every point is tested before anything changes, so one bad point rejects the whole batch and
    // leaves queue and flags as they were.
    for (size_t i = 0; i < count; ++i)
        if (!CollideOrderAccepts(CollidePointInside(*GetScene(), points[i]), "m_scene->BroadphaseContains(worldPosition)"))
            return;
    const CColliderOrderScope order(GetScene());
    Wake();
    // The flags belong to the whole queue, so a new call also changes how points queued earlier
    // are walked.
    m_flags &= ~(SIMPLE_CLIENT_FLAG_TURN_TO_MOVEMENT | SIMPLE_CLIENT_FLAG_MOVE_FLAG_4);
    if (moveFlags & kSimpleClientMoveFlagTurn)
        m_flags |= SIMPLE_CLIENT_FLAG_TURN_TO_MOVEMENT;
    if (moveFlags & kSimpleClientMoveFlag4)
        m_flags |= SIMPLE_CLIENT_FLAG_MOVE_FLAG_4;
    for (size_t i = 0; i < count; ++i)
        m_path.push_back(PhysPointFromGame(points[i]));
}

// Adds to the queue without clearing it: points from earlier calls are walked first.
void CColliderCharacterSimpleClient::SetPath(const std::vector<Point3f>& points, uint32_t moveFlags) {
    AppendPoints(points.data(), points.size(), moveFlags);
}

void CColliderCharacterSimpleClient::MoveTo(const Point3f& target, uint32_t moveFlags) {
    AppendPoints(&target, 1, moveFlags);
}

void CColliderCharacterSimpleClient::SetMoveState(const CollideMoveState& state) {
    const Point3f position = {state.position.x, state.position.y, state.position.z, uint32_t(state.tag)};
    if (!IsInScene() ||
        !CollideOrderAccepts(CollidePointInside(*GetScene(), position), "m_scene->BroadphaseContains(worldPosition)"))
        return;
    const CColliderOrderScope order(GetScene());
    Wake();
    // Only position and tag are used; velocities come from Resolve. The queue survives, unlike in
    // Teleport, so the character walks on from the new place.
    SetKitPosition(PhysPointFromGame(position));
    Resolve();
}

void CColliderCharacterSimpleClient::Teleport(const Point3f& position) {
    if (!CollideOrderAccepts(CollidePointInside(*GetScene(), position), "m_scene->BroadphaseContains(worldPosition)"))
        return;
    const CColliderOrderScope order(GetScene());
    Wake();
    m_path.clear();
    SetKitPosition(PhysPointFromGame(position));
    // A shift of less than about 1.28 kit units is still covered by velocity in the next step; a
    // greater one moves the centre at once.
    Resolve();
    ResizePhantom();
    ASSERTMSG(GetScene()->BroadphaseContains(m_positionWorld), "m_scene->BroadphaseContains(m_positionWorld)");
}

void CColliderCharacterSimpleClient::SetMoveSpeed(float speed) {
    if (!CollideOrderAccepts(CollideFiniteNotNegative(speed), "speed >= 0"))
        return;
    const CColliderOrderScope order(GetScene());
    m_moveSpeed = speed / 32.0f;
    if (speed > 0)
        Wake();
    // The phantom's reach grows with speed: 320 game units a second is 10 here and gives a reach
    // of 1.6.
    ResizePhantom();
}

void CColliderCharacterSimpleClient::SetFacing(const Vec3& facing) {
    if (!CollideOrderAccepts(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)"))
        return;
    m_facing = SimpleClientGameDirection(facing);
}

void CColliderCharacterSimpleClient::SetFacingWorld(const Vec3& direction) {
    if (!CollideOrderAccepts(MathIsUnitVector(direction, 0.01f), "MathIsUnitVector(facing, 0.01f)"))
        return;
    m_facing = CollideCharacterFacingLocal(*this, direction);
}

void CColliderCharacterSimpleClient::Stop() {
    if (!IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    Wake();
    // The position stays. Being awake, the character gets another Resolve in the next Advance,
    // which settles it on the ground under m_point.
    ClearMotion();
}

// Measured in the frame of the position, so a platform's own motion is left out; GetLinearVelocity
// reports the motion in the world.
Vec3 CColliderCharacterSimpleClient::GetVelocity() const { return PhysVecToGame(m_groundVelocity); }

Vec3 CColliderCharacterSimpleClient::GetLinearVelocity() const {
    return IsInScene() ? PhysVecToGame(m_worldVelocity) : Vec3{0, 0, 0};
}

Vec3 CColliderCharacterSimpleClient::GetWorldPosition() const {
    // Looks ahead by 0.04 seconds, then drops from the box centre to the foot.
    const Vec3 centre = m_positionWorld + m_worldVelocity * kSimpleClientCatchUp;
    return PhysVecToGame(centre - Vec3{0, 0, m_height * 0.5f});
}

Vec3 CColliderCharacterSimpleClient::GetWorldPositionInterpolated() const {
    const Vec3 centre =
        IsInScene() ? GetScene()->ExtrapolatePosition(m_worldVelocity, m_positionWorld) : m_positionWorld;
    return PhysVecToGame(centre - Vec3{0, 0, m_height * 0.5f});
}

Point3f CColliderCharacterSimpleClient::GetPositionInterpolated() const {
    const Vec3 foot =
        GetScene()->ExtrapolatePosition(m_groundVelocity, m_groundPosition) - Vec3{0, 0, m_height * 0.5f};
    return PhysPointToGame({foot.x, foot.y, foot.z, m_point.tag});
}

Vec3 CColliderCharacterSimpleClient::GetFacing() const { return SimpleClientGameDirection(m_facing); }

CollideMoveState CColliderCharacterSimpleClient::GetMoveState() const {
    const Point3f& p = GetPosition();
    return {{p.x, p.y, p.z}, int32_t(p.tag), GetVelocity()};
}

bool CColliderCharacterSimpleClient::IsUnderwater() const {
    return PhysPointFromGame(GetPositionInterpolated()).z <= kSimpleClientWaterZ;
}

uint32_t CColliderCharacterSimpleClient::GetMovementMode() const {
    return IsUnderwater() ? 3 : 0;
}

// The given points are positions of the box centre. On a hit the position is moved down half the
// height to the foot, 32 game units for a height of 2, while the contact is left as the cast gave
// it.
bool CColliderCharacterSimpleClient::ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit) {
    CCollideScene& scene = *GetScene();
    if (!CollideShapeCastFirstHit(scene.QuerySpace(), nullptr, m_shape, MATH_QUAT_IDENTITY,
                                  CollideSceneKitPoint(scene, from), CollideSceneKitPoint(scene, to),
                                  COLLIDE_DEFAULT_LAYER_MASK, hit))
        return false;
    // Game z grows downwards.
    hit->position.z += m_height * 0.5f * 32.0f;
    return true;
}

bool CColliderCharacterSimpleClient::ShapeCastFromPosition(const Vec3& offset, CollideHit* hit) {
    const Vec3 from = PhysVecToGame(m_positionWorld);
    const Vec3 to = from + offset;
    return ShapeCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, hit);
}

bool CColliderCharacterSimpleClient::RayCast(const Point3f& from, const Point3f& to, CollideHit* hit) {
    CCollideScene& scene = *GetScene();
    return CollideRayCastFirstHit(scene.QuerySpace(), m_collisionPhantom, CollideSceneKitPoint(scene, from),
                                  CollideSceneKitPoint(scene, to), COLLIDE_DEFAULT_LAYER_MASK, hit);
}

bool CColliderCharacterSimpleClient::GetPenetrations(const Point3f& at, std::vector<CollidePenetration>* out) {
    const Vec3 centre = WorldOf(PhysPointFromGame(at)) + Vec3{0, 0, m_height * 0.5f};
    return CollideShapeGetPenetrations(GetScene()->QuerySpace(), m_shape, MATH_QUAT_IDENTITY, centre, out);
}

CColliderCharacterSimpleClient* CollideCreateCharacterSimpleClient(CCollideScene* scene, uint32_t agentFlags,
                                                                   const Point3f& position, float height,
                                                                   float radius, float maxSlopeDegrees,
                                                                   IColliderNotify* notify) {
    if (!scene || !CollideColliderPlaceable(*scene, position, height, radius))
        return nullptr;
    // Game units here: height 10 with radius 6 becomes 12.1, which keeps the constructor's height
    // assertion satisfied.
    if (height < 2 * radius)
        height = 2 * radius + 0.1f;
    const SimpleClientSetup setup = {position, height, radius, maxSlopeDegrees, (agentFlags & 1u) != 0};
    return new CColliderCharacterSimpleClient(scene, notify, setup);
}

}  // namespace MapCollide
