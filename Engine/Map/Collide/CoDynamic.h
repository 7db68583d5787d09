#pragma once
// The dynamic collider: a freely simulated box body that the kit integrates
// and collides, steered each scene step by a ballistic flight under its own
// gravity, a ground-following run towards a target or a straight run. Its
// contacts reach the listener's OnDynamicContact through the scene's queue.

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoBase.h"

#include <cstdint>

namespace MapCollide {

enum EDynamicMode : uint32_t {
    DYNAMIC_MODE_BALLISTIC = 0,
    DYNAMIC_MODE_GROUND = 1,
    DYNAMIC_MODE_STRAIGHT = 2,
    DYNAMIC_MODE_NONE = 3,
};

// The dynamic body's layer and its gravity (kit units per second squared).
inline constexpr unsigned COLLIDE_DYNAMIC_LAYER = 3;
inline constexpr float COLLIDE_DYNAMIC_GRAVITY = 9.8f;

// Game units (speeds per second).
struct CollideDynamicState {
    Vec3 position;
    int32_t positionTag;
    Vec3 target;
    int32_t targetTag;
    Vec3 velocity;
    float speed;
    uint8_t mode;
};

// Kit units. The velocity that reaches the target under the collider's
// gravity after the flight time |horizontal offset| / speed; the straight
// velocity when that time is zero (target straight above or below).
Vec3 CollideDynamicLaunchVelocity(const Vec3& from, const Vec3& target, float speed);
// (target - from) normalised x speed; zero when the two meet.
Vec3 CollideDynamicStraightVelocity(const Vec3& from, const Vec3& target, float speed);

}  // namespace MapCollide

// What game code holds of a dynamic collider. Points and velocities in game
// units; speeds in game units per second.
class IColliderDynamic : public ICollider {
public:
    virtual void DestroyCollider() = 0;
    virtual void EnterScene() = 0;
    virtual void LeaveScene() = 0;
    virtual Vec3 GetVelocity() = 0;
    // In the frame of the parent platform (or the world), tagged.
    virtual Point3f GetColliderPosition() = 0;
    virtual Point3f GetInterpolatedPosition() = 0;
    virtual Vec3 GetWorldPosition() = 0;
    virtual Vec3 GetInterpolatedWorldPosition() = 0;

    virtual void GetDynamicState(MapCollide::CollideDynamicState* out) = 0;
    virtual Point3f GetTarget() = 0;
    virtual void LaunchTo(const Point3f& target, float speed) = 0;
    virtual void SetVelocity(const Vec3& velocity) = 0;
    virtual void RunTo(const Point3f& target, float speed) = 0;
    virtual void MoveTo(const Point3f& target, float speed) = 0;
    // Asserts a speed above zero; a target within 0.01 kit units per axis of
    // the current one changes nothing.
    virtual void Retarget(const Point3f& target) = 0;
    virtual void Teleport(const Point3f& position) = 0;
    virtual void SetDynamicState(const MapCollide::CollideDynamicState& state) = 0;

protected:
    ~IColliderDynamic() = default;
};

namespace MapCollide {

// A box of the radius (game units) and mass at the position, asleep and not
// yet in the scene (mode none). Null when the position lies outside the
// scene's broad-phase box, or for a radius outside 0 to
// COLLIDE_MAX_COLLIDER_SIZE or a non-finite mass.
IColliderDynamic* CollideCreateDynamic(CCollideScene* scene, const Point3f& position,
                                       IColliderNotify* notify, float radius, float mass);

}  // namespace MapCollide
