#pragma once
// The scene's listeners in the physics kit's world: the broad-phase border
// that tells entities their body left the world box, the contact listener
// that turns contact points of layer-3 (dynamic) bodies into contact records
// and disables most of them, the entity listener that attaches the contact
// listener to bodies, and the two phantom callback shapes (plain and
// ray-castable) whose listeners tell colliders of one kind about
// overlapping entities.

#include "Engine/Map/Collide/CoDebugView.h"
#include "Engine/Map/Collide/CollideNotify.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>

namespace MapCollide {

class CCollideScene;
class IEntity;

// Layers whose contacts with a dynamic body get no response: characters,
// keyframed colliders and their layers 6 and 7.
inline constexpr uint32_t COLLIDE_CONTACT_DISABLED_LAYERS = 0xF6;
// The kind the scene gives its callback shapes.
inline constexpr uint32_t COLLIDE_CALLBACK_SHAPE_KIND = 4;

class CListenerBroadphaseBorder final : public IPhysBorderListener {
public:
    void OnBroadphaseBorder(CPhysBody* body) override;
};

// How the kit saw a contact point: a new point of the step, or one it kept
// from an earlier step.
enum EContactEvent : uint32_t { CONTACT_EVENT_NEW = 0, CONTACT_EVENT_KEPT = 1 };

class CListenerContact final : public IPhysContactFilter {
public:
    explicit CListenerContact(CCollideScene* scene) : m_scene(scene) {}
    // False disables the point.
    bool OnContactPoint(const PhysContact& contact, uint32_t event) override;

private:
    void FillPlatformFrame(uint64_t objectId, CollideHit* hit) const;

    CCollideScene* m_scene;
};

class CListenerEntity final : public IPhysEntityListener {
public:
    explicit CListenerEntity(CListenerContact* contact) : m_contact(contact) {}
    void OnEntityAdded(CPhysBody*) override {}
    void OnEntityRemoved(CPhysBody*) override {}
    // Hooks the contact listener to the body (0xFFFF contact delay: every
    // point is seen).
    void Attach(CPhysBody* body);
    void Detach(CPhysBody* body);

private:
    CListenerContact* m_contact;
};

// The entities of a kit collidable pair, when both are bodies of entities on
// the collider layers (1 to 10).
struct CollideEntityPair {
    IEntity* first;
    IEntity* second;
};
bool CollideListenerEntityPair(const CPhysCollidable* a, const CPhysCollidable* b,
                               CollideEntityPair* out);

// What a collider of the callback shapes' kind implements to hear of them.
class IEntityOverlapTarget {
public:
    virtual void OnOverlapEntered(const CollideEntityPair& pair) = 0;
    virtual void OnOverlapLeft(const CollideEntityPair& pair) = 0;

protected:
    ~IEntityOverlapTarget() = default;
};

// Tells the first entity of a pair whose collider has the shape's kind.
class CListenerCallbackShape : public IPhysPhantomListener {
public:
    explicit CListenerCallbackShape(uint32_t kind) : m_kind(kind) {}
    virtual ~CListenerCallbackShape() = default;
    void OnOverlapAdded(CPhysCollidable* phantom, CPhysCollidable* other) override;
    void OnOverlapRemoved(CPhysCollidable* phantom, CPhysCollidable* other) override;

protected:
    // The collider of an entity on the collider layers when it has the
    // shape's kind, else null.
    ICollider* ColliderOfKind(IEntity* entity) const;

private:
    IEntityOverlapTarget* Select(const CPhysCollidable* a, const CPhysCollidable* b,
                                 CollideEntityPair* pair) const;

    uint32_t m_kind;
};

// The same, and rays into a body of the kind go on into the child of the
// bounding volume whose volume the shape is; others give no hit.
class CListenerCallbackShapeRaycasted final : public CListenerCallbackShape, public IPhysPhantomRayFilter {
public:
    explicit CListenerCallbackShapeRaycasted(uint32_t kind) : CListenerCallbackShape(kind) {}
    bool AcceptRay(const CPhysCollidable* target) override;
};

// The scene's two kit callback shapes over their listeners.
struct CollideCallbackShapes {
    CollideCallbackShapes();
    ~CollideCallbackShapes();
    CollideCallbackShapes(const CollideCallbackShapes&) = delete;
    CollideCallbackShapes& operator=(const CollideCallbackShapes&) = delete;

    CListenerCallbackShape listener;
    CListenerCallbackShapeRaycasted raycastedListener;
    CPhysShape* shape;
    CPhysShape* raycasted;
};

// The scene's kit hooks and its debug view, made with the scene.
struct CollideSceneListeners {
    explicit CollideSceneListeners(CCollideScene* scene)
        : contact(scene), entity(&contact) {}

    CListenerBroadphaseBorder border;
    CListenerContact contact;
    CListenerEntity entity;
    CollideCallbackShapes callback;
    CCollideDebugView debugView;
};

}  // namespace MapCollide
