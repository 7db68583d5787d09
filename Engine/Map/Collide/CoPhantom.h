#pragma once
// The collider phantoms: the visibility phantom, a kit box around a collider
// that gathers the other colliders near it into a visible set, and the
// filter of a character's collision phantom.

#include "Engine/Map/Collide/CoVisibleSet.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

class CColliderBase;

// Layers 4, 5 and 11 to 14: what a character's collision phantom holds.
inline constexpr uint32_t COLLIDE_PHANTOM_COLLISION_LAYERS = 0x7830;

// Holds the colliders of the layer mask (among layers 1 to 10) whose bodies
// overlap its box, except its owner's own and kind 4. Overlap changes wait
// in the visible set for the owner's refresh, except that a neighbour that
// left the scene (or whose owner did) leaves at once.
class CPhantomVisibility final : public IPhysPhantomListener, public IPhysPhantomFilter {
public:
    // A box of the half extents around the centre (kit units), named as the
    // owner's visibility phantom in its user data.
    CPhantomVisibility(CColliderBase* owner, uint32_t layerMask, const Vec3& halfExtents, const Vec3& centre);
    // Marks the kit phantom released and drops it (out of its world, its
    // overlaps untold).
    ~CPhantomVisibility();
    CPhantomVisibility(const CPhantomVisibility&) = delete;
    CPhantomVisibility& operator=(const CPhantomVisibility&) = delete;

    CPhysPhantom* GetKitPhantom() const { return m_phantom; }
    const Vec3& GetCentre() const { return m_centre; }
    const CCollideVisibleSet& GetVisibleSet() const { return m_visible; }
    // Moves the box unless the centre changes by 0.01 or less in every
    // axis; true when additions or removals wait.
    bool MoveTo(const Vec3& centre);
    // Confirms the waiting changes; see CCollideVisibleSet::Refresh.
    void Refresh(std::vector<IEntity*>* left, std::vector<IEntity*>* entered);
    // Whether the overlap counts as already added: false for what the
    // filter rejects and for entities waiting to be removed.
    bool IsOverlapAdded(const CPhysCollidable* other) const;

    bool AcceptOverlap(const CPhysPhantom* phantom, const CPhysCollidable* other) override;
    void OnOverlapAdded(CPhysCollidable* phantom, CPhysCollidable* other) override;
    void OnOverlapRemoved(CPhysCollidable* phantom, CPhysCollidable* other) override;

private:
    // The entity the collidable names when the filter takes it, or null.
    IEntity* Accepted(const CPhysCollidable* other) const;
    void SetBox();

    CColliderBase* m_owner;
    CPhysPhantom* m_phantom;
    CCollideVisibleSet m_visible;
    uint32_t m_layerMask;
    Vec3 m_halfExtents;
    Vec3 m_centre;
};

// A character's collision phantom holds entity bodies of layers 4, 5 and
// 11 to 14 only.
class CPhantomCollision final : public IPhysPhantomFilter {
public:
    bool AcceptOverlap(const CPhysPhantom* phantom, const CPhysCollidable* other) override;
};

// Drops a phantom for good: no listener or filter is called any more, its
// user data marks it released, and it leaves its world untold.
void CollidePhantomRelease(CPhysPhantom* phantom);

}  // namespace MapCollide
