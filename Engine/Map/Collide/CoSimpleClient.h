#pragma once
// The cheap character collider for characters the client only follows
// (other players and creatures the server moves). It has no character proxy
// and no body: it walks a queue of path points at its move speed, keeps
// itself on the ground with one downward box sweep per step, smooths the
// result with velocities, and keeps a kit box phantom around itself so that
// its sweeps and casts look at nearby bodies only. Inside, everything is in
// kit units; the interface takes and answers game units.

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoPhantom.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

// A path point with this tag bit counts as no distance away: the character
// jumps to it.
inline constexpr uint32_t SIMPLE_CLIENT_TAG_JUMP = 0x20000000u;

// The collider's own flags.
enum : uint32_t {
    SIMPLE_CLIENT_FLAG_TURN_TO_MOVEMENT = 0x80,
    SIMPLE_CLIENT_FLAG_LAYER_2 = 0x2000,
    SIMPLE_CLIENT_FLAG_MOVE_FLAG_4 = 0x8000,
};

// What creation takes, in game units.
struct SimpleClientSetup {
    Point3f position;
    float height;
    float radius;
    float maxSlopeDegrees;
    bool layer2;
};

class CColliderCharacterSimpleClient final : public CColliderBase, public ICollider {
public:
    // Asleep and out of the scene; the phantom exists but is not in the world.
    CColliderCharacterSimpleClient(CCollideScene* scene, IColliderNotify* listener,
                                   const SimpleClientSetup& setup);
    ~CColliderCharacterSimpleClient() override;

    // IEntity and the collider base.
    uint32_t GetLayer() override;
    void OnBroadphaseBorder() override;
    ICollider* AsCollider() override { return this; }
    void OnPlatformRemoved(IMovingPlatform* platform) override;
    void OnPlatformMoved(IMovingPlatform* platform) override;
    void Advance(float time, uint32_t stepCounter) override;
    void Resettle() override;
    CColliderBase* GetColliderBase() override { return this; }

    // Lifetime and scene.
    void DestroySimple();
    void EnterSceneSimple();
    void LeaveSceneSimple();
    bool IsInScene() const { return (m_flags & COLLIDER_FLAG_ENTERED_SCENE) != 0; }

    // Orders, game units. Move flag bit 0 turns the facing to the movement,
    // bit 2 is kept as flag 0x8000.
    void SetPath(const std::vector<Point3f>& points, uint32_t moveFlags);
    void MoveTo(const Point3f& target, uint32_t moveFlags);
    void SetMoveState(const Point3f& position);
    void Teleport(const Point3f& position);
    void SetMoveSpeed(float speed);
    void SetFacing(const Vec3& facing);
    void Stop();

    // Answers, game units (z down); positions are the feet.
    Vec3 GetVelocity() const;
    Vec3 GetLinearVelocity() const;
    Vec3 GetWorldPosition() const;
    Vec3 GetWorldPositionInterpolated() const;
    Point3f GetPositionInterpolated() const;
    Vec3 GetFacing() const;
    float GetMoveSpeed() const { return m_moveSpeed * 32.0f; }
    uint32_t GetMovementMode() const;
    bool IsIdle() const { return m_path.empty(); }
    bool IsSimpleClient() const { return true; }

    // Queries with the character's box (default layer mask), game units.
    // The box sweeps between centres over the whole world; the hit's
    // position is lowered by half the height to the foot.
    bool ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit);
    // From the world centre to it plus the offset.
    bool ShapeCastFromPosition(const Vec3& offset, CollideHit* hit);
    // The closest hit among the bodies near the character.
    bool RayCast(const Point3f& from, const Point3f& to, CollideHit* hit);
    // What the box overlaps standing on the position.
    bool GetPenetrations(std::vector<CollidePenetration>* out);

    // Kit units, for tests and the scene.
    const Vec3& GetKitWorldCentre() const { return m_positionWorld; }
    const Vec3& GetKitGroundPosition() const { return m_groundPosition; }
    const PhysPoint& GetKitPosition() const { return m_point; }
    size_t GetPathCount() const { return m_path.size(); }
    float GetKitHeight() const { return m_height; }
    float GetKitRadius() const { return m_radius; }
    CPhysPhantom* GetCollisionPhantom() const { return m_collisionPhantom; }

private:
    Vec3 WorldOf(const PhysPoint& point) const;
    Vec3 GroundProbe(const Vec3& foot) const;
    void SetKitPosition(const PhysPoint& point);
    void AppendPoints(const Point3f* points, size_t count, uint32_t moveFlags);
    void WalkPath();
    void Resolve();
    void ResizePhantom();
    void ClearMotion();
    bool ParentPlatformAwake() const;
    void FollowFacing(const Vec3& velocity);

    std::vector<PhysPoint> m_path;
    Vec3 m_facing = {1, 0, 0};
    Vec3 m_groundPosition = {0, 0, 0};
    Vec3 m_positionWorld = {0, 0, 0};
    Vec3 m_groundVelocity = {0, 0, 0};
    Vec3 m_worldVelocity = {0, 0, 0};
    PhysPoint m_point = {0, 0, 0, 0};
    CPhysPhantom* m_collisionPhantom = nullptr;
    CPhantomCollision m_phantomFilter;
    CPhysShape* m_shape = nullptr;
    float m_height;
    float m_radius;
    float m_moveSpeed = 7.625f;
    float m_slopeTangent;
    uint32_t m_phantomCounter;
};

// Agent flag bit 0 puts the character on layer 2. A height under twice the
// radius (game units) becomes twice the radius plus 0.1. The collider starts
// asleep and out of the scene. Null for a height or radius outside 0 to
// COLLIDE_MAX_COLLIDER_SIZE or a position outside the scene's broad-phase box.
CColliderCharacterSimpleClient* CollideCreateCharacterSimpleClient(CCollideScene* scene, uint32_t agentFlags,
                                                                   const Point3f& position, float height,
                                                                   float radius, float maxSlopeDegrees,
                                                                   IColliderNotify* notify);

}  // namespace MapCollide
