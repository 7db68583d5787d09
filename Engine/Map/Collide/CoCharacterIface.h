#pragma once
// What the agent world holds of a character, whichever collider moves it:
// the full character on its proxy or the simple client on its path queue.
// Every position, speed and direction here is in game units (z down).

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideNotify.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

// What get and set move state carry.
struct CollideMoveState {
    Vec3 position;
    int32_t tag;
    Vec3 velocity;
};

// The facing a collider keeps in its platform's frame (kit directions),
// turned into the world and into game orientation; and back.
Vec3 CollideCharacterFacingWorld(const CColliderBase& collider, const Vec3& kitFacing);
Vec3 CollideCharacterFacingLocal(const CColliderBase& collider, const Vec3& gameDirection);

}  // namespace MapCollide

class IColliderCharacter : public ICollider {
public:
    // Lifetime and scene.
    virtual void Destroy() = 0;
    virtual void EnterScene() = 0;
    virtual void LeaveScene() = 0;
    virtual bool IsInScene() const = 0;

    // Answers.
    virtual Vec3 GetVelocity() const = 0;
    virtual Point3f GetGamePosition() const = 0;
    // The position carried on to render time, with its tag.
    virtual Point3f GetPositionInterpolated() const = 0;
    virtual Vec3 GetLinearVelocity() const = 0;
    // The foot in world space, now and at render time.
    virtual Vec3 GetWorldPosition() const = 0;
    virtual Vec3 GetWorldPositionInterpolated() const = 0;
    virtual bool CanJump() const = 0;
    virtual float GetGravity() const = 0;
    virtual float GetHeight() const = 0;
    virtual Vec3 GetFacing() const = 0;
    virtual MapCollide::CollideMoveState GetMoveState() const = 0;
    // 4 while unsupported, plus 1 while sliding.
    virtual uint32_t GetSupportFlags() const = 0;
    virtual float GetRadius() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetMoveSpeed() const = 0;
    // On ground 0, in air 1, jumping 2, swimming deep 3, at the surface 4,
    // anything else 5.
    virtual uint32_t GetMovementMode() const = 0;
    // The facing turned by the platform the character rides.
    virtual Vec3 GetFacingWorld() const = 0;
    virtual bool IsLocalPlayerLayer() const = 0;
    virtual bool IsSimpleClient() const = 0;
    virtual bool IsSliding() const = 0;
    virtual bool IsIdle() const = 0;
    virtual bool IsUnderwater() const = 0;
    virtual bool IsSwimmingDisabled() const = 0;

    // Queries with the character's own shape, default layer mask.
    virtual bool GetPenetrations(const Point3f& at, std::vector<MapCollide::CollidePenetration>* out) = 0;
    virtual bool ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit) = 0;
    // From where the character is to there plus the offset.
    virtual bool ShapeCastFromPosition(const Vec3& offset, CollideHit* hit) = 0;
    virtual bool RayCast(const Point3f& from, const Point3f& to, CollideHit* hit) = 0;

    // Orders; each collider ignores those it has no use for.
    virtual void Jump() = 0;
    virtual void JumpTimed(uint32_t durationMs) = 0;
    virtual void SetMoveDirection(const Vec3& direction, uint32_t moveFlags) = 0;
    virtual void SetPath(const std::vector<Point3f>& points, uint32_t moveFlags) = 0;
    virtual void MoveTo(const Point3f& target, uint32_t moveFlags) = 0;
    virtual void SetMoveState(const MapCollide::CollideMoveState& state) = 0;
    virtual void SetGravity(float gravity) = 0;
    virtual void SetFacing(const Vec3& direction) = 0;
    // A world direction, kept in the frame of the platform ridden.
    virtual void SetFacingWorld(const Vec3& direction) = 0;
    virtual void Teleport(const Point3f& point) = 0;
    virtual void TeleportAndAdvance(const Point3f& point) = 0;
    virtual void SetMoveSpeed(float speed) = 0;
    virtual void SetSwimmingDisabled(bool on) = 0;
    virtual void Stop() = 0;

protected:
    ~IColliderCharacter() = default;
};
