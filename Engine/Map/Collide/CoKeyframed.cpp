/*
 * Moves a box or model collider through timed stops by driving a kit body towards a stored
 * transform. MoveTo and MoveOnRail check their input, make the collider movable if needed and fill
 * the stop list. On later steps Advance lets RailStep write the next stored transform, and
 * DriveBody then steers the body to it. Stored positions and stops may be local to a moving
 * platform, so they are turned into world transforms before they are compared with the body.
 * Riders hear when this collider wakes, sleeps, is placed elsewhere or goes away.
 */
#include "Engine/Map/Collide/CoKeyframed.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoOrder.h"
#include "Engine/Map/Collide/CoShapeKey.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>

namespace MapCollide {

namespace {

// This and the tick rate below must stay reciprocals (0.04 * 25 = 1). The 40 ms divisors in
// CollideMoveTicks and MoveOnRail rest on the same step length.
constexpr float kKeyframedStepSeconds = 0.04f;
constexpr float kKeyframedTicksPerSecond = 25.0f;
// A squared speed: its root is about 32.01 kit units per second, or 1.28 units in one step.
constexpr float kKeyframedMaxVelocitySq = 1024.64f;
// Compared with the squared vector part of a quaternion; at or below it the axis is too short to
// be normalised.
constexpr float kKeyframedDegenerateAxisSq = 1.4210855e-14f;
constexpr float kKeyframedPlaceTolerance = 0.001f;
// Squared radians for small turns, so the limit is about 0.001 rad.
constexpr float kKeyframedPlaceRotationSq = 1e-6f;
constexpr uint32_t kKeyframedBoxColour = 0x80FFFF00u;
// The odd-layer flag adds 1, so boxes are on layer 6 or 7.
constexpr unsigned kKeyframedBoxLayer = 6;
// Boxes up to this size (kit units) are shared through the scene's cache.
constexpr float kKeyframedCachedHalfWidth = 0.5f;
constexpr float kKeyframedCachedHeight = 1.0f;

// Clips a box (centre and half extents, kit units) to the scene's world box;
// the centre moves with the clipping. An axis on which nothing of the box
// lies inside keeps the box's own extent.
void KeyframedClipBox(const CollideQuerySpace& space, Vec3* centre, Vec3* half) {
    // Pointers to the components let one loop treat the three axes alike and write the results
    // back in place.
    float* c[3] = {&centre->x, &centre->y, &centre->z};
    float* e[3] = {&half->x, &half->y, &half->z};
    const float lo[3] = {space.innerMin.x, space.innerMin.y, space.innerMin.z};
    const float hi[3] = {space.innerMax.x, space.innerMax.y, space.innerMax.z};
    for (int axis = 0; axis < 3; ++axis) {
        // With centre 9, half extent 3 and a world edge at 10, the box spans 6 to 12, is cut to 6
        // to 10, and ends with centre 8 and half extent 2.
        const float from = std::max(*c[axis] - *e[axis], lo[axis]);
        const float to = std::min(*c[axis] + *e[axis], hi[axis]);
        if (to <= from)
            continue;
        *c[axis] = (from + to) * 0.5f;
        *e[axis] = (to - from) * 0.5f;
    }
}

Quat KeyframedConjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The rotation turned from `from` towards `to` about the shortest axis by
// the fraction of the angle between them.
Quat KeyframedTurnTowards(const Quat& from, const Quat& to, float fraction) {
    // The turn is expressed in world axes, which is why it is multiplied on the left of `from`
    // again at the end.
    Quat delta = MathQuatMultiply(to, KeyframedConjugate(from));
    // A quaternion and its negative are the same rotation; choosing the one with w >= 0 keeps the
    // turn at 180 degrees or less.
    if (delta.w < 0.0f)
        delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    const Vec3 axis = {delta.x, delta.y, delta.z};
    const float axisSq = MathLengthSq(axis);
    if (axisSq <= kKeyframedDegenerateAxisSq)
        return from;
    const float axisLength = std::sqrt(axisSq);
    // The vector part has length sin(angle/2) and w is cos(angle/2), so atan2 gives the half angle
    // and stays accurate for very small turns.
    const float angle = 2.0f * std::atan2(axisLength, delta.w);
    return MathQuatNormalizeFast(
        MathQuatMultiply(MathQuatFromAxisAngle(axis / axisLength, angle * fraction), from));
}

bool KeyframedRotationsMatch(const Quat& a, const Quat& b) {
    const Quat relative = MathQuatMultiply(a, KeyframedConjugate(b));
    // Twice the vector part has length 2*sin(angle/2), nearly the angle itself when small.
    // Squaring removes the sign, so a quaternion and its negative match.
    const Vec3 twice = {2.0f * relative.x, 2.0f * relative.y, 2.0f * relative.z};
    return MathLengthSq(twice) < kKeyframedPlaceRotationSq;
}

bool KeyframedPositionsMatch(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) <= kKeyframedPlaceTolerance && std::fabs(a.y - b.y) <= kKeyframedPlaceTolerance &&
           std::fabs(a.z - b.z) <= kKeyframedPlaceTolerance;
}

bool KeyframedIsSectionLocal(uint32_t tag) {
    // Both bits must be set; a tag with only one of them does not count as local to a section.
    constexpr uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL;
    return (tag & local) == local;
}

// Packs a stop into seven 32-bit words: position in 0 to 2, tag in 3, Euler angles in 4 to 6. The
// floats are copied bit by bit, not converted to integers.
CollideRailRecord KeyframedRailRecord(const KeyframedRailStop& stop) {
    const Point3f game = PhysPointToGame({stop.position.x, stop.position.y, stop.position.z, stop.tag});
    const Vec3 angles = PhysQuaternionToEuler(stop.rotation);
    // Adding 0 reports a turn of -0 as 0.
    const float values[] = {game.x, game.y, game.z, 0.0f, angles.x + 0.0f, angles.y + 0.0f, angles.z + 0.0f};
    CollideRailRecord record;
    for (uint32_t index = 0; index < 7; ++index)
        std::memcpy(&record.words[index], &values[index], sizeof(float));
    // Replaces the 0.0f placeholder copied by the loop with the tag's integer bits.
    record.words[3] = stop.tag;
    return record;
}

void KeyframedLogNotMovable(uint64_t propId) {
    LogMsg(LOG_SEVERITY_ERROR, "CColliderKeyframed::MoveTo called on non-movable collider: propId=%" PRIu64, propId);
}

// The box (a reference for the caller) of half width w and height h: shared
// through the scene's cache when small, else the collider's own, clipped to
// the world box with its centre.
CPhysShape* KeyframedBoxShape(CCollideScene* scene, float w, float h, Vec3* centre) {
    // The cache is keyed by full width and height, hence 2 * w. This path leaves the centre alone,
    // since a shared shape cannot be cut for one collider.
    if (w <= kKeyframedCachedHalfWidth && h <= kKeyframedCachedHeight) {
        CPhysShape* shape = scene->ShapeCache().GetBox({2.0f * w, h, CollideKeyHash(2.0f * w, h)});
        // The constructor releases the shape whichever path made it, so the cached one needs a
        // reference for that release.
        shape->AddRef();
        return shape;
    }
    // w is already a half extent, while h is the full height and has to be halved.
    Vec3 half = {w, w, h * 0.5f};
    KeyframedClipBox(scene->QuerySpace(), centre, &half);
    return PhysShapeCreateBox(half);
}

}  // namespace

// Chooses the length of a segment: an explicit duration wins, then the stop's own speed, then the
// rail's default. The result is at least 1 unless an assertion stops the program.
uint32_t CollideRailSegmentTicks(const Vec3& from, const KeyframedRailStop& to, float defaultSpeed) {
    if (to.durationTicks != 0)
        return to.durationTicks;
    const float speed = to.speed != 0.0f ? to.speed : defaultSpeed;
    ASSERTMSG(speed != 0.0f, "speed");
    // With neither speed set, the segment takes one tick, which avoids dividing by zero.
    if (speed == 0.0f)
        return 1;
    // A segment too short for one tick still takes one: the step divides by
    // the ticks left.
    const float ticks = std::sqrt(MathLengthSq(to.position - from)) / speed * kKeyframedTicksPerSecond;
    // A distance of 3 units at 2.5 units per second takes 1.2 seconds, so 30 ticks.
    return std::max<uint32_t>(1, MathRoundToUnsigned(ticks));
}

uint32_t CollideMoveTicks(uint32_t durationMs) {
    // Rounds to the nearest 40 ms tick: 100 ms gives 120 / 40 = 3, while 10 ms gives 30 / 40 = 0
    // and is raised to 1.
    return std::max<uint32_t>(1, (durationMs + 20) / 40);
}

// The state that only a movable collider needs, allocated in the constructor or by MakeMovable.
struct CColliderKeyframed::RailMotion {
    std::vector<KeyframedRailStop> points;
    // With a filled list, 0 means the rail has not set off yet; afterwards it is the index of the
    // stop being approached.
    uint32_t targetIndex = 0;
    float defaultSpeed = 0.0f;
    // The platform's frame is the body's transform after the inverse of
    // this one: identity for colliders with a box of their own.
    PhysTransform reference = PHYS_TRANSFORM_IDENTITY;
    // World kit units. Advance adds one step of the estimated velocity to this position, and
    // DriveBody then derives the next velocity from the distance still open to the stored target.
    Vec3 previousPosition = {0, 0, 0};
    Vec3 estimatedVelocity = {0, 0, 0};
};

CColliderKeyframed::CColliderKeyframed(CCollideScene* scene, IColliderNotify* listener, const Point3f& position,
                                       const Vec3& angles, uint64_t propId, float halfWidth, float height,
                                       uint64_t sequence, uint32_t createFlags)
    : CColliderBase(COLLIDER_KIND_KEYFRAMED, scene, listener), m_propId(propId), m_sequence(sequence) {
    if (createFlags & KEYFRAMED_CREATE_ODD_LAYER)
        m_flags |= KEYFRAMED_FLAG_ODD_LAYER;
    // The base version is named because this class's own SetPosition works on a body, and none
    // exists yet.
    CColliderBase::SetPosition(position);
    m_rotation = PhysEulerToQuaternion(angles);
    const float w = halfWidth * PHYS_KIT_PER_GAME;
    const float h = height * PHYS_KIT_PER_GAME;
    const bool movable = (createFlags & KEYFRAMED_CREATE_MOVABLE) != 0;
    // The parent has to be known before StoredTransform, which resolves a platform-local position
    // through it.
    SetParentFromPoint(position);
    const PhysTransform world = StoredTransform();
    if (movable) {
        m_rail = std::make_unique<RailMotion>();
        m_rail->previousPosition = world.translation;
    }
    PhysBodyInfo info;
    info.layer = kKeyframedBoxLayer + ((m_flags & KEYFRAMED_FLAG_ODD_LAYER) ? 1u : 0u);
    info.position = world.translation;
    info.rotation = world.rotation;
    info.motionType = movable ? PHYS_MOTION_KEYFRAMED : PHYS_MOTION_FIXED;
    info.quality = movable ? PHYS_QUALITY_KEYFRAMED : PHYS_QUALITY_FIXED;
    // For a large box this may also move info.position, because clipping to the world shifts the
    // centre.
    info.shape = KeyframedBoxShape(scene, w, h, &info.position);
    // A shifted centre is written back to the stored transform; otherwise DriveBody would pull the
    // body towards the unclipped place.
    if (info.position != world.translation) {
        StoreTransform({world.rotation, info.position});
        if (m_rail)
            m_rail->previousPosition = info.position;
    }
    CPhysBody* body = CPhysBody::Create(info);
    info.shape->Release();
    SetBody(body, kKeyframedBoxColour, CollideEntityUserData(this));
    body->Release();
    scene->LinkAsleep(this);
}

CColliderKeyframed::~CColliderKeyframed() {
    // Runs for fixed and movable colliders alike, including those that MakeMovable never
    // registered as a platform.
    GetScene()->Platforms().Unregister(this);
}

template <class F>
void CColliderKeyframed::ForEachRider(F call) {
    // A rider may leave the platform during its call.
    const std::vector<CColliderBase*> riders = m_riders;
    // The loop walks the copy, so a rider that leaves m_riders during an earlier call still gets
    // its own.
    for (CColliderBase* rider : riders)
        call(rider);
}

void CColliderKeyframed::AddRider(CColliderBase* rider) {
    // Adding a rider twice has no effect, so it gets one call per event.
    if (std::find(m_riders.begin(), m_riders.end(), rider) == m_riders.end())
        m_riders.push_back(rider);
}

void CColliderKeyframed::RemoveRider(CColliderBase* rider) {
    m_riders.erase(std::remove(m_riders.begin(), m_riders.end(), rider), m_riders.end());
}

void CColliderKeyframed::Wake() {
    // Read before the base call, so that riders hear only of a real change from asleep to awake
    // and not of repeated Wake calls.
    const bool wasAwake = (m_flags & COLLIDER_FLAG_AWAKE) != 0;
    CColliderBase::Wake();
    if (!wasAwake && IsMovable())
        ForEachRider([this](CColliderBase* rider) { rider->OnPlatformWake(this); });
}

void CColliderKeyframed::Sleep() {
    const bool wasAwake = (m_flags & COLLIDER_FLAG_AWAKE) != 0;
    CColliderBase::Sleep();
    if (wasAwake && IsMovable())
        ForEachRider([this](CColliderBase* rider) { rider->OnPlatformSleep(this); });
}

// Turns stops that are local to the departing platform into world stops while its frame can still
// be read. Left local, they would find no platform in StopTransform and their coordinates would be
// taken as world ones.
void CColliderKeyframed::OnPlatformRemoved(IMovingPlatform* platform) {
    if (IsMovable() && platform == GetParentPlatform()) {
        const CPhysSectionFrame frame = platform->GetSectionFrame();
        for (KeyframedRailStop& stop : m_rail->points) {
            // World stops and stops on other sections keep their coordinates and tag.
            if (!KeyframedIsSectionLocal(stop.tag) || (stop.tag & Point3f::TAG_SECTION_ID) != uint32_t(frame.GetSectionId()))
                continue;
            PhysTaggedTransform transform = {{stop.rotation, stop.position}, stop.tag};
            frame.TransformToWorld(&transform);
            stop.rotation = transform.transform.rotation;
            stop.position = transform.transform.translation;
            stop.tag = 0;
        }
    }
    // Comes last, after the parent has been compared and its frame used.
    CColliderBase::OnPlatformRemoved(platform);
}

bool CColliderKeyframed::HasRailTarget() {
    // Also true for a rail that has not set off. An emptied rail gives 0 < 0, so false.
    return m_rail && m_rail->targetIndex < m_rail->points.size();
}

const std::vector<KeyframedRailStop>& CColliderKeyframed::GetRailStops() const {
    // Gives callers a valid reference to an empty list when the collider has no rail.
    static const std::vector<KeyframedRailStop> none;
    return m_rail ? m_rail->points : none;
}

uint32_t CColliderKeyframed::GetRailTargetIndex() const {
    return m_rail ? m_rail->targetIndex : 0;
}

void CColliderKeyframed::GetTransform(Vec3* position, Vec3* angles) {
    CPhysBody* body = GetRigidBody();
    ASSERTMSG(body, "m_rigidBody");
    if (!body)
        return;
    *position = PhysVecToGame(body->GetPosition());
    *angles = PhysQuaternionToEuler(body->GetRotation());
}

Vec3 CColliderKeyframed::GetInterpolatedPosition() {
    // A movable collider is extrapolated from the same position and velocity that DriveBody
    // maintains; a fixed one is simply where it is stored.
    const Vec3 kit = IsMovable() ? GetScene()->ExtrapolatePosition(m_rail->estimatedVelocity, m_rail->previousPosition)
                                 : StoredTransform().translation;
    return PhysVecToGame(kit);
}

Vec3 CColliderKeyframed::GetRotationInterpolated() {
    CPhysBody* body = GetRigidBody();
    ASSERTMSG(body, "m_rigidBody");
    if (!body)
        return {0, 0, 0};
    // Interpolation is asked for only when the body is in the world; otherwise its own rotation is
    // used.
    const bool inWorld = GetScene()->GetWorld()->IsInWorld(body);
    return PhysQuaternionToEuler(inWorld ? GetScene()->InterpolatedRotation(body) : body->GetRotation());
}

void CColliderKeyframed::GetTransformInterpolated(Vec3* position, Vec3* angles) {
    *position = GetInterpolatedPosition();
    *angles = GetRotationInterpolated();
}

// The stored transform in world kit units, through the parent platform
// when the position is local to it.
PhysTransform CColliderKeyframed::StoredTransform() const {
    const PhysPoint point = PhysPointFromGame(GetPosition());
    PhysTaggedTransform transform = {{m_rotation, {point.x, point.y, point.z}}, point.tag};
    // Both conditions matter: a collider can have a parent platform while its position carries no
    // local tag, and is then already in world units.
    if (IMovingPlatform* platform = GetParentPlatform(); platform && KeyframedIsSectionLocal(point.tag))
        platform->GetSectionFrame().TransformToWorld(&transform);
    return transform.transform;
}

// The reverse of StoredTransform: takes a world transform and keeps it relative to the parent
// platform, if there is one.
void CColliderKeyframed::StoreTransform(const PhysTransform& world) {
    CColliderBase::SetPosition(PhysPointToGame(ToPlatformLocal(world.translation)));
    Quat rotation = world.rotation;
    // Multiplying by the conjugate of the platform's rotation on the left removes the platform's
    // turn, leaving the local rotation.
    if (IMovingPlatform* platform = GetParentPlatform())
        rotation = MathQuatMultiply(KeyframedConjugate(platform->GetSectionFrame().GetTransform().rotation), rotation);
    m_rotation = rotation;
}

PhysTransform CColliderKeyframed::StopTransform(const KeyframedRailStop& stop) const {
    PhysTaggedTransform transform = {{stop.rotation, stop.position}, stop.tag};
    if (KeyframedIsSectionLocal(stop.tag)) {
        // The platform is looked up by the stop's own section, not through the parent, because the
        // next stop may belong to another platform than the one the collider is on. If none is
        // found, the coordinates are used unchanged.
        if (IMovingPlatform* platform = GetScene()->GetSectionCollider(int32_t(stop.tag & Point3f::TAG_SECTION_ID)))
            platform->GetSectionFrame().TransformToWorld(&transform);
    }
    return transform.transform;
}

// Does nothing on a collider that is already movable, so a running rail survives the call.
// Otherwise it allocates the rail state and swaps the body for a keyframed one.
void CColliderKeyframed::MakeMovable() {
    if (IsMovable())
        return;
    m_rail = std::make_unique<RailMotion>();
    // Starting from the body's place keeps the first velocity estimate from measuring a distance
    // from the origin.
    m_rail->previousPosition = GetRigidBody()->GetPosition();
    if (!m_modelProp) {
        RebuildBoxBody();
        return;
    }
    RebuildPropBody();
    if (!(m_flags & KEYFRAMED_FLAG_FROM_MAP_PROP))
        return;
    // Taken from the rebuilt body, so the platform's frame is the identity at this moment and
    // later shows only movement since then. It is set before registration, so the frame is right
    // once the platform can be found.
    m_rail->reference = GetRigidBody()->GetTransform();
    if (IsMovingPlatform())
        GetScene()->RegisterPlatform(this);
}

// The same box where it stands, now keyframed.
void CColliderKeyframed::RebuildBoxBody() {
    CPhysBody* old = GetRigidBody();
    // Read before the swap, so that the new body enters the world only if the old one was in it.
    const bool inWorld = GetScene()->GetWorld()->IsInWorld(old);
    PhysBodyInfo info;
    info.shape = old->GetShape();
    info.layer = old->GetLayer();
    info.position = old->GetPosition();
    info.rotation = old->GetRotation();
    info.motionType = PHYS_MOTION_KEYFRAMED;
    info.quality = PHYS_QUALITY_KEYFRAMED;
    CPhysBody* body = CPhysBody::Create(info);
    // The old body leaves the world before SetBody replaces it as the collider's body.
    if (inWorld)
        GetScene()->RemoveEntityNow(old);
    SetBody(body, kKeyframedBoxColour, CollideEntityUserData(this));
    body->Release();
    if (inWorld)
        GetScene()->AddEntity(body);
}

// Clears the stops but keeps m_rail itself, so the collider stays movable and its reference and
// velocity estimate remain. The caller must make sure that m_rail exists.
void CColliderKeyframed::EmptyRail() {
    m_rail->points.clear();
    m_rail->targetIndex = 0;
    m_rail->defaultSpeed = 0.0f;
}

// The orders call this before they change anything, so a refused place leaves the collider as it
// was. The angles are tested only if the position passes.
bool CColliderKeyframed::AcceptsPlace(const Point3f& position, const Vec3& angles) {
    return CollideOrderAccepts(CollidePointInside(*GetScene(), position), "m_scene->BroadphaseContains(worldPosition)") &&
           CollideOrderAccepts(CollideFiniteVector(angles), "CollideFiniteVector(angles)");
}

// Replaces any running rail with one of two stops: the stored transform and the given place.
void CColliderKeyframed::MoveTo(const Point3f& position, const Vec3& angles, uint32_t durationMs) {
    if (!CollideOrderAccepts(durationMs != 0, "durationMs") || !AcceptsPlace(position, angles))
        return;
    const CColliderOrderScope order(GetScene());
    // Logs the misuse but does not refuse the order; the collider is made movable just below.
    if (!IsMovable())
        KeyframedLogNotMovable(m_propId);
    // Must precede EmptyRail, which uses m_rail without a null test.
    MakeMovable();
    EmptyRail();
    const PhysPoint from = PhysPointFromGame(GetPosition());
    const PhysPoint to = PhysPointFromGame(position);
    const uint32_t now = GetScene()->GetStepCounter();
    m_rail->points.push_back({m_rotation, {from.x, from.y, from.z}, from.tag, now, 0.0f, 0});
    // The arrival tick stays 0 until StartNextSegment sets it. A duration of 1000 ms becomes 1020
    // / 40 = 25 ticks.
    m_rail->points.push_back(
        {PhysEulerToQuaternion(angles), {to.x, to.y, to.z}, to.tag, 0, 0.0f, CollideMoveTicks(durationMs)});
    Wake();
}

void CColliderKeyframed::MoveOnRail(const KeyframedRail& rail) {
    if (rail.count < 2 || !rail.points) {
        LogMsg(LOG_SEVERITY_ERROR,
               "CColliderKeyframed::MoveOnRail rail contains fewer than 2 points: propId=%" PRIu64, m_propId);
        return;
    }
    if (!CollideOrderAccepts(CollideFiniteNotNegative(rail.defaultSpeed), "speed >= 0"))
        return;
    // The whole rail is checked before anything is changed, so one bad stop refuses it and leaves
    // the running rail going.
    for (uint32_t index = 0; index < rail.count; ++index) {
        const KeyframedRailPoint& given = rail.points[index];
        if (!AcceptsPlace(given.position, given.angles) ||
            !CollideOrderAccepts(CollideFiniteNotNegative(given.speed), "speed >= 0"))
            return;
    }
    const CColliderOrderScope order(GetScene());
    if (!IsMovable())
        KeyframedLogNotMovable(m_propId);
    MakeMovable();
    m_rail->defaultSpeed = rail.defaultSpeed * PHYS_KIT_PER_GAME;
    m_rail->points.clear();
    for (uint32_t index = 0; index < rail.count; ++index) {
        const KeyframedRailPoint& given = rail.points[index];
        const PhysPoint point = PhysPointFromGame(given.position);
        // Durations round down here: 100 ms gives 2 ticks, and anything under 40 ms gives 0, which
        // makes CollideRailSegmentTicks fall back to the speeds.
        m_rail->points.push_back({PhysEulerToQuaternion(given.angles), {point.x, point.y, point.z}, point.tag, 0,
                                  given.speed * PHYS_KIT_PER_GAME, given.durationMs / 40});
    }
    // A new rail starts from its first point: the running rail's index may
    // lie past the new rail's end.
    m_rail->targetIndex = 0;
    const KeyframedRailStop& first = m_rail->points.front();
    // Moves the body to the first stop at once; the stored transform follows in RailStep, while
    // the index is still 0.
    PlaceBody(PhysPointToGame({first.position.x, first.position.y, first.position.z, first.tag}), first.rotation);
    Wake();
}

void CColliderKeyframed::Advance(float, uint32_t) {
    // Catches up with the step just driven, so that DriveBody measures the new velocity from where
    // the last one led.
    if (IsMovable())
        m_rail->previousPosition = m_rail->previousPosition + m_rail->estimatedVelocity * kKeyframedStepSeconds;
    // A sequence held back by SetSequence is applied before the body is fetched below, because
    // applying it can replace the body.
    if (m_flags & KEYFRAMED_FLAG_SEQUENCE_PENDING) {
        m_flags &= ~KEYFRAMED_FLAG_SEQUENCE_PENDING;
        ApplySequence(m_pendingSequence);
    }
    if (CPhysBody* body = GetRigidBody())
        UpdateVisibilityPhantom(body->GetPosition(), false);
    // The rail writes the stored transform first and DriveBody follows it; in the reverse order
    // the body would lag one step behind.
    if (HasRailTarget())
        RailStep();
    DriveBody();
}

void CColliderKeyframed::RailStep() {
    const uint32_t now = GetScene()->GetStepCounter();
    // A fresh rail snaps the stored transform to its first stop, then starts towards the second.
    if (m_rail->targetIndex == 0) {
        StoreTransform(StopTransform(m_rail->points.front()));
        StartNextSegment(now);
    }
    const KeyframedRailStop* target = &m_rail->points[m_rail->targetIndex];
    if (now >= target->arrivalTick) {
        // Only the tag matters here, so the coordinates are zero. The parent changes before
        // StoreTransform, which converts the position relative to it.
        SetParentFromPoint(PhysPointToGame({0, 0, 0, target->tag}));
        if (m_rail->targetIndex + 1 >= m_rail->points.size()) {
            // Stores the exact last stop, so no remainder from the stepwise approach is left over.
            StoreTransform(StopTransform(*target));
            // Destroys the stops that `target` points into, so it must not be used after this. The
            // list is already empty when the end is posted.
            EmptyRail();
            Post(COLLIDER_NOTIFY_RAIL_END);
            return;
        }
        StartNextSegment(now);
        // Fetched again because StartNextSegment has moved the index on.
        target = &m_rail->points[m_rail->targetIndex];
    }
    CPhysBody* body = GetRigidBody();
    // Worked out anew on each step, so a stop on a moving platform is followed as that platform
    // moves.
    const PhysTransform goal = StopTransform(*target);
    // Equals 1 / ticks left. With 4 ticks left the steps cover 1/4, 1/3, 1/2 and then all of the
    // remainder, which is even motion. The divisor cannot be zero: an arrival was handled above,
    // and a new segment lasts at least one tick.
    const float fraction = kKeyframedStepSeconds / (float(target->arrivalTick - now) * kKeyframedStepSeconds);
    const Vec3 centre = body->GetCenterOfMassLocal();
    const Vec3 goalCentre = PhysTransformPoint(goal, centre);
    const Vec3 bodyCentre = PhysTransformPoint(body->GetTransform(), centre);
    StoreTransform({KeyframedTurnTowards(body->GetRotation(), goal.rotation, fraction),
                    body->GetPosition() + (goalCentre - bodyCentre) * fraction});
}

void CColliderKeyframed::StartNextSegment(uint32_t now) {
    ASSERTMSG(m_rail->targetIndex + 1 < m_rail->points.size(), "m_currTargetIndex + 1 < m_points.Count()");
    if (m_rail->targetIndex + 1 >= m_rail->points.size())
        return;
    // Both ends are taken in world units, since the two stops may be local to different platforms.
    const Vec3 from = StopTransform(m_rail->points[m_rail->targetIndex]).translation;
    KeyframedRailStop& target = m_rail->points[++m_rail->targetIndex];
    // A copy holds the world position used for the length; the stop in the list keeps its local
    // coordinates and tag.
    KeyframedRailStop world = target;
    world.position = StopTransform(target).translation;
    const uint32_t ticks = CollideRailSegmentTicks(from, world, m_rail->defaultSpeed);
    // Starting at tick 100 with 25 ticks gives arrival at tick 125.
    target.arrivalTick = now + ticks;
    // Built from the listed stop, so the listener gets its own coordinates and tag, not the world
    // position.
    const CollideRailRecord record = KeyframedRailRecord(target);
    // Tested after the index has moved, so it marks the segment that leads to the final stop.
    const bool last = m_rail->targetIndex + 1 == m_rail->points.size();
    Post(COLLIDER_NOTIFY_RAIL_PROGRESS, {nullptr, nullptr, &record, last ? 1u : 0u, ticks});
}

void CColliderKeyframed::DriveBody() {
    CPhysBody* body = GetRigidBody();
    if (!body)
        return;
    const PhysTransform stored = StoredTransform();
    if (IsMovable()) {
        // The velocity that closes the gap in one step: 0.1 units gives 2.5 units per second.
        m_rail->estimatedVelocity = (stored.translation - m_rail->previousPosition) * kKeyframedTicksPerSecond;
        // A gap above about 1.28 units counts as a jump. Zero velocity and a reset position make
        // the extrapolated place switch at once and not streak across the distance.
        if (MathLengthSq(m_rail->estimatedVelocity) > kKeyframedMaxVelocitySq) {
            m_rail->estimatedVelocity = {0, 0, 0};
            m_rail->previousPosition = stored.translation;
        }
    }
    // Kept as two separate calls, so the rotation is driven even when the position already reports
    // movement.
    const bool moving = DriveToPosition(stored.translation);
    const bool turning = DriveToRotation(stored.rotation);
    IMovingPlatform* parent = GetParentPlatform();
    const bool parentAwake = parent && parent->GetPlatformFlags() != 0;
    // Sleep needs everything to be at rest: no drive, no rail target, no awake parent platform and
    // an inactive body.
    if (!moving && !turning && !HasRailTarget() && !parentAwake && !body->IsActive())
        Sleep();
}

// Puts the body at a place given in world or platform-local coordinates, without travelling there.
void CColliderKeyframed::PlaceBody(const Point3f& position, const Quat& rotation) {
    SetParentFromPoint(position);
    CPhysBody* body = GetRigidBody();
    if (!body)
        return;
    PhysPoint point = PhysPointFromGame(position);
    PhysTaggedTransform world = {{rotation, {point.x, point.y, point.z}}, point.tag};
    if (IMovingPlatform* platform = GetParentPlatform(); platform && KeyframedIsSectionLocal(point.tag))
        platform->GetSectionFrame().TransformToWorld(&world);
    // A body already there, within the tolerances, is left alone and riders are not told.
    if (KeyframedPositionsMatch(body->GetPosition(), world.transform.translation) &&
        KeyframedRotationsMatch(body->GetRotation(), world.transform.rotation))
        return;
    if (!CollideOrderAccepts(GetScene()->BroadphaseContains(world.transform.translation),
                             "m_scene->BroadphaseContains(worldPosition)"))
        return;
    body->SetTransform(world.transform);
    // Riders are told after the body has moved, so a frame they ask for is the new one.
    if (IsMovingPlatform())
        ForEachRider([this](CColliderBase* rider) { rider->OnPlatformMoved(this); });
}

// Leaves the rail in place, unlike SetPosition and SetRotation; a segment under way goes on from
// the new transform.
void CColliderKeyframed::SetTransform(const Point3f& position, const Vec3& angles) {
    if (!AcceptsPlace(position, angles))
        return;
    const CColliderOrderScope order(GetScene());
    PlaceBody(position, PhysEulerToQuaternion(angles));
}

void CColliderKeyframed::StopMotion() {
    if (!IsMovable())
        return;
    CPhysBody* body = GetRigidBody();
    body->Activate();
    body->SetLinearVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    // Dropping the rail here posts no COLLIDER_NOTIFY_RAIL_END; that comes only from reaching the
    // last stop.
    EmptyRail();
}

void CColliderKeyframed::SetPosition(const Point3f& position) {
    // Only the position is new, so zero angles stand in to pass the second check.
    if (!AcceptsPlace(position, {0, 0, 0}))
        return;
    const CColliderOrderScope order(GetScene());
    StopMotion();
    PlaceBody(position, GetRigidBody()->GetRotation());
}

void CColliderKeyframed::SetRotation(const Vec3& angles) {
    if (!AcceptsPlace(GetPosition(), angles))
        return;
    const CColliderOrderScope order(GetScene());
    StopMotion();
    PlaceBody(GetPosition(), PhysEulerToQuaternion(angles));
}

void CColliderKeyframed::SetSequence(uint32_t first, uint32_t second) {
    // The second word is the high half: first 1 and second 2 give 0x200000001.
    const uint64_t sequence = (uint64_t(second) << 32) | first;
    if (sequence == m_sequence)
        return;
    if (IsMovingPlatform()) {
        LogMsg(LOG_SEVERITY_ERROR,
               "CColliderKeyframed::SetSequence: Cannot change sequence of a moving platform: propId=%" PRIu64,
               m_propId);
        return;
    }
    // While the scene advances the sequence is only noted, and Advance applies it. A later call
    // overwrites an earlier one that is still waiting.
    if (GetScene()->IsAdvancing()) {
        m_pendingSequence = sequence;
        m_flags |= KEYFRAMED_FLAG_SEQUENCE_PENDING;
        return;
    }
    const CColliderOrderScope order(GetScene());
    ApplySequence(sequence);
}

void CColliderKeyframed::ApplySequence(uint64_t sequence) {
    ASSERTMSG(!GetScene()->IsAdvancing(), "!m_scene->IsAdvancing()");
    m_sequence = sequence;
    // A plain box has no model, so it only remembers the sequence.
    if (!m_modelProp)
        return;
    const CollideSequenceToken token(sequence);
    const bool changes = m_modelProp->SetAnimation(token.words);
    m_modelProp->SetCurrentAnimation(token.words);
    // The body is rebuilt only if SetAnimation reports a change; the current animation is set
    // either way.
    if (changes)
        RebuildPropBody();
}

CPhysSectionFrame CColliderKeyframed::FrameOf(const PhysTransform& body) const {
    ASSERTMSG(m_sectionId != COLLIDE_NO_SECTION, "IsMovingPlatform()");
    const PhysTransform reference = m_rail ? m_rail->reference : PHYS_TRANSFORM_IDENTITY;
    const Quat inverse = KeyframedConjugate(reference.rotation);
    // The inverse of a rotation R and translation t is R' and -R't. With an unturned reference at
    // x = 10 and the body at x = 12, the frame's translation is 2.
    const PhysTransform undo = {inverse, -PhysRotate(inverse, reference.translation)};
    return {PhysTransformMultiply(body, undo), uint32_t(m_sectionId) & Point3f::TAG_SECTION_ID};
}

CPhysSectionFrame CColliderKeyframed::GetSectionFrame() {
    return FrameOf(GetRigidBody()->GetTransform());
}

CPhysSectionFrame CColliderKeyframed::GetInterpolatedSectionFrame() {
    // The frame for drawing between steps; GetSectionFrame uses the body's actual transform
    // instead.
    return FrameOf(GetScene()->InterpolatedTransform(GetRigidBody()));
}

CPhysSectionFrame CColliderKeyframed::GetTargetSectionFrame() {
    // Uses the transform the body is being driven to, so it can run ahead of GetSectionFrame
    // during a move.
    return FrameOf(StoredTransform());
}

void CColliderKeyframed::Destroy() {
    // Nothing has been changed yet when destruction has to wait.
    if (DestroyWaitsForOrder())
        return;
    const CColliderOrderScope order(GetScene());
    // Comes while the riders are still listed, so they hear of the platform's sleep before its
    // removal.
    Sleep();
    // No rider may keep naming a platform that is gone.
    ForEachRider([this](CColliderBase* rider) { rider->OnPlatformRemoved(this); });
    m_riders.clear();
    if ((m_flags & KEYFRAMED_FLAG_FROM_MAP_PROP) && !GetScene()->IsAdvancing())
        ReturnProp();
    // Stays last of the steps on this collider, after the riders and the prop have been dealt
    // with.
    DestroyNow();
}

}  // namespace MapCollide

IColliderKeyframed* CollideCreateKeyframedBox(MapCollide::CCollideScene* scene, const Point3f& position,
                                              const Vec3& angles, uint64_t propId, float halfWidth,
                                              float height, uint64_t sequence, uint32_t flags,
                                              IColliderNotify* notify) {
    // Angles are checked here because the constructor converts them without a test.
    const bool turnable = std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z);
    // The null test must stay first, since the placement check dereferences the scene. Any failure
    // returns null before anything is allocated.
    if (!scene || !turnable || !MapCollide::CollideColliderPlaceable(*scene, position, height, halfWidth))
        return nullptr;
    return new MapCollide::CColliderKeyframed(scene, notify, position, angles, propId, halfWidth, height, sequence,
                                              flags);
}
