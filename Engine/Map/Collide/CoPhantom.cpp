/*
 * Keeps a box phantom around a collider and turns the kit's overlap callbacks into changes of that
 * collider's visible set. The kit asks AcceptOverlap through the filter, then reports to
 * OnOverlapAdded and OnOverlapRemoved. Both map the collidable to its entity, record the change in
 * m_visible and ask the owner for a refresh when the set calls for one. The owner later confirms
 * waiting changes through Refresh. The kit phantom holds raw pointers to its filter and listener,
 * so CollidePhantomRelease must cut them before the object goes.
 */
#include "Engine/Map/Collide/CoPhantom.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoShape.h"

#include <cmath>

namespace MapCollide {

namespace {

// The phantoms sit on layer 0, which pairs with every layer; the filter
// chooses.
constexpr unsigned kCoPhantomLayer = 0;
constexpr float kCoPhantomMoveThreshold = 0.01f;

// The range test comes first because shifting a 32-bit mask by 32 or more is undefined. With mask
// 0x7830, layer 11 shifts to 15, whose low bit is set, and layer 10 to 30, whose low bit is clear.
bool CoPhantomLayerIn(uint32_t layer, uint32_t mask) { return layer < 32 && ((mask >> layer) & 1u); }

bool CoPhantomLeftScene(const CColliderBase* collider) {
    return (collider->GetFlags() & COLLIDER_FLAG_LEFT_SCENE) != 0;
}

}  // namespace

CPhantomVisibility::CPhantomVisibility(CColliderBase* owner, uint32_t layerMask, const Vec3& halfExtents,
                                       const Vec3& centre)
    : m_owner(owner), m_layerMask(layerMask), m_halfExtents(halfExtents), m_centre(centre) {
    m_phantom = CPhysPhantom::CreateAabb({centre - halfExtents, centre + halfExtents}, kCoPhantomLayer);
    m_phantom->SetUserData(CollideVisibilityUserData(owner));
    m_phantom->SetFilter(this);
    m_phantom->SetListener(this);
}

CPhantomVisibility::~CPhantomVisibility() {
    CollidePhantomRelease(m_phantom);
}

void CPhantomVisibility::SetBox() {
    m_phantom->SetAabb({m_centre - m_halfExtents, m_centre + m_halfExtents});
    m_phantom->RefreshBroadphase();
}

bool CPhantomVisibility::MoveTo(const Vec3& centre) {
    // Measured from the centre last applied, not last asked for, so slow drift adds up: three
    // steps of 0.004 along x reach 0.012 and move the box on the third.
    if (std::fabs(centre.x - m_centre.x) > kCoPhantomMoveThreshold ||
        std::fabs(centre.y - m_centre.y) > kCoPhantomMoveThreshold ||
        std::fabs(centre.z - m_centre.z) > kCoPhantomMoveThreshold) {
        m_centre = centre;
        SetBox();
    }
    return m_visible.HasPending();
}

void CPhantomVisibility::Refresh(std::vector<IEntity*>* left, std::vector<IEntity*>* entered) {
    m_visible.Refresh(left, entered);
}

IEntity* CPhantomVisibility::Accepted(const CPhysCollidable* other) const {
    IEntity* entity = CollideEntityOfCollidable(other);
    ICollider* collider = CollideEntityCollider(entity);
    // The owner's body lies inside its own box, hence the identity test. The collider test must
    // precede the kind test, which dereferences it.
    if (!collider || entity == static_cast<IEntity*>(m_owner) || collider->GetColliderKind() == COLLIDER_KIND_UNSEEN ||
        !CoPhantomLayerIn(entity->GetLayer(), m_layerMask))
        return nullptr;
    return entity;
}

bool CPhantomVisibility::IsOverlapAdded(const CPhysCollidable* other) const {
    const IEntity* entity = Accepted(other);
    return entity && !m_visible.IsPendingRemoval(entity);
}

bool CPhantomVisibility::AcceptOverlap(const CPhysPhantom*, const CPhysCollidable* other) {
    return Accepted(other) != nullptr;
}

void CPhantomVisibility::OnOverlapAdded(CPhysCollidable*, CPhysCollidable* other) {
    IEntity* entity = CollideEntityOfCollidable(other);
    if (entity && m_visible.OnOverlapStart(entity) == ECollideVisibleChange::REFRESH)
        m_owner->RequestVisibilityRefresh();
}

void CPhantomVisibility::OnOverlapRemoved(CPhysCollidable*, CPhysCollidable* other) {
    IEntity* entity = CollideEntityOfCollidable(other);
    ICollider* collider = entity ? entity->AsCollider() : nullptr;
    if (!collider)
        return;
    // Either side having left makes the loss immediate; otherwise it may wait for the refresh.
    const bool leftScene = CoPhantomLeftScene(m_owner) || CoPhantomLeftScene(collider->GetColliderBase());
    const ECollideVisibleChange change = m_visible.OnOverlapEnd(entity, leftScene);
    if (change == ECollideVisibleChange::NONE)
        return;
    if (change == ECollideVisibleChange::LEFT)
        m_owner->Post(COLLIDER_NOTIFY_VISIBLE_LEFT, {collider});
    m_owner->RequestVisibilityRefresh();
}

bool CPhantomCollision::AcceptOverlap(const CPhysPhantom*, const CPhysCollidable* other) {
    IEntity* entity = CollideEntityOfCollidable(other);
    return entity && CoPhantomLayerIn(entity->GetLayer(), COLLIDE_PHANTOM_COLLISION_LAYERS);
}

void CollidePhantomRelease(CPhysPhantom* phantom) {
    // Detaching comes before RemovePhantom, so leaving the world cannot call back into a filter or
    // listener that is being destroyed. The caller's pointer is spent after Release.
    phantom->SetListener(nullptr);
    phantom->SetFilter(nullptr);
    phantom->SetUserData(USER_DATA_RELEASED);
    if (CPhysWorld* world = phantom->GetWorld())
        world->RemovePhantom(phantom);
    phantom->Release();
}

}  // namespace MapCollide
