#pragma once
// The collider of agents whose motion is scripted: doors, lifts and moving
// platforms. Its body is a box of its own or a map prop's collision model,
// fixed or keyframed. A movable collider follows a rail of timed points (or
// one timed move), driving its body with velocities so that what stands on
// it is carried; with a section id it is a moving platform that riders keep
// their positions on.

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace MapCollide {

// Creation flags.
enum : uint32_t {
    KEYFRAMED_CREATE_MOVABLE = 0x1,
    KEYFRAMED_CREATE_ODD_LAYER = 0x2,
};

// The collider's own flags beside the base's.
enum : uint32_t {
    KEYFRAMED_FLAG_ODD_LAYER = 0x80,
    KEYFRAMED_FLAG_FROM_MODEL_FILE = 0x100,
    KEYFRAMED_FLAG_FROM_MAP_PROP = 0x200,
    KEYFRAMED_FLAG_SEQUENCE_PENDING = 0x400,
};

// One step of a rail as game code gives it (game units, game angles,
// units per second, milliseconds; a duration of 0 lets the speed decide).
struct KeyframedRailPoint {
    Point3f position;
    Vec3 angles;
    float speed;
    uint32_t durationMs;
};

struct KeyframedRail {
    float defaultSpeed;
    const KeyframedRailPoint* points;
    uint32_t count;
};

// A point of the running rail in kit units and scene ticks.
struct KeyframedRailStop {
    Quat rotation;
    Vec3 position;
    uint32_t tag;
    uint32_t arrivalTick;
    float speed;
    uint32_t durationTicks;
};

// Ticks a rail segment takes: its own duration, or its length over its
// speed (the rail's default speed when its own is 0), at least one tick;
// one tick when both speeds are 0.
uint32_t CollideRailSegmentTicks(const Vec3& from, const KeyframedRailStop& to, float defaultSpeed);
// Ticks of a timed move: (ms + 20) / 40, at least 1.
uint32_t CollideMoveTicks(uint32_t durationMs);

// A prop's animation token from a collider's sequence (low word first); a
// sequence of 0 names the default token.
struct CollideSequenceToken {
    explicit CollideSequenceToken(uint64_t sequence);
    uint32_t words[2];
};

}  // namespace MapCollide

// What game code holds of a keyframed collider.
class IColliderKeyframed : public ICollider {
public:
    virtual uint64_t GetPropId() = 0;
    virtual uint64_t GetSequence() = 0;
    virtual bool IsMovable() = 0;
    virtual bool HasRailTarget() = 0;
    virtual bool IsMovingPlatform() = 0;
    virtual bool IsObstacle() = 0;
    // Game position and angles of the body.
    virtual void GetTransform(Vec3* position, Vec3* angles) = 0;
    virtual void MoveOnRail(const MapCollide::KeyframedRail& rail) = 0;
    virtual void MoveTo(const Point3f& position, const Vec3& angles, uint32_t durationMs) = 0;
    virtual void SetTransform(const Point3f& position, const Vec3& angles) = 0;
    virtual void SetPosition(const Point3f& position) = 0;
    virtual void SetRotation(const Vec3& angles) = 0;
    virtual void SetSequence(uint32_t first, uint32_t second) = 0;
    virtual void EnterScene() = 0;
    virtual void Destroy() = 0;
    // Whether the sequence would change the body's collision (always for
    // colliders with a box of their own).
    virtual bool SequenceChangesCollision(uint64_t sequence) = 0;
    // Game position at render time: a movable collider's previous position
    // carried on by its estimated velocity, else its stored position.
    virtual Vec3 GetInterpolatedPosition() = 0;
    // Game angles of the body blended between the last two steps at render
    // time (its own rotation while it is out of the world).
    virtual Vec3 GetRotationInterpolated() = 0;
    virtual void GetTransformInterpolated(Vec3* position, Vec3* angles) = 0;

protected:
    ~IColliderKeyframed() = default;
};

namespace MapCollide {

class CCollideScene;

class CColliderKeyframed final : public CColliderBase, public IColliderKeyframed, public IMovingPlatform {
public:
    // A collider with a box of its own (half width and height in game units).
    CColliderKeyframed(CCollideScene* scene, IColliderNotify* listener, const Point3f& position,
                       const Vec3& angles, uint64_t propId, float halfWidth, float height,
                       uint64_t sequence, uint32_t createFlags);
    // A collider over a prop's collision model; originFlag tells whether the
    // prop comes from a model file or from the map.
    CColliderKeyframed(CCollideScene* scene, IColliderNotify* listener, std::unique_ptr<CModelProp> prop,
                       const Point3f& position, const Quat& rotation, uint64_t sequence, uint32_t createFlags,
                       uint32_t originFlag);
    ~CColliderKeyframed() override;

    // ISceneCollider.
    void Advance(float time, uint32_t step) override;
    void Resettle() override {}
    // IEntity.
    ICollider* AsCollider() override { return this; }
    CModelProp* AsProp() override { return m_modelProp.get(); }
    void Wake() override;
    void Sleep() override;
    void OnPlatformRemoved(IMovingPlatform* platform) override;
    IMovingPlatform* AsMovingPlatform() override { return IsMovingPlatform() ? this : nullptr; }

    // IColliderKeyframed.
    CColliderBase* GetColliderBase() override { return this; }
    uint64_t GetPropId() override { return m_propId; }
    uint64_t GetSequence() override { return m_sequence; }
    bool IsMovable() override { return m_rail != nullptr; }
    bool HasRailTarget() override;
    bool IsMovingPlatform() override { return m_sectionId != COLLIDE_NO_SECTION; }
    bool IsObstacle() override { return m_modelProp != nullptr; }
    void GetTransform(Vec3* position, Vec3* angles) override;
    void MoveOnRail(const KeyframedRail& rail) override;
    void MoveTo(const Point3f& position, const Vec3& angles, uint32_t durationMs) override;
    void SetTransform(const Point3f& position, const Vec3& angles) override;
    void SetPosition(const Point3f& position) override;
    void SetRotation(const Vec3& angles) override;
    void SetSequence(uint32_t first, uint32_t second) override;
    void EnterScene() override { CColliderBase::EnterScene(); }
    void Destroy() override;
    bool SequenceChangesCollision(uint64_t sequence) override;
    Vec3 GetInterpolatedPosition() override;
    Vec3 GetRotationInterpolated() override;
    void GetTransformInterpolated(Vec3* position, Vec3* angles) override;

    // IMovingPlatform.
    void AddRider(CColliderBase* rider) override;
    void RemoveRider(CColliderBase* rider) override;
    uint32_t GetPlatformFlags() override { return 0; }
    CPhysSectionFrame GetSectionFrame() override;
    CPhysSectionFrame GetInterpolatedSectionFrame() override;
    // The frame the collider is driven to.
    CPhysSectionFrame GetTargetSectionFrame();
    uint64_t GetPlatformPropId() override { return m_propId; }
    int32_t GetPlatformSectionId() override { return m_sectionId; }
    void SetPlatformSectionId(int32_t sectionId) override { m_sectionId = sectionId; }

    // The running rail, in kit units and ticks.
    const std::vector<KeyframedRailStop>& GetRailStops() const;
    uint32_t GetRailTargetIndex() const;
    const std::vector<CColliderBase*>& GetRiders() const { return m_riders; }

private:
    struct RailMotion;

    void MakeMovable();
    void RebuildBoxBody();
    unsigned ModelLayer() const;
    void RebuildPropBody();
    void ReturnProp();
    void RailStep();
    void StartNextSegment(uint32_t now);
    void DriveBody();
    void PlaceBody(const Point3f& position, const Quat& rotation);
    void StopMotion();
    // Asserted when the point lies off the world or an angle is not finite.
    bool AcceptsPlace(const Point3f& position, const Vec3& angles);
    void ApplySequence(uint64_t sequence);
    void EmptyRail();
    PhysTransform StopTransform(const KeyframedRailStop& stop) const;
    PhysTransform StoredTransform() const;
    void StoreTransform(const PhysTransform& world);
    CPhysSectionFrame FrameOf(const PhysTransform& body) const;
    template <class F>
    void ForEachRider(F call);

    Quat m_rotation = MATH_QUAT_IDENTITY;
    std::unique_ptr<RailMotion> m_rail;
    std::unique_ptr<CModelProp> m_modelProp;
    uint64_t m_propId;
    uint64_t m_sequence;
    uint64_t m_pendingSequence = 0;
    int32_t m_sectionId = COLLIDE_NO_SECTION;
    std::vector<CColliderBase*> m_riders;
};

}  // namespace MapCollide

// A collider with its own box; null when it cannot be made: without a scene,
// for non-finite angles, a half width or height outside 0 to
// COLLIDE_MAX_COLLIDER_SIZE, or a position outside the scene's broad-phase box.
IColliderKeyframed* CollideCreateKeyframedBox(MapCollide::CCollideScene* scene, const Point3f& position,
                                              const Vec3& angles, uint64_t propId, float halfWidth,
                                              float height, uint64_t sequence, uint32_t flags,
                                              IColliderNotify* notify);

// A collider over a collision model by file name, loaded through the
// scene's geometry set; null when the scene cannot load it, for a position
// outside the scene's broad-phase box, angles that are not finite or a scale
// that is not finite and positive. A prop id of 0 takes a fresh one from the
// scene.
IColliderKeyframed* CollideCreateKeyframedModel(MapCollide::CCollideScene* scene, const char16_t* modelFileName,
                                                const Point3f& position, uint64_t propId, float scale,
                                                const Vec3& angles, uint64_t sequence, uint32_t flags,
                                                IColliderNotify* notify);
// A collider over a prop the map placed, taken from the scene (it goes back
// when the collider is destroyed); null without such a prop, or (the prop
// staying the map's) for a position outside the broad-phase box or angles
// that are not finite. A position whose x is +infinity keeps the prop's own
// placement.
IColliderKeyframed* CollideCreateKeyframedMapProp(MapCollide::CCollideScene* scene, uint64_t propId,
                                                  const Point3f& position, const Vec3& angles, uint64_t sequence,
                                                  uint32_t flags, IColliderNotify* notify);
