#pragma once
// The scene's casts and penetration queries through the physics kit, and
// the collectors that turn the kit's hits into hit records in game units.
// Every cast clips its segment to the scene's inner box first and measures
// distances from the caller's unclipped start.

#include "Engine/Map/Collide/CollideNotify.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

class IEntity;

// Layers 4, 5, 11, 12, 13 and 14: keyframed prop bodies and the static world.
inline constexpr uint32_t COLLIDE_DEFAULT_LAYER_MASK = 0x7830;

// Where a query runs: the scene's kit world and its inner box (kit units).
struct CollideQuerySpace {
    const CPhysWorld* world;
    Vec3 innerMin;
    Vec3 innerMax;
};

struct CollidePenetration {
    int32_t layer;
    uint64_t objectId;
    ICollider* owner;
};

// Kit space; all zero when nothing was hit.
struct CollideFastHit {
    Vec4 position;
    Vec4 normal;
    float fraction;
};

// A segment cut to a box: its ends and the distance from the caller's start
// to the new start.
struct CollideSegment {
    Vec3 from;
    Vec3 to;
    float startOffset;
};

// False when nothing of the segment lies in the box (inclusive).
bool CollideClipSegment(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax,
                        CollideSegment* out);

// The entity a kit hit's collidable names: a body (not a phantom) whose
// user data points to an entity, else null.
IEntity* CollideEntityOfCollidable(const CPhysCollidable* collidable);

// Ray casts between tagged kit points. A layer mask of 0 accepts every
// layer. A phantom, when given, in the world and holding the query's box,
// answers from its overlaps instead of the whole world.
bool CollideRayCastAllHits(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                           const PhysPoint& from, const PhysPoint& to, uint32_t layerMask,
                           std::vector<CollideHit>* hits);
// On no hit the whole record is zero.
bool CollideRayCastFirstHit(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                            const PhysPoint& from, const PhysPoint& to, uint32_t layerMask,
                            CollideHit* hit);
// Needs no entity pointer on the hit body; kit space out.
bool CollideRayCastFirstHitFast(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                                const Vec3& from, const Vec3& to, uint32_t layerMask,
                                CollideFastHit* hit);

// The shape swept from `from` to `to` at the rotation. The record's distance
// is (fraction + start offset) * 32.
bool CollideShapeCastFirstHit(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                              const CPhysShape* shape, const Quat& rotation, const PhysPoint& from,
                              const PhysPoint& to, uint32_t layerMask, CollideHit* hit);
// Either out may be null; both are zeroed on no hit.
bool CollideShapeCastFirstHitFast(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                                  const CPhysShape* shape, const Quat& rotation, const Vec3& from,
                                  const Vec3& to, uint32_t layerMask, Vec4* position, Vec4* normal);
// Appends the hits, then sorts the whole list by distance; false and the
// list untouched when nothing was added.
bool CollideShapeCastAllHits(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                             const CPhysShape* shape, const Quat& rotation, const PhysPoint& from,
                             const PhysPoint& to, uint32_t layerMask, std::vector<CollideHit>* hits);

// The entities overlapping the shape placed at the position; terrain tiles
// give one record however many overlap.
bool CollideShapeGetPenetrations(const CollideQuerySpace& space, const CPhysShape* shape,
                                 const Quat& rotation, const Vec3& position,
                                 std::vector<CollidePenetration>* out);
bool CollideShapeHasPenetration(const CollideQuerySpace& space, const CPhysShape* shape,
                                const Quat& rotation, const Vec3& position);

} // namespace MapCollide
