/*
 * Runs a box body that the physics kit moves, while this code only chooses its linear velocity.
 * LaunchTo, RunTo and MoveTo check their input, store mode, target and speed, and set a first
 * velocity through Steer. Advance then adjusts it each step: gravity for a ballistic flight, a
 * ground probe for a ground run, nothing for a straight one. Speeds and the radius are kept in kit
 * units, but the target stays a tagged game point. A new collider has its body already, yet
 * Advance ignores it until EnterScene.
 */
#include "Engine/Map/Collide/CoDynamic.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoOrder.h"
#include "Engine/Map/Collide/CoPhantom.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CoShapeKey.h"

#include <cmath>

namespace MapCollide {

namespace {

constexpr uint32_t kCoDynamicColour = 0xFF800080u;
// Targets this close per axis (kit units) count as the same target.
constexpr float kCoDynamicSameTarget = 0.01f;

// The faces count as inside. A NaN coordinate fails its comparisons and so counts as outside.
bool CoDynamicInside(const Aabb& box, const Vec3& p) {
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
           p.z >= box.min.z && p.z <= box.max.z;
}

class CColliderDynamic final : public CColliderBase, public IColliderDynamic {
public:
    CColliderDynamic(CCollideScene* scene, IColliderNotify* notify, float radius)
        : CColliderBase(COLLIDER_KIND_DYNAMIC, scene, notify), m_radius(radius * PHYS_KIT_PER_GAME) {}

    void CreateBody(const Vec3& worldPosition, float mass);

    // ICollider, IEntity.
    CColliderBase* GetColliderBase() override { return this; }
    ICollider* AsCollider() override { return this; }

    // ISceneCollider.
    void Advance(float time, uint32_t stepCounter) override;
    void Resettle() override {}
    void OnContact(const CollideHit& hit) override { Post(COLLIDER_NOTIFY_DYNAMIC_CONTACT, {nullptr, &hit}); }

    // IColliderDynamic.
    void DestroyCollider() override;
    void Destroy() override;
    void EnterScene() override;
    void LeaveScene() override;
    Vec3 GetVelocity() override { return PhysVecToGame(GetRigidBody()->GetLinearVelocity()); }
    Point3f GetColliderPosition() override { return PhysPointToGame(ToPlatformLocal(GetRigidBody()->GetPosition())); }
    Point3f GetInterpolatedPosition() override { return PhysPointToGame(ToPlatformLocal(KitInterpolated())); }
    Vec3 GetWorldPosition() override { return PhysVecToGame(GetRigidBody()->GetPosition()); }
    // Uses the scene's interpolated position, whereas GetInterpolatedPosition extrapolates from
    // the velocity through KitInterpolated, so the two may differ by more than the platform's
    // frame.
    Vec3 GetInterpolatedWorldPosition() override {
        return PhysVecToGame(InScene() ? GetScene()->InterpolatedPosition(GetRigidBody()) : GetRigidBody()->GetPosition());
    }
    void GetDynamicState(CollideDynamicState* out) override;
    Point3f GetTarget() override { return m_target; }
    void LaunchTo(const Point3f& target, float speed) override { Head(DYNAMIC_MODE_BALLISTIC, target, speed); }
    void SetVelocity(const Vec3& velocity) override;
    void RunTo(const Point3f& target, float speed) override { Head(DYNAMIC_MODE_GROUND, target, speed); }
    void MoveTo(const Point3f& target, float speed) override { Head(DYNAMIC_MODE_STRAIGHT, target, speed); }
    void Retarget(const Point3f& target) override;
    void Teleport(const Point3f& position) override;
    void SetDynamicState(const CollideDynamicState& state) override;

private:
    bool InScene() const { return (m_flags & COLLIDER_FLAG_ENTERED_SCENE) != 0; }
    Vec3 KitInterpolated() const;
    Vec3 TargetWorld();
    void Head(uint32_t mode, const Point3f& target, float speed);
    // Asserted when the point lies off the world.
    bool AcceptsPoint(const Point3f& point);
    // The body's velocity for the mode towards the target.
    void Steer();
    void GiveVelocity(const Vec3& kitVelocity);
    void FollowGround();

    // Kit units per second. Zero until an order sets it, which is how Retarget knows that there is
    // no run or flight to redirect.
    float m_desiredSpeed = 0.0f;
    uint32_t m_mode = DYNAMIC_MODE_NONE;
    // Half the box's edge in kit units, converted once in the constructor.
    float m_radius;
    // Game units, in the frame its tag names. It goes through TargetWorld before any use against
    // the body's position.
    Point3f m_target = {0, 0, 0, 0};
};

void CColliderDynamic::CreateBody(const Vec3& worldPosition, float mass) {
    const CollideBoxKey key = CollideBoxKey::FromSize(m_radius);
    // A solid cube of half extent r: mass x (2r)^2 / 6 about each axis.
    const float inertia = mass * 4.0f * m_radius * m_radius / 6.0f;
    PhysBodyInfo info;
    info.layer = COLLIDE_DYNAMIC_LAYER;
    info.shape = GetScene()->ShapeCache().GetBox(key);
    info.position = worldPosition;
    info.mass = mass;
    info.inertia = {inertia, inertia, inertia};
    info.motionType = PHYS_MOTION_DYNAMIC;
    info.quality = PHYS_QUALITY_BULLET;
    CPhysBody* body = CPhysBody::Create(info);
    SetBody(body, kCoDynamicColour, CollideEntityUserData(this));
    // Drops the reference that Create returned, once SetBody has taken the body over. Released any
    // earlier, the body could be gone before the base held it.
    body->Release();
}

// Outside the scene the last position is used as it stands, since a velocity left on the body
// would otherwise carry it ahead of where it rests.
Vec3 CColliderDynamic::KitInterpolated() const {
    CPhysBody* body = GetRigidBody();
    if (!InScene())
        return body->GetPosition();
    return GetScene()->ExtrapolatePosition(body->GetLinearVelocity(), body->GetPosition());
}

// Resolved again on each call, so a target given in a platform's frame is found where that
// platform is now.
Vec3 CColliderDynamic::TargetWorld() {
    Vec3 world;
    GetScene()->ToWorldPoint(&world, m_target);
    return PhysVecFromGame(world);
}

// Wakes the body before setting the velocity, so that a body at rest in the kit sets off.
void CColliderDynamic::GiveVelocity(const Vec3& kitVelocity) {
    GetRigidBody()->Activate();
    GetRigidBody()->SetLinearVelocity(kitVelocity);
}

// Aims once, from where the body is now. A ground run also starts with the straight velocity,
// height included, until FollowGround replaces it in the next Advance. With no mode the body is
// stopped.
void CColliderDynamic::Steer() {
    const Vec3 from = GetRigidBody()->GetPosition();
    const Vec3 to = TargetWorld();
    switch (m_mode) {
    case DYNAMIC_MODE_BALLISTIC: GiveVelocity(CollideDynamicLaunchVelocity(from, to, m_desiredSpeed)); break;
    case DYNAMIC_MODE_GROUND:
    case DYNAMIC_MODE_STRAIGHT: GiveVelocity(CollideDynamicStraightVelocity(from, to, m_desiredSpeed)); break;
    default: GiveVelocity({0, 0, 0}); break;
    }
}

// Both checks come before the first write, so a refused order leaves the old mode, target and
// velocity in force. The three fields are set before Steer because it reads them all.
void CColliderDynamic::Head(uint32_t mode, const Point3f& target, float speed) {
    if (!AcceptsPoint(target) || !CollideOrderAccepts(CollideFinitePositive(speed), "speed > 0"))
        return;
    const CColliderOrderScope order(GetScene());
    m_desiredSpeed = speed * PHYS_KIT_PER_GAME;
    m_mode = mode;
    m_target = target;
    Steer();
}

bool CColliderDynamic::AcceptsPoint(const Point3f& point) {
    return CollideOrderAccepts(CollidePointInside(*GetScene(), point), "m_scene->BroadphaseContains(worldPosition)");
}

void CColliderDynamic::SetVelocity(const Vec3& velocity) {
    if (!CollideOrderAccepts(CollideFiniteVector(velocity), "CollideFiniteVector(velocity)"))
        return;
    const CColliderOrderScope order(GetScene());
    m_mode = DYNAMIC_MODE_BALLISTIC;
    // Only the horizontal part counts, as that is the speed CollideDynamicLaunchVelocity divides
    // by to get the flight time. {96, 128, -64} is stored as 160 game units per second, and a
    // purely vertical velocity as 0, after which Retarget refuses. The target is left as it was.
    m_desiredSpeed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) * PHYS_KIT_PER_GAME;
    GiveVelocity(PhysVecFromGame(velocity));
}

void CColliderDynamic::Retarget(const Point3f& target) {
    ASSERTMSG(m_desiredSpeed != 0.0f, "m_desiredSpeed");
    if (m_desiredSpeed == 0.0f || !AcceptsPoint(target))
        return;
    const CColliderOrderScope order(GetScene());
    // Both targets are compared as world points in kit units, because points with different tags
    // can have different coordinates and still be the same place.
    const Vec3 current = TargetWorld();
    Vec3 next;
    GetScene()->ToWorldPoint(&next, target);
    const Vec3 d = PhysVecFromGame(next) - current;
    if (std::fabs(d.x) <= kCoDynamicSameTarget && std::fabs(d.y) <= kCoDynamicSameTarget &&
        std::fabs(d.z) <= kCoDynamicSameTarget)
        return;
    m_target = target;
    SetParentFromPoint(target);
    Steer();
}

// Moves the body only: velocity, mode and target stay, so a flight or run goes on from the new
// place.
void CColliderDynamic::Teleport(const Point3f& position) {
    if (!AcceptsPoint(position))
        return;
    const CColliderOrderScope order(GetScene());
    SetParentFromPoint(position);
    Vec3 world;
    GetScene()->ToWorldPoint(&world, position);
    GetRigidBody()->SetPosition(PhysVecFromGame(world));
}

// The position is in the parent platform's frame and carries its tag. Speed goes back to game
// units, so SetDynamicState can take the result unchanged.
void CColliderDynamic::GetDynamicState(CollideDynamicState* out) {
    const Point3f position = GetColliderPosition();
    out->position = {position.x, position.y, position.z};
    out->positionTag = int32_t(position.tag);
    out->target = {m_target.x, m_target.y, m_target.z};
    out->targetTag = int32_t(m_target.tag);
    out->velocity = GetVelocity();
    out->speed = m_desiredSpeed * PHYS_GAME_PER_KIT;
    out->mode = uint8_t(m_mode);
}

void CColliderDynamic::SetDynamicState(const CollideDynamicState& state) {
    const Point3f position = {state.position.x, state.position.y, state.position.z, uint32_t(state.positionTag)};
    const Point3f target = {state.target.x, state.target.y, state.target.z, uint32_t(state.targetTag)};
    // The whole state is checked before anything is written, so one bad field leaves the collider
    // as it was. Speed 0 is allowed here, unlike in Head, because a collider that was never given
    // an order reports 0.
    if (!AcceptsPoint(position) || !AcceptsPoint(target) ||
        !CollideOrderAccepts(CollideFiniteVector(state.velocity), "CollideFiniteVector(velocity)") ||
        !CollideOrderAccepts(CollideFiniteNotNegative(state.speed), "speed >= 0"))
        return;
    const CColliderOrderScope order(GetScene());
    m_desiredSpeed = state.speed * PHYS_KIT_PER_GAME;
    m_mode = state.mode;
    m_target = target;
    Teleport(position);
    // Set directly and not through Steer, so a flight saved halfway resumes with the rise or fall
    // it had instead of being launched anew.
    GiveVelocity(PhysVecFromGame(state.velocity));
}

void CColliderDynamic::EnterScene() {
    ASSERTMSG(!InScene(), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    ASSERTMSG(GetRigidBody(), "m_rigidBody");
    if (InScene() || !GetRigidBody())
        return;
    // The base enters first, then the listeners are attached, then the collider wakes. LeaveScene
    // undoes these in the opposite order.
    const CColliderOrderScope order(GetScene());
    CColliderBase::EnterScene();
    GetScene()->AttachEntityListeners(GetRigidBody());
    Wake();
}

void CColliderDynamic::LeaveScene() {
    ASSERTMSG(GetRigidBody(), "m_rigidBody");
    ASSERTMSG(InScene(), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    if (!InScene() || !GetRigidBody())
        return;
    const CColliderOrderScope order(GetScene());
    Sleep();
    GetScene()->DetachEntityListeners(GetRigidBody());
    CColliderBase::LeaveScene();
}

void CColliderDynamic::DestroyCollider() {
    Destroy();
}

void CColliderDynamic::Destroy() {
    if (DestroyWaitsForOrder())
        return;
    const CColliderOrderScope order(GetScene());
    CTelemetryZone zone("Collide::Dynamic::Destroy");
    // LeaveScene asserts that the collider is in the scene, hence the test before it. DestroyNow
    // comes last because the steps before it still need the body and the scene.
    Sleep();
    if (InScene())
        LeaveScene();
    if (GetVisibilityPhantom())
        DestroyVisibilityPhantom();
    DestroyNow();
}

// Towards the point a step length ahead, kept one unit above the ground
// under it; over a drop with nothing under the path, half a step down.
void CColliderDynamic::FollowGround() {
    const float step = COLLIDE_STEP_SECONDS * m_desiredSpeed;
    const Vec3 p = GetRigidBody()->GetPosition();
    const Vec3 target = TargetWorld();
    // The height is left out, so both the direction and the distance left are measured along the
    // ground.
    Vec3 c = {target.x - p.x, target.y - p.y, 0.0f};
    float length = 0.0f;
    MathNormalizeInPlace(&c, &length, 1e-6f);
    // Within two steps of the target the run stops steering and keeps its present direction, so it
    // cannot overshoot and turn back. At 10 units per second a step is 0.4 and this begins below
    // 0.8. From then on the mode is straight, and the body runs on past the target until a new
    // order.
    if (length < 2.0f * step) {
        Vec3 direction = GetRigidBody()->GetLinearVelocity();
        MathNormalizeInPlace(&direction, 1e-6f);
        GiveVelocity(direction * m_desiredSpeed);
        m_mode = DYNAMIC_MODE_STRAIGHT;
        return;
    }
    const CollideQuerySpace space = GetScene()->QuerySpace();
    const Vec3 e = p + c * step;
    // Lowers the second ray by one box height. If it hits something along the path, the body stays
    // level instead of sinking into it.
    const Vec3 down = {0, 0, 2.0f * m_radius};
    CollideFastHit hit;
    Vec3 next = e - Vec3{0, 0, step * 0.5f};
    // The ray runs from one step above the next point to one step plus one unit below it. With the
    // body at height 1 and a step of 0.2 that is 1.2 down to -0.2, so ground at 0 is found and the
    // next height is 1 again.
    if (CollideRayCastFirstHitFast(space, nullptr, e + Vec3{0, 0, step}, e - Vec3{0, 0, step + 1.0f},
                                   COLLIDE_DEFAULT_LAYER_MASK, &hit))
        next = {hit.position.x, hit.position.y, hit.position.z + 1.0f};
    else if (CollideRayCastFirstHitFast(space, nullptr, p - down, next - down, COLLIDE_DEFAULT_LAYER_MASK, &hit))
        next = e;
    // The horizontal part is the desired speed; any climb or descent comes on top of it.
    GiveVelocity((next - p) / COLLIDE_STEP_SECONDS);
}

void CColliderDynamic::Advance(float, uint32_t) {
    if (!InScene())
        return;
    CPhysBody* body = GetRigidBody();
    Aabb bounds;
    GetScene()->GetBounds(&bounds);
    // The bounds are in game units, so the position is converted first. Leaving the box takes the
    // collider out of the scene but does not destroy it: its holder may enter it again and still
    // has to destroy it.
    if (!CoDynamicInside(bounds, PhysVecToGame(body->GetPosition()))) {
        LeaveScene();
        return;
    }
    if (m_mode == DYNAMIC_MODE_BALLISTIC) {
        Vec3 v = body->GetLinearVelocity();
        // Takes 0.392 off the upward speed each step. The launch velocity is worked out with the
        // same constant, so changing gravity in one place only would make flights miss their
        // targets.
        v.z -= COLLIDE_DYNAMIC_GRAVITY * COLLIDE_STEP_SECONDS;
        body->SetLinearVelocity(v);
    } else if (m_mode == DYNAMIC_MODE_GROUND) {
        FollowGround();
    }
    UpdateVisibilityPhantom(body->GetPosition(), false);
}

}  // namespace

Vec3 CollideDynamicStraightVelocity(const Vec3& from, const Vec3& target, float speed) {
    return MathNormalizeCopy(target - from, 1e-6f) * speed;
}

// Under the collider's own gravity g the flight z(t) = v.z t - g t^2 / 2
// meets the target's height after T when v.z = a.z / T + g T / 2.
Vec3 CollideDynamicLaunchVelocity(const Vec3& from, const Vec3& target, float speed) {
    // From {0, 0, 2} to {0, 8, 0} at speed 4 the flight lasts 2 s, and the upward speed is -2 / 2
    // + 9.8 = 8.8.
    const Vec3 a = target - from;
    const float horizontal = std::sqrt(a.x * a.x + a.y * a.y);
    const float flight = speed > 0.0f ? horizontal / speed : 0.0f;
    // Written as a negation so that NaN takes this way out too. A tiny speed can make the time
    // infinite, which isfinite catches.
    if (!(flight > 0.0f) || !std::isfinite(flight))
        return CollideDynamicStraightVelocity(from, target, speed);
    return a / flight + Vec3{0.0f, 0.0f, 0.5f * COLLIDE_DYNAMIC_GRAVITY * flight};
}

IColliderDynamic* CollideCreateDynamic(CCollideScene* scene, const Point3f& position,
                                       IColliderNotify* notify, float radius, float mass) {
    Vec3 world;
    scene->ToWorldPoint(&world, position);
    const Vec3 kit = PhysVecFromGame(world);
    ASSERTMSG(scene->BroadphaseContains(kit), "m_scene->BroadphaseContains(worldPosition)");
    // Refused before anything is allocated, so a null result leaves nothing behind in the scene.
    if (!CollideColliderPlaceable(*scene, position, radius, radius) || !std::isfinite(mass))
        return nullptr;
    auto* collider = new CColliderDynamic(scene, notify, radius);
    collider->CreateBody(kit, mass);
    scene->LinkAsleep(collider);
    collider->SetParentFromPoint(position);
    return collider;
}

}  // namespace MapCollide
