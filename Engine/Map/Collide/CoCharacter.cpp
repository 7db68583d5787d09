// The character collider: the proxy's input from the agent's wishes, the
// state machine's velocity, the proxy's step against the world and the
// keyframed body dragged after it.

#include "Engine/Map/Collide/CoCharacter.h"

#include "Core/Common/Assert.h"
#include "Core/Basics/MathQuat.h"
#include "Engine/Map/Collide/CoCharacterCollect.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoOrder.h"
#include "Engine/Map/Collide/CoShapeKey.h"
#include "Engine/Map/Collide/CoShapeSphere.h"

#include <algorithm>
#include <cmath>

namespace MapCollide {

namespace {

constexpr float kCoCharTeleportSpeedSq = 1024.64f;
constexpr float kCoCharStepPhantomGrowth = 0.64f;
constexpr float kCoCharUnitTolerance = 0.01f;

bool CoCharIsUnit(const Vec3& v) {
    // Accepts lengths from 0.99 to 1.01. A vector holding a NaN fails the comparison and so does
    // not count as a unit vector.
    return std::fabs(MathLength(v) - 1.0f) <= kCoCharUnitTolerance;
}

bool CoCharIsZero(const Vec3& v, float tolerance) {
    // The tolerance applies to each axis on its own, not to the length.
    return std::fabs(v.x) <= tolerance && std::fabs(v.y) <= tolerance && std::fabs(v.z) <= tolerance;
}

Vec3 CoCharClamp(const Vec3& p, const Aabb& box) {
    return {std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y),
            std::clamp(p.z, box.min.z, box.max.z)};
}

// The scene's bounds in kit units (the scene answers in game units).
Aabb CoCharWorldBounds(CCollideScene* scene) {
    Aabb game;
    scene->GetBounds(&game);
    const Vec3 a = PhysVecFromGame(game.min);
    const Vec3 b = PhysVecFromGame(game.max);
    // The conversion to kit units reverses z, so the corners swap along that axis. They are sorted
    // again because std::clamp needs its lower bound not to exceed the upper.
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

CPhysPhantom* CoCharPhantom(CPhysShape* shape, uint32_t layer) {
    // Created at the origin; the proxy or Advance gives it its place later. The caller owns the
    // returned reference.
    return CPhysPhantom::CreateShape(shape, PHYS_TRANSFORM_IDENTITY, layer);
}

}  // namespace

// Builds the keyframed body, the step phantom, the proxy with its capsule and the state machine,
// all from one height and radius. The collider ends up asleep and outside the scene until
// EnterScene is called. Positions here are the foot of the character, while boxes are placed by
// their centre.
CColliderCharacter::CColliderCharacter(CCollideScene* scene, IColliderNotify* listener, const CharacterSetup& setup)
    : CColliderBase(COLLIDER_KIND_CHARACTER, scene, listener) {
    m_height = setup.height * PHYS_KIT_PER_GAME;
    m_radius = setup.radius * PHYS_KIT_PER_GAME;
    // Keeps 0.1 units of height above both the step height and the capsule's diameter, so neither
    // the step phantom's box nor the capsule's straight part shrinks to nothing. A radius of 0.5
    // therefore needs a height of at least 1.1.
    m_height = std::max(m_height, std::max(CHARACTER_STEP_HEIGHT, 2.0f * m_radius) + 0.1f);
    if (setup.layer == 2)
        m_flags |= CHARACTER_FLAG_LOCAL_PLAYER;
    SetPosition(setup.position);
    // Teleport and SetMoveState fall back to this place when theirs lies outside the scene.
    m_lastGoodPosition = setup.position;
    const Vec3 world = WorldPointOf(setup.position);
    ASSERTMSG(scene->BroadphaseContains(world), "m_scene->BroadphaseContains(positionWorld)");

    PhysBodyInfo info;
    info.shape = scene->ShapeCache().GetBox(CollideBoxKey::FromRadius(m_radius, m_height));
    info.layer = setup.layer;
    info.position = world + Vec3{0, 0, m_height * 0.5f};
    info.mass = 100.0f;
    // A keyframed body is moved by the velocity it is given and is not pushed by contacts, so
    // SyncBody alone decides where it goes.
    info.motionType = PHYS_MOTION_KEYFRAMED;
    info.quality = PHYS_QUALITY_KEYFRAMED;
    CPhysBody* body = CPhysBody::Create(info);
    SetBody(body, 0xFF00FF00u, CollideEntityUserData(this));
    // SetBody has taken its own reference, so the one from creation is given up here.
    PhysRelease(body);

    m_stepPhantom = CoCharPhantom(
        scene->ShapeCache().GetBox(CollideBoxKey::FromRadius(m_radius + kCoCharStepPhantomGrowth,
                                                            m_height - CHARACTER_STEP_HEIGHT)),
        setup.layer);
    m_proxyPhantom =
        CoCharPhantom(scene->ShapeCache().GetCapsule(CollideCapsuleKey::Make(m_radius, m_height)), setup.layer);

    PhysCharacterProxyInfo proxy;
    proxy.shapePhantom = m_proxyPhantom;
    proxy.position = world;
    proxy.staticFriction = 0.0f;
    proxy.dynamicFriction = 1.0f;
    proxy.up = {0, 0, 1};
    proxy.userPlanes = 4;
    // Degrees to radians: 45 becomes about 0.785.
    proxy.maxSlope = setup.maxSlopeDegrees * 0.017453292f;
    proxy.penetrationRecoverySpeed = 10.0f;
    m_proxy = CPhysCharacterProxy::Create(proxy);
    // Starts equal to the proxy's position, so the first velocity estimate is zero and not a leap
    // from the origin.
    m_previousPosition = world;

    const bool deep = world.z <= CHARACTER_WATER_DEPTH && !IsSwimmingDisabled();
    CPhysCharacterStateManager* states = CollideCreateCharacterStateManager();
    m_context = new CharacterContext(states, this, deep ? CHARACTER_STATE_SWIMMING_DEEP : CHARACTER_STATE_ON_GROUND);
    // The context keeps the manager alive from here on; the reference from creation is no longer
    // needed.
    states->Release();
    m_context->SetCharacterType(PHYS_CHARACTER_PROXY);
    m_context->SetFilterParameters({1.0f, 32.0f, 800.0f});
    m_context->SetFilterEnable(true);
    scene->LinkAsleep(this);
}

CColliderCharacter::~CColliderCharacter() {
    PhysRelease(m_stepPhantom);
    // The proxy goes before the capsule phantom it works with. The body is left to the base class.
    PhysRelease(m_proxy);
    PhysRelease(m_proxyPhantom);
    PhysRelease(m_context);
}

Vec3 CColliderCharacter::WorldPointOf(const Point3f& point) const {
    Vec3 world;
    // The scene resolves the point's section tag and answers in game units, so the conversion to
    // kit units comes last.
    GetScene()->ToWorldPoint(&world, point);
    return PhysVecFromGame(world);
}

void CColliderCharacter::EnterScene() {
    ASSERTMSG(!IsInScene(), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    if (IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    GetScene()->AddPhantom(m_proxyPhantom);
    GetScene()->AddPhantom(m_stepPhantom);
    CColliderBase::EnterScene();
    Wake();
}

void CColliderCharacter::LeaveScene() {
    ASSERTMSG(IsInScene(), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    if (!IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    // Sleeping and dropping the target come first, so a collider that enters again starts idle and
    // does not resume an old order. The phantoms go after the body, the reverse of EnterScene.
    Sleep();
    ClearMoveTo();
    CColliderBase::LeaveScene();
    GetScene()->RemovePhantom(m_proxyPhantom, false);
    GetScene()->RemovePhantom(m_stepPhantom, true);
}

void CColliderCharacter::Destroy() {
    // Asked before this method opens its own scope, because that scope is an order too and the
    // collider would end up waiting for itself.
    if (DestroyWaitsForOrder())
        return;
    const CColliderOrderScope order(GetScene());
    Sleep();
    if (IsInScene())
        LeaveScene();
    if (GetVisibilityPhantom())
        DestroyVisibilityPhantom();
    // The collider may be deleted inside this call, so nothing after it may touch a member.
    DestroyNow();
}

// Takes the collider out of the scene and drops its visibility phantom. Nothing here puts either
// back.
void CColliderCharacter::Resettle() {
    if (IsInScene())
        LeaveScene();
    if (GetVisibilityPhantom())
        DestroyVisibilityPhantom();
}

void CColliderCharacter::Sleep() {
    if (m_flags & COLLIDER_FLAG_AWAKE)
        m_context->m_slidingCount = 0;
    CColliderBase::Sleep();
}

void CColliderCharacter::ClearMoveTo() {
    // Zeroing the direction makes IsIdle true afterwards. Callers that want to keep a new
    // direction must therefore store it after this call, or not call it at all.
    m_moveDirection = {0, 0, 0};
    m_targetPosition = {0, 0, 0};
    m_flags &= ~(CHARACTER_FLAG_MOVING_TO_TARGET | CHARACTER_FLAG_KEEP_SPEED);
}

// ---------------------------------------------------------------------------
// What the agent reads

Vec3 CColliderCharacter::GetVelocity() const {
    return PhysVecToGame(m_estimatedVelocity);
}

Point3f CColliderCharacter::GetPositionInterpolated() const {
    const Vec3 p = GetScene()->ExtrapolatePosition(m_estimatedVelocity, m_previousPosition);
    return PhysPointToGame({p.x, p.y, p.z, GetPosition().tag});
}

Vec3 CColliderCharacter::GetLinearVelocity() const {
    const Vec3 velocity = GetRigidBody()->GetLinearVelocity();
    // Below 0.01 kit units per second the body counts as standing still, which hides the small
    // leftovers of the drive.
    return MathLengthSq(velocity) < 0.0001f ? Vec3{0, 0, 0} : PhysVecToGame(velocity);
}

Vec3 CColliderCharacter::GetWorldPositionInterpolated() const {
    if (!IsInScene())
        return GetWorldPosition();
    // The body's position is its centre; half the height is taken off to get back to the foot.
    return PhysVecToGame(GetScene()->InterpolatedPosition(GetRigidBody()) - Vec3{0, 0, m_height * 0.5f});
}

CollideMoveState CColliderCharacter::GetMoveState() const {
    const Point3f& p = GetPosition();
    return {{p.x, p.y, p.z}, int32_t(p.tag), GetVelocity()};
}

uint32_t CColliderCharacter::GetSupportFlags() const {
    // The bits combine: unsupported alone gives 4, sliding alone 1, both together 5.
    return (m_context->m_unsupportedCount > 0 ? 4u : 0u) | (m_context->m_slidingCount > 0 ? 1u : 0u);
}

uint32_t CColliderCharacter::GetMovementMode() const {
    return CollideCharacterMovementMode(m_context->GetState());
}

bool CColliderCharacter::CanJump() const {
    const uint32_t mode = GetMovementMode();
    return (mode == 0 && m_context->m_slidingCount == 0) || mode == 4;
}

bool CColliderCharacter::IsSliding() const {
    // A count of 1 already blocks jumping from mode 0 and sets the support bit, but only from 4 on
    // is the character reported as sliding.
    return m_context->m_slidingCount >= 4;
}

bool CColliderCharacter::IsIdle() const {
    if (m_flags & CHARACTER_FLAG_MOVING_TO_TARGET)
        return false;
    return CoCharIsZero(m_moveDirection, 0.01f);
}

bool CColliderCharacter::IsUnderwater() const {
    const Vec3 foot = GetScene()->ExtrapolatePosition(m_estimatedVelocity, m_previousPosition);
    return foot.z <= CHARACTER_WATER_DEPTH;
}

// ---------------------------------------------------------------------------
// Queries with the proxy's capsule

CPhysShape* CColliderCharacter::ProxyShape() const {
    // Uses the same key as the constructor, so queries are made with the very shape that the proxy
    // moves with.
    return GetScene()->ShapeCache().GetCapsule(CollideCapsuleKey::Make(m_radius, m_height));
}

bool CColliderCharacter::GetPenetrations(const Point3f& at, std::vector<CollidePenetration>* out) {
    return CollideShapeGetPenetrations(GetScene()->QuerySpace(), ProxyShape(), MATH_QUAT_IDENTITY, WorldPointOf(at),
                                       out);
}

bool CColliderCharacter::ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit) {
    CCollideScene& scene = *GetScene();
    return CollideShapeCastFirstHit(scene.QuerySpace(), nullptr, ProxyShape(), MATH_QUAT_IDENTITY,
                                    CollideSceneKitPoint(scene, from), CollideSceneKitPoint(scene, to),
                                    COLLIDE_DEFAULT_LAYER_MASK, hit);
}

bool CColliderCharacter::ShapeCastFromPosition(const Vec3& offset, CollideHit* hit) {
    const Vec3 from = PhysVecToGame(m_proxy->GetPosition());
    const Vec3 to = from + offset;
    // The proxy's position is already in world space, hence tag 0 on both ends. The offset is in
    // game units.
    return ShapeCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, hit);
}

bool CColliderCharacter::RayCast(const Point3f& from, const Point3f& to, CollideHit* hit) {
    return GetScene()->RayCast(from, to, COLLIDE_DEFAULT_LAYER_MASK, hit);
}

// ---------------------------------------------------------------------------
// Requests

void CColliderCharacter::Jump() {
    if (!IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    Wake();
    // Only a request: FillInput hands it to the state machine in the next step and clears it, so
    // one call gives one jump.
    m_flags |= CHARACTER_FLAG_JUMP;
}

void CColliderCharacter::JumpTimed(uint32_t durationMs) {
    // Being outside the scene is tested first, so such a call is dropped quietly. A duration of
    // zero is refused and leaves the earlier one unchanged.
    if (!IsInScene() || !CollideOrderAccepts(durationMs != 0, "durationMs"))
        return;
    const CColliderOrderScope order(GetScene());
    m_jumpDurationMs = durationMs;
    Wake();
    m_flags |= CHARACTER_FLAG_JUMP | CHARACTER_FLAG_JUMP_TIMED;
}

void CColliderCharacter::ApplyMoveFlags(uint32_t moveFlags) {
    m_context->SetFilterEnable(!(moveFlags & CHARACTER_MOVE_NO_ACCELERATION_LIMIT));
    const struct {
        uint32_t move;
        uint32_t flag;
    } map[] = {{CHARACTER_MOVE_TURN, CHARACTER_FLAG_TURN_TO_MOVEMENT},
               {CHARACTER_MOVE_NO_ACCELERATION_LIMIT, CHARACTER_FLAG_NO_ACCELERATION_LIMIT},
               {CHARACTER_MOVE_LIMIT_SIDE_BACK, CHARACTER_FLAG_LIMIT_SIDE_BACK},
               {CHARACTER_MOVE_FLAG_20, CHARACTER_FLAG_MOVE_FLAG_20}};
    // Each flag is either set or cleared, so the flags of an earlier order do not linger when the
    // new one leaves them out.
    for (const auto& entry : map)
        m_flags = (moveFlags & entry.move) ? (m_flags | entry.flag) : (m_flags & ~entry.flag);
}

void CColliderCharacter::SetMoveDirection(const Vec3& direction, uint32_t moveFlags) {
    if (!IsInScene())
        return;
    // Neither a unit nor a zero vector (not a number among them): refused.
    const bool isUnit = CoCharIsUnit(direction);
    // A zero vector is a valid order and means no movement; a length of 0.5 is neither and is
    // refused.
    const bool isZero = MathLengthSq(direction) <= 0.0001f;
    if (!CollideOrderAccepts(isUnit || isZero, "isUnit || isZero"))
        return;
    const CColliderOrderScope order(GetScene());
    ApplyMoveFlags(moveFlags);
    // Has to run before the new direction is stored, because clearing the target also zeroes the
    // direction.
    if (m_flags & CHARACTER_FLAG_MOVING_TO_TARGET)
        ClearMoveTo();
    // Game z points the opposite way to kit z, so it changes sign.
    m_moveDirection = isUnit ? Vec3{direction.x, direction.y, -direction.z} : Vec3{0, 0, 0};
    Wake();
}

void CColliderCharacter::MoveTo(const Point3f& target, uint32_t moveFlags) {
    if (!IsInScene() ||
        !CollideOrderAccepts(CollidePointInside(*GetScene(), target), "m_scene->BroadphaseContains(worldPosition)"))
        return;
    const CColliderOrderScope order(GetScene());
    ApplyMoveFlags(moveFlags);
    m_targetPosition = PhysVecFromGame({target.x, target.y, target.z});
    m_flags |= CHARACTER_FLAG_MOVING_TO_TARGET;
    Vec3 direction = m_targetPosition - m_proxy->GetPosition();
    // Already at the target there is no direction to normalise, so any unit vector will do: the
    // state machine is never handed a zero or undefined one while a target is set.
    if (MathLength(direction) < 0.01f || !MathNormalizeInPlace(&direction, 1e-6f))
        direction = {1, 0, 0};
    m_moveDirection = direction;
    Wake();
}

void CColliderCharacter::SetFacing(const Vec3& direction) {
    if (!CollideOrderAccepts(CoCharIsUnit(direction), "MathIsUnitVector(facing, EPSILON_POINT_COMPARE)"))
        return;
    // Stored in the frame of the platform ridden, if there is one; FillInput turns it into world
    // space before use. SetFacingWorld takes a world direction and converts it first.
    m_facing = {direction.x, direction.y, -direction.z};
}

void CColliderCharacter::SetFacingWorld(const Vec3& direction) {
    if (!CollideOrderAccepts(CoCharIsUnit(direction), "MathIsUnitVector(facing, 0.01f)"))
        return;
    m_facing = CollideCharacterFacingLocal(*this, direction);
}

void CColliderCharacter::SetGravity(float gravity) {
    // A positive gravity pulls down, which is negative z in kit space. At 32 game units to the kit
    // unit, 320 becomes -10.
    if (CollideOrderAccepts(std::isfinite(gravity), "std::isfinite(gravity)"))
        m_gravity = -gravity * PHYS_KIT_PER_GAME;
}

void CColliderCharacter::SetMoveSpeed(float speed) {
    // A negative or non-finite speed is refused and the previous one stays.
    if (CollideOrderAccepts(CollideFiniteNotNegative(speed), "speed >= 0"))
        m_moveSpeed = speed * PHYS_KIT_PER_GAME;
}

void CColliderCharacter::SetSwimmingDisabled(bool on) {
    m_flags = on ? (m_flags | CHARACTER_FLAG_SWIMMING_DISABLED) : (m_flags & ~CHARACTER_FLAG_SWIMMING_DISABLED);
}

void CColliderCharacter::Stop() {
    if (!IsInScene())
        return;
    const CColliderOrderScope order(GetScene());
    // Wakes the collider although it is told to stop: the state machine still has to run with no
    // input to bring the motion to an end.
    Wake();
    ClearMoveTo();
}

void CColliderCharacter::Teleport(const Point3f& point) {
    const CColliderOrderScope order(GetScene());
    Point3f place = point;
    // A place outside the scene is not refused but replaced by the last good one, so the character
    // still stops and wakes.
    if (!GetScene()->BroadphaseContains(WorldPointOf(point)))
        place = m_lastGoodPosition;
    SetPosition(place);
    m_lastGoodPosition = place;
    PlaceProxy(WorldPointOf(place), {0, 0, 0});
    Wake();
}

void CColliderCharacter::TeleportAndAdvance(const Point3f& point) {
    const CColliderOrderScope order(GetScene());
    Teleport(point);
    // Lets the next Advance run in full even if the body has been deactivated; otherwise that
    // would send the collider to sleep before its step.
    m_flags |= CHARACTER_FLAG_ADVANCE_ONCE;
    Wake();
}

void CColliderCharacter::SetMoveState(const CollideMoveState& state) {
    if (!IsInScene() || !CollideOrderAccepts(CollideFiniteVector(state.velocity), "CollideFiniteVector(velocity)"))
        return;
    const CColliderOrderScope order(GetScene());
    Point3f place = {state.position.x, state.position.y, state.position.z, uint32_t(state.tag)};
    Vec3 velocity = PhysVecFromGame(state.velocity);
    if (GetScene()->BroadphaseContains(WorldPointOf(place))) {
        m_lastGoodPosition = place;
    } else {
        place = m_lastGoodPosition;
        // The velocity belonged to the refused place, so it is dropped along with it.
        velocity = {0, 0, 0};
    }
    SetPosition(place);
    Wake();
    PlaceProxy(WorldPointOf(place), velocity);
}

void CColliderCharacter::PlaceProxy(const Vec3& worldPosition, const Vec3& velocity) {
    m_proxy->SetPosition(worldPosition);
    m_proxy->SetLinearVelocity(velocity);
    // The body is dragged after the proxy, so this must follow both setters. The velocity set here
    // is what FillInput reads in the next step.
    SyncBody();
}

// ---------------------------------------------------------------------------
// Scene callbacks

void CColliderCharacter::OnBroadphaseBorder() {
    // Brings the character back to the edge and stops it before the body is added again, so the
    // body enters at a position within the bounds. Unlike the base, this does not tell the
    // listener.
    PlaceProxy(CoCharClamp(m_proxy->GetPosition(), CoCharWorldBounds(GetScene())), {0, 0, 0});
    GetScene()->AddEntity(GetRigidBody());
}

void CColliderCharacter::OnPlatformMoved(IMovingPlatform* platform) {
    ASSERTMSG(platform == GetParentPlatform(), "movingPlatform == m_parentMovingPlatform");
    if (platform != GetParentPlatform())
        return;
    // The stored position is local to the platform, so putting it through the new frame moves the
    // character along: local x 2 in a frame shifted by 20 gives 22. An untagged position is
    // already in world space.
    PhysPoint point = PhysPointFromGame(GetPosition());
    if (point.GetSectionId() >= 0)
        platform->GetSectionFrame().TransformToWorld(&point);
    m_proxy->SetPosition({point.x, point.y, point.z});
    m_proxy->SetLinearVelocity({0, 0, 0});
    Wake();
    SyncBody();
}

void CColliderCharacter::SyncBody() {
    const Vec3 position = m_proxy->GetPosition();
    // Measured from the start of the step, not from the last call, because m_previousPosition
    // moves on only in Advance. Calling this twice in a step gives the whole displacement. A shift
    // of 1 gives 25 units per second and is kept; 1.3 gives 32.5 and is taken as a teleport.
    m_estimatedVelocity = (position - m_previousPosition) * (1.0f / COLLIDE_STEP_SECONDS);
    if (MathLengthSq(m_estimatedVelocity) > kCoCharTeleportSpeedSq) {
        m_estimatedVelocity = {0, 0, 0};
        m_previousPosition = position;
    }
    if ((m_flags & CHARACTER_FLAG_TURN_TO_MOVEMENT) && MathLengthSq(m_estimatedVelocity) >= 0.0001f) {
        Vec3 facing = m_estimatedVelocity;
        // Above the water depth the facing is kept level; at or below it the character may tilt up
        // or down. Purely vertical movement then leaves nothing to normalise and the old facing
        // stays.
        if (position.z > CHARACTER_WATER_DEPTH)
            facing.z = 0.0f;
        if (MathNormalizeInPlace(&facing, 1e-4f))
            m_facing = facing;
    }
    CPhysBody* body = GetRigidBody();
    const Vec3 target = position + Vec3{0, 0, m_height * 0.5f};
    const Vec3 bodyPosition = body->GetPosition();
    Vec3 velocity = {0, 0, 0};
    if (!CoCharIsZero(target - bodyPosition, 0.01f)) {
        // The velocity that closes the gap in exactly one step. If that is too fast, the body is
        // placed at the target instead and stands still.
        velocity = (target - bodyPosition) * (1.0f / COLLIDE_STEP_SECONDS);
        if (MathLengthSq(velocity) > kCoCharTeleportSpeedSq) {
            body->SetPosition(target);
            velocity = {0, 0, 0};
        }
    }
    // The body is activated only when its velocity really changes. A character at rest is left
    // alone, so the kit can deactivate its body and Advance can then put the collider to sleep.
    if (!CoCharIsZero(velocity - body->GetLinearVelocity(), 0.001f)) {
        body->Activate();
        body->SetLinearVelocity(velocity);
    }
}

// ---------------------------------------------------------------------------
// The step

void CColliderCharacter::Advance(float time, uint32_t step) {
    if (!IsInScene())
        return;
    // Catches up to where the proxy stood at the last SyncBody, which becomes the start of this
    // step. After a teleport the estimate is zero and the point stays where SyncBody put it.
    m_previousPosition = m_previousPosition + m_estimatedVelocity * COLLIDE_STEP_SECONDS;
    if (!GetRigidBody()->IsActive()) {
        if (!(m_flags & CHARACTER_FLAG_ADVANCE_ONCE))
            return Sleep();
        m_flags &= ~CHARACTER_FLAG_ADVANCE_ONCE;
    }
    const Vec3 p = m_proxy->GetPosition();
    const Aabb bounds = CoCharWorldBounds(GetScene());
    const Vec3 clamped = CoCharClamp(p, bounds);
    if (clamped.x != p.x || clamped.y != p.y || clamped.z != p.z) {
        // This step is spent on bringing the character back. m_lastTick is not updated, so the
        // next step sees a gap and refreshes the proxy's contacts: last 10, clamped in 11, and 12
        // is neither 10 nor 11.
        PlaceProxy(clamped, {0, 0, 0});
        m_speed = 0.0f;
        return;
    }
    // Places the box so that it spans from the step height to the top of the head: its centre is
    // at (height + step) / 2 and its half height is (height - step) / 2. What it touches is too
    // high to step onto.
    m_stepPhantom->SetPosition(p + Vec3{0, 0, (m_height + CHARACTER_STEP_HEIGHT) * 0.5f});
    CharacterInput input;
    FillInput(input, p, time);
    Integrate(input, step);
    m_lastTick = step;
}

void CColliderCharacter::FillInput(CharacterInput& input, const Vec3& position, float time) {
    input.inputLR = 0.0f;
    input.inputUD = -1.0f;
    input.up = {0, 0, 1};
    input.forward = m_moveDirection;
    input.surfaceInfo.supportedState = PHYS_SUPPORT_SUPPORTED;
    input.stepInfo = {time - COLLIDE_STEP_SECONDS, time, COLLIDE_STEP_SECONDS, 1.0f / COLLIDE_STEP_SECONDS};
    input.position = position;
    input.velocity = m_proxy->GetLinearVelocity();
    input.characterGravity = {0, 0, m_gravity};
    input.moveRelation = CHARACTER_MOVE_FORWARD;
    // Copied before the jump bits are cleared at the end, so the state machine sees a jump in
    // exactly one step.
    input.flags = m_flags;
    input.moveSpeed = m_moveSpeed;
    input.targetPosition = m_targetPosition;
    input.arrivalTolerance = CHARACTER_ARRIVAL_TOLERANCE;
    input.jumpDurationMs = m_jumpDurationMs;
    if (IsIdle()) {
        input.inputUD = 0.0f;
    } else if (!(m_flags & CHARACTER_FLAG_MOVING_TO_TARGET)) {
        Vec3 facing = m_facing;
        if (IMovingPlatform* platform = GetParentPlatform())
            facing = platform->GetSectionFrame().DirectionToWorld(facing);
        const float dot = MathDot(facing, m_moveDirection);
        // Up to 60 degrees from the facing counts as forward, from 112.5 degrees on as backward,
        // and what lies between as sideways. A right angle gives 0, which is sideways; 120 degrees
        // gives -0.5, which is backward.
        if (dot < 0.5f)
            input.moveRelation = dot <= -0.38268343f ? CHARACTER_MOVE_BACKWARD : CHARACTER_MOVE_SIDEWAYS;
    }
    m_flags &= ~(CHARACTER_FLAG_JUMP | CHARACTER_FLAG_JUMP_TIMED);
}

// Finds the support, lets the state machine turn it into a velocity and moves the proxy with that
// velocity. Each stage needs the result of the one before, so the order is fixed.
void CColliderCharacter::Integrate(CharacterInput& input, uint32_t step) {
    CStepPhantomOverlaps overlaps(m_stepPhantom, CoCharLayerRow(GetScene(), m_stepPhantom));
    const float cosine = m_proxy->GetMaxSlopeCosine();
    CProxyCollector a(&overlaps, m_moveDirection, cosine);
    CProxyCollector b(&overlaps, m_moveDirection, cosine);
    // No body moves until the step finishes: the proxy asks the closest
    // points at a position once.
    m_proxy->HoldWorld();
    // Contacts kept from the last step are stale when the ground itself moves or when steps were
    // missed, so they are gathered afresh.
    if (GetParentPlatform() || (step != m_lastTick && step != m_lastTick + 1))
        m_proxy->RefreshManifold(&a);
    // Replaces the supported state that FillInput put in as a start; the state machine reads the
    // result in Update.
    m_proxy->CheckSupport({0, 0, -1}, &a, &input.surfaceInfo);
    CharacterOutput output;
    m_context->Update(input, output);
    m_proxy->SetLinearVelocity(output.velocity);
    m_proxy->Integrate(input.stepInfo, {0, 0, 0}, &b, &a);
    // Released before FinishStep, which may place the body directly and so break the promise that
    // no body moves.
    m_proxy->ReleaseWorld();
    FinishStep(output, a.GetPlatformSection());
}

void CColliderCharacter::FinishStep(const CharacterOutput& output, int32_t platformSection) {
    // The parent is set first because the local position below is worked out in its frame. The
    // position is stored relative to it, so OnPlatformMoved can carry the character along.
    SetParentPlatform(platformSection);
    const PhysPoint local = ToPlatformLocal(m_proxy->GetPosition());
    SetPosition(PhysPointToGame(local));
    // Must come before ClearMoveTo, or the direction from the state machine would overwrite the
    // zero and the character would walk on past its target.
    m_moveDirection = output.direction;
    m_speed = output.speed;
    if (output.flags & CHARACTER_OUTPUT_TARGET_REACHED) {
        ClearMoveTo();
        Post(COLLIDER_NOTIFY_TARGET_REACHED);
    }
    if (output.flags & CHARACTER_OUTPUT_ARRIVING)
        m_flags |= CHARACTER_FLAG_KEEP_SPEED;
    SyncBody();
    UpdateVisibilityPhantom(m_proxy->GetPosition(), false);
}

// ---------------------------------------------------------------------------

CharacterSetup CollideCharacterSetup(uint32_t agentFlags, const Point3f& position, float height, float radius,
                                     float maxSlopeDegrees) {
    CharacterSetup setup;
    // The lowest bit selects layer 2, which the constructor turns into the local player flag.
    setup.layer = (agentFlags & 1) ? 2 : 1;
    setup.position = position;
    setup.radius = radius;
    // In game units: radius 20 with height 30 becomes 40.1. The constructor applies its own
    // minimum in kit units later.
    setup.height = height < 2.0f * radius ? 2.0f * radius + 0.1f : height;
    setup.maxSlopeDegrees = maxSlopeDegrees;
    return setup;
}

CColliderCharacter* CollideCreateCharacter(uint32_t agentFlags, const Point3f& position, float height, float radius,
                                           float maxSlopeDegrees, IColliderNotify* listener) {
    auto* scene = dynamic_cast<CCollideScene*>(CollideSceneGet());
    // The cast gives null both when there is no scene and when the scene is of another type.
    if (!scene)
        return nullptr;
    if (!CollideColliderPlaceable(*scene, position, height, radius))
        return nullptr;
    // The new collider is asleep and outside the scene: the caller has to call EnterScene, and
    // later Destroy to delete it.
    return new CColliderCharacter(scene, listener,
                                  CollideCharacterSetup(agentFlags, position, height, radius, maxSlopeDegrees));
}

}  // namespace MapCollide
