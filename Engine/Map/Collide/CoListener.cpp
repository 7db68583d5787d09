/*
 * Connects physics callbacks to the entities behind the bodies. A contact point is put in order so
 * that the dynamic body comes first, made into a record in game units, moved into a platform's
 * frame where there is one, and handed to that body's collider; the return value tells the kit
 * whether the point gets a response. Overlaps of the phantom callback shapes take a second path:
 * the pair is checked by layer, the first entity's collider by kind, and the collider is told if
 * it implements the overlap interface.
 */
#include "Engine/Map/Collide/CoListener.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideModel.h"

#include <utility>

namespace MapCollide {

namespace {

constexpr uint32_t kCoListenerDynamicLayer = 3;
constexpr uint32_t kCoListenerPropLayer = 11;

bool CoListenerInMask(uint32_t layer, uint32_t mask) {
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined.
    return layer < 32 && ((mask >> layer) & 1u);
}

Vec3 CoListenerGame(const Vec3& kit) {
    return PhysVecToGame(kit);
}

// The id of a prop model or of a keyframed collider's prop.
uint64_t CoListenerObjectId(IEntity* entity) {
    CModelProp* prop = entity->AsProp();
    return prop ? prop->GetPropId() : 0;
}

CollideHit CoListenerRecord(const CPhysBody* body, IEntity* other, const PhysContact& contact) {
    // Starts zeroed, so the object id and the frame tags stay 0 unless a later step fills them.
    CollideHit hit = {};
    hit.layer = int32_t(other->GetLayer());
    // The position is the body's centre of mass in the world, not its origin.
    hit.position = CoListenerGame(PhysTransformPoint(body->GetTransform(), body->GetCenterOfMassLocal()));
    hit.contact = CoListenerGame(contact.position);
    // A direction has no length to convert, so only the sign of z changes: a kit normal of (0, 0,
    // 1) becomes (0, 0, -1).
    hit.normal = {contact.normal.x, contact.normal.y, -contact.normal.z};
    hit.owner = other->AsCollider();
    return hit;
}

}  // namespace

void CListenerBroadphaseBorder::OnBroadphaseBorder(CPhysBody* body) {
    // A missing body or one without an entity is passed over.
    if (IEntity* entity = body ? CollideEntityFromUserData(body->GetUserData()) : nullptr)
        entity->OnBroadphaseBorder();
}

// Only a dynamic body's points matter: each becomes a record for it, unless
// the kit kept it from an earlier step; points against characters and
// keyframed colliders (and every kept point) get no response.
bool CListenerContact::OnContactPoint(const PhysContact& contact, uint32_t event) {
    IEntity* first = CollideEntityOfCollidable(contact.a);
    IEntity* second = CollideEntityOfCollidable(contact.b);
    if (!first || !second)
        return true;
    const CPhysCollidable* body = contact.a;
    // The kit may give the pair in either order. If both bodies are dynamic there is no swap, and
    // the record goes to the collider of contact.a.
    if (first->GetLayer() != kCoListenerDynamicLayer) {
        std::swap(first, second);
        body = contact.b;
    }
    ICollider* collider = CollideEntityCollider(first);
    // Checked again after the swap: if neither side is dynamic, or the dynamic one has no
    // collider, the kit's own response stands.
    if (first->GetLayer() != kCoListenerDynamicLayer || !collider)
        return true;
    if (event != CONTACT_EVENT_NEW)
        return false;
    CollideHit hit = CoListenerRecord(static_cast<const CPhysBody*>(body), second, contact);
    const uint32_t otherLayer = second->GetLayer();
    if (otherLayer == kCoListenerPropLayer || otherLayer == 4 || otherLayer == 5)
        hit.objectId = CoListenerObjectId(second);
    // Needs the object id set just above, since the platform is looked up by it.
    if (otherLayer == 4 || otherLayer == 5)
        FillPlatformFrame(hit.objectId, &hit);
    collider->GetColliderBase()->OnContact(hit);
    // 0xF6 has bits 1, 2 and 4 to 7 set, so a point against layer 4 is disabled, while one against
    // layer 3 or 11 keeps its response.
    return !CoListenerInMask(otherLayer, COLLIDE_CONTACT_DISABLED_LAYERS);
}

// On a moving platform both points go into its section's frame.
void CListenerContact::FillPlatformFrame(uint64_t objectId, CollideHit* hit) const {
    IMovingPlatform* platform = m_scene->FindPlatformByObjectId(objectId);
    // Without a platform or a section both points stay in world coordinates.
    if (!platform || platform->GetPlatformSectionId() < 0)
        return;
    const CPhysSectionFrame frame = platform->GetSectionFrame();
    // Each point is rewritten in place, from game units to kit units, into the section's frame and
    // back to game units, and its tag is kept beside it.
    for (auto [point, tag] : {std::pair{&hit->position, &hit->positionTag}, std::pair{&hit->contact, &hit->contactTag}}) {
        PhysPoint local;
        frame.ToLocal(&local, PhysVecFromGame(*point));
        const Point3f game = PhysPointToGame(local);
        *point = {game.x, game.y, game.z};
        *tag = int32_t(game.tag);
    }
}

void CListenerEntity::Attach(CPhysBody* body) {
    body->AddEntityListener(this);
    body->SetContactFilter(m_contact);
}

void CListenerEntity::Detach(CPhysBody* body) {
    body->RemoveEntityListener(this);
    // Clears the filter only if it is still this one, so a filter set by someone else stays.
    if (body->GetContactFilter() == m_contact)
        body->SetContactFilter(nullptr);
}

bool CollideListenerEntityPair(const CPhysCollidable* a, const CPhysCollidable* b,
                               CollideEntityPair* out) {
    IEntity* first = CollideEntityOfCollidable(a);
    IEntity* second = CollideEntityOfCollidable(b);
    // On failure the output is left as it was, so callers may read the pair only after true.
    if (!first || !second || !CoListenerInMask(first->GetLayer(), COLLIDE_COLLIDER_LAYERS) ||
        !CoListenerInMask(second->GetLayer(), COLLIDE_COLLIDER_LAYERS))
        return false;
    *out = {first, second};
    return true;
}

ICollider* CListenerCallbackShape::ColliderOfKind(IEntity* entity) const {
    if (!entity || !CoListenerInMask(entity->GetLayer(), COLLIDE_COLLIDER_LAYERS))
        return nullptr;
    ICollider* collider = CollideEntityCollider(entity);
    return collider && collider->GetColliderKind() == m_kind ? collider : nullptr;
}

IEntityOverlapTarget* CListenerCallbackShape::Select(const CPhysCollidable* a, const CPhysCollidable* b,
                                                     CollideEntityPair* pair) const {
    if (!CollideListenerEntityPair(a, b, pair))
        return nullptr;
    ICollider* collider = ColliderOfKind(pair->first);
    // The kind alone does not prove that the collider implements the interface; if it does not,
    // the cast gives null and the overlap is ignored.
    return collider ? dynamic_cast<IEntityOverlapTarget*>(collider->GetColliderBase()) : nullptr;
}

void CListenerCallbackShape::OnOverlapAdded(CPhysCollidable* phantom, CPhysCollidable* other) {
    CollideEntityPair pair;
    if (IEntityOverlapTarget* target = Select(phantom, other, &pair))
        target->OnOverlapEntered(pair);
}

void CListenerCallbackShape::OnOverlapRemoved(CPhysCollidable* phantom, CPhysCollidable* other) {
    CollideEntityPair pair;
    if (IEntityOverlapTarget* target = Select(phantom, other, &pair))
        target->OnOverlapLeft(pair);
}

bool CListenerCallbackShapeRaycasted::AcceptRay(const CPhysCollidable* target) {
    return ColliderOfKind(CollideEntityOfCollidable(target)) != nullptr;
}

// The shapes keep the addresses of the listeners, so the listeners must be declared, and so built,
// before them. The ray-castable shape gets the same object twice, as overlap listener and as ray
// filter.
CollideCallbackShapes::CollideCallbackShapes()
    : listener(COLLIDE_CALLBACK_SHAPE_KIND),
      raycastedListener(COLLIDE_CALLBACK_SHAPE_KIND),
      shape(PhysShapeCreatePhantomCallback(&listener)),
      raycasted(PhysShapeCreatePhantomCallbackRaycast(&raycastedListener, &raycastedListener)) {}

CollideCallbackShapes::~CollideCallbackShapes() {
    // Runs before the members are destroyed, so the listeners still exist while the shapes are
    // released.
    shape->Release();
    raycasted->Release();
}

}  // namespace MapCollide
