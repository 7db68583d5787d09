#pragma once
// The collision scene's two listener interfaces: the scene's step listener
// (the agent world is the main one) and the listener each collider was
// created with, plus the records their calls carry.

#include "Core/Basics/Math.h"

#include <cstdint>

class ICollider;

// One hit of a ray or shape cast, in game units.
struct CollideHit {
    int32_t layer;
    uint64_t objectId;  // prop id (layers 4, 5) or the model's id (layer 11), else 0
    float distance;     // from the unclipped start
    float fraction;     // along the clipped path, 0..1
    Vec3 position;
    int32_t positionTag;
    Vec3 contact;
    int32_t contactTag;
    Vec3 normal;  // unit length, game orientation
    ICollider* owner;  // null for map models
    uint16_t material;
    uint16_t shapeKey;
};

// A keyframed collider's rail position as it reports it.
struct CollideRailRecord {
    uint32_t words[7];
};

// Length of one scene step in milliseconds, as the listeners are told it.
inline constexpr uint32_t COLLIDE_STEP_MS = 40;

class ICollideSceneNotify {
public:
    virtual ~ICollideSceneNotify() = default;
    // Before the colliders of a step advance (stepMs is always 40).
    virtual void OnSceneAdvanceBegin(uint32_t stepMs, uint32_t stepCounter) = 0;
    // After the colliders advanced, before the kit integrates the step.
    virtual void OnSceneAdvanceEnd(uint32_t stepMs, uint32_t stepCounter) = 0;
    // A keyframed collider with a section id (below 1 << 16) was registered;
    // the listener answers with the scene's SetObjectSection.
    virtual void OnObjectSection(uint32_t sectionId, uint64_t objectId) = 0;
};

// What a collider tells its owner. The scene holds these back while the kit
// steps and delivers them, in order, once the step ends (except
// OnBorderCrossed, which is always immediate).
class IColliderNotify {
public:
    virtual ~IColliderNotify() = default;
    virtual void OnColliderDestroyed() {}
    virtual void OnColliderEnteredScene() {}
    virtual void OnColliderLeftScene() {}
    virtual void OnColliderWake() {}
    virtual void OnColliderSleep() {}
    virtual void OnVisibleEntered(ICollider* other) {}
    virtual void OnVisibleLeft(ICollider* other) {}
    virtual void OnBorderCrossed() {}
    virtual void OnTargetReached() {}
    virtual void OnDynamicContact(const CollideHit& hit) {}
    virtual void OnRailProgress(const CollideRailRecord& rail, uint32_t a, uint32_t b) {}
    virtual void OnRailEnd() {}
};
