#pragma once
// The collision scene: the map module (module 2) that owns the client's
// physics world, steps it in fixed 40 ms steps while telling its listeners,
// and answers casts and box queries in game units (z down; a kit unit is 32
// game units, kit z up).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Basics/Point3f.h"
#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CollideNotify.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>
#include <memory>
#include <vector>

// Listener priorities: the agent world runs first.
inline constexpr int32_t COLLIDE_NOTIFY_PRIORITY_AGENTS = 0;
inline constexpr int32_t COLLIDE_NOTIFY_PRIORITY_OTHER = 2;

namespace MapCollide {
class IMovingPlatform;
}

class ICollideScene : public IMapCollide {
public:
    // Runs the fixed steps that the frame's seconds reach (at most 25).
    virtual void Advance(float seconds) = 0;
    // Simplified ray for callers that think in collision kinds.
    virtual uint32_t CastRay(const Vec3& from, const Vec3& to, uint32_t flags,
                             MapCollideResult* result) = 0;
    // First hit of a moving sphere; 1 with the centre at the hit.
    virtual uint32_t CastSphere(const Vec3& from, const Vec3& to, float radius, Vec3* hit) = 0;
    // One extra fixed step outside the frame.
    virtual void Settle() = 0;
    // Rebuilds the bodies of props whose transform or animation changed.
    virtual void RefreshProps() = 0;
    // Sorted by ascending priority, equal priorities in order of addition.
    virtual void AddNotify(ICollideSceneNotify* notify, int32_t priority) = 0;
    virtual void RemoveNotify(ICollideSceneNotify* notify) = 0;
    virtual const MathRect* GetClipRect() = 0;
    // The box colliders live in, in game units.
    virtual void GetBounds(Aabb* box) = 0;
    // Appends the colliders of the kinds in kindMask (bit n: kind n) whose
    // broad-phase boxes overlap the box (game units).
    virtual void FindColliders(uint32_t kindMask, const Aabb& box,
                               std::vector<ICollider*>* out) = 0;
    // A point tagged as local to a known section, through the section's
    // frame as of the last step; any other point as it is.
    virtual void ToWorldPoint(Vec3* out, const Point3f& point) = 0;
    // The moving platform registered for the section, or null.
    virtual MapCollide::IMovingPlatform* GetSectionCollider(int32_t sectionId) const = 0;
    // First hit against the layers of layerMask: true with hit filled.
    virtual bool RayCast(const Point3f& from, const Point3f& to, uint32_t layerMask,
                         CollideHit* hit) = 0;
    // Every hit; true when hits were added.
    virtual bool RayCastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                            std::vector<CollideHit>* hits) = 0;
    // Batches nest; bodies and phantoms added inside reach the world when
    // the outermost batch closes.
    virtual void BatchBegin() = 0;
    virtual void BatchEnd() = 0;
    // Records the section of a moving platform's object id.
    virtual void SetObjectSection(uint32_t sectionId, uint64_t objectId) = 0;
    // The section recorded for the object id, or -1.
    virtual int32_t GetObjectSection(uint64_t objectId) = 0;
    // Appends the kit's memory statistics as text.
    virtual void DumpKitMemory(std::vector<uint8_t>* text) = 0;
};

// The scene of the calling thread's map (its module 2), or null.
ICollideScene* CollideSceneGet();

namespace MapCollide {
// Whether a point's tag marks it as local to a section (bits 31 and 30).
inline bool CollideTagIsSectionLocal(uint32_t tag) {
    constexpr uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL;
    return (tag & local) == local;
}
// The platform of a point tagged as local to a section that the scene
// knows, or null.
IMovingPlatform* CollideLocalPointPlatform(const ICollideScene& scene, const Point3f& point);
}  // namespace MapCollide

class CPhysBody;
class CPhysLayerTable;
class CPhysPhantom;
class CPhysWorld;

namespace MapCollide {

// What the scene needs of the kit's world.
class ISceneWorld {
public:
    virtual ~ISceneWorld() = default;
    // Adds with activation.
    virtual void AddBodies(CPhysBody* const* bodies, unsigned count) = 0;
    virtual void AddPhantoms(CPhysPhantom* const* phantoms, unsigned count) = 0;
    virtual void RemoveBodies(CPhysBody* const* bodies, unsigned count) = 0;
    virtual void RemovePhantom(CPhysPhantom* phantom) = 0;
    virtual bool IsInWorld(const CPhysBody* body) = 0;
    // Integrates one step of the given seconds and runs collision
    // detection; false when the kit fails the step.
    virtual bool IntegrateAndCollide(float seconds) = 0;
    // The kit's own frame time marker and current time follow the scene's.
    virtual void MoveMarker(float seconds) = 0;
    virtual void AdvanceTime() = 0;
    // The kit world the queries run on, or null.
    virtual CPhysWorld* GetKitWorld() = 0;
};

// The scene's world over the kit: a world whose broad phase is the box
// (kit units) and whose layer table holds the scene's pairs.
std::unique_ptr<ISceneWorld> CollideSceneWorldCreate(const Vec3& broadphaseMin,
                                                     const Vec3& broadphaseMax);
// Sets up the scene's pairs of collision layers on a table.
void CollideSceneSetLayerPairs(CPhysLayerTable* table);

// What the scene calls on a collider it steps (the collider base
// implements it). A collider is in at most one of the awake and asleep
// lists, and independently in the cleanup and refresh lists.
class ISceneCollider {
public:
    virtual ~ISceneCollider() = default;
    // One fixed step at kit time `time`.
    virtual void Advance(float time, uint32_t stepCounter) = 0;
    // The extra step of Settle.
    virtual void Resettle() = 0;
    // The work deferred while the kit stepped (destroy, leave, ...).
    virtual void RunDeferred() = 0;
    virtual void RefreshVisibility() = 0;
    // The collider's body, or null.
    virtual CPhysBody* GetSceneBody() = 0;

    CListLink m_stateLink;    // awake or asleep list
    CListLink m_cleanupLink;  // cleanup list
    CListLink m_refreshLink;  // refresh list
};

// Something the scene owns and deletes with itself (models, the geometry
// set, the dynamic manifest).
class ISceneOwned {
public:
    virtual ~ISceneOwned() = default;
};

}  // namespace MapCollide
