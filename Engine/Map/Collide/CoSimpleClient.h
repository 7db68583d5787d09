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
#include "Engine/Map/Collide/CoCharacterIface.h"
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

class CColliderCharacterSimpleClient final : public CColliderBase, public IColliderCharacter {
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
    void Destroy() override;
    void EnterScene() override;
    void LeaveScene() override;
    bool IsInScene() const override { return (m_flags & COLLIDER_FLAG_ENTERED_SCENE) != 0; }

    // Orders, game units. Move flag bit 0 turns the facing to the movement,
    // bit 2 is kept as flag 0x8000. Jumps, directions, gravity and swimming
    // are the server's business: they change nothing.
    void SetPath(const std::vector<Point3f>& points, uint32_t moveFlags) override;
    void MoveTo(const Point3f& target, uint32_t moveFlags) override;
    // The velocity is not used: the character walks its path.
    void SetMoveState(const CollideMoveState& state) override;
    void Teleport(const Point3f& position) override;
    void TeleportAndAdvance(const Point3f& position) override { Teleport(position); }
    void SetMoveSpeed(float speed) override;
    void SetFacing(const Vec3& facing) override;
    void SetFacingWorld(const Vec3& direction) override;
    void Stop() override;
    void Jump() override {}
    void JumpTimed(uint32_t) override {}
    void SetMoveDirection(const Vec3&, uint32_t) override {}
    void SetGravity(float) override {}
    void SetSwimmingDisabled(bool) override {}

    // Answers, game units (z down); positions are the feet.
    Vec3 GetVelocity() const override;
    Point3f GetGamePosition() const override { return GetPosition(); }
    Vec3 GetLinearVelocity() const override;
    Vec3 GetWorldPosition() const override;
    Vec3 GetWorldPositionInterpolated() const override;
    Point3f GetPositionInterpolated() const override;
    Vec3 GetFacing() const override;
    Vec3 GetFacingWorld() const override { return CollideCharacterFacingWorld(*this, m_facing); }
    CollideMoveState GetMoveState() const override;
    float GetHeight() const override { return m_height * 32.0f; }
    float GetRadius() const override { return m_radius * 32.0f; }
    float GetSpeed() const override { return GetMoveSpeed(); }
    float GetMoveSpeed() const override { return m_moveSpeed * 32.0f; }
    uint32_t GetMovementMode() const override;
    bool CanJump() const override { return false; }
    float GetGravity() const override { return 0.0f; }
    uint32_t GetSupportFlags() const override { return 0; }
    bool IsLocalPlayerLayer() const override { return (m_flags & SIMPLE_CLIENT_FLAG_LAYER_2) != 0; }
    bool IsIdle() const override { return m_path.empty(); }
    bool IsSimpleClient() const override { return true; }
    bool IsSliding() const override { return false; }
    bool IsSwimmingDisabled() const override { return false; }
    bool IsUnderwater() const override;

    // Queries with the character's box (default layer mask), game units.
    // The box sweeps between centres over the whole world; the hit's
    // position is lowered by half the height to the foot.
    bool ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit) override;
    // From the world centre to it plus the offset.
    bool ShapeCastFromPosition(const Vec3& offset, CollideHit* hit) override;
    // The closest hit among the bodies near the character.
    bool RayCast(const Point3f& from, const Point3f& to, CollideHit* hit) override;
    // What the box overlaps standing on the point.
    bool GetPenetrations(const Point3f& at, std::vector<CollidePenetration>* out) override;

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
