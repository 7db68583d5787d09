// Phantoms: a shape at a transform or a box, holding the world's bodies
// whose boxes overlap it and telling a listener when the set changes.

#include "Kits/Physics/PhysInternal.h"

#include <algorithm>

// Tracks which collidables of a world overlap a region, either a shape at a transform or a plain
// box, and keeps that set between refreshes so that a listener hears of changes. Moving the region
// only stores its new placement; the set catches up when RefreshBroadphase gathers candidates,
// filters them and compares them with the old set. The penetration, ray and linear cast queries
// walk the stored set alone, so they miss whatever has come into reach since the last refresh.
CPhysPhantom* CPhysPhantom::CreateShape(CPhysShape* shape, const PhysTransform& transform,
                                        unsigned layer) {
    if (!shape)
        return nullptr;
    PhysMemoryStart();
    auto* impl = new CPhysPhantomImpl;
    impl->m_type = PHYS_PHANTOM_SHAPE;
    // Bullet keeps just the pointer, so the shape must outlive this object.
    impl->m_object.setCollisionShape(shape->GetImpl()->m_shape);
    impl->m_object.setWorldTransform(PhysToBt(transform));
    return new CPhysPhantom(shape, layer, impl);
}

CPhysPhantom* CPhysPhantom::CreateAabb(const Aabb& box, unsigned layer) {
    PhysMemoryStart();
    auto* impl = new CPhysPhantomImpl;
    impl->m_type = PHYS_PHANTOM_AABB;
    impl->m_box = box;
    return new CPhysPhantom(nullptr, layer, impl);
}

CPhysPhantom::CPhysPhantom(CPhysShape* shape, unsigned layer, CPhysPhantomImpl* impl)
    : CPhysCollidable(PHYS_COLLIDABLE_PHANTOM, shape, layer), m_impl(impl) {
    // The pointer is stored as the base type because it passes through void*, and must be read
    // back as that same type.
    m_impl->m_object.setUserPointer(static_cast<CPhysCollidable*>(this));
}

CPhysPhantom::~CPhysPhantom() {
    delete m_impl;
}

EPhysPhantomType CPhysPhantom::GetPhantomType() const {
    return m_impl->m_type;
}

// Overlaps already in the set are not replayed to a new listener.
void CPhysPhantom::SetListener(IPhysPhantomListener* listener) {
    m_impl->m_listener = listener;
}

// Takes effect at the next refresh, where collidables the new filter refuses leave the set and are
// reported as removed.
void CPhysPhantom::SetFilter(IPhysPhantomFilter* filter) {
    m_impl->m_filter = filter;
}

void CPhysPhantom::SetTransform(const PhysTransform& transform) {
    m_impl->m_object.setWorldTransform(PhysToBt(transform));
}

// Writes only the origin, so the rotation stays as it was.
void CPhysPhantom::SetPosition(const Vec3& position) {
    m_impl->m_object.getWorldTransform().setOrigin(PhysToBt(position));
}

PhysTransform CPhysPhantom::GetTransform() const {
    return PhysFromBt(m_impl->m_object.getWorldTransform());
}

void CPhysPhantom::SetAabb(const Aabb& box) {
    m_impl->m_box = box;
}

Aabb CPhysPhantom::GetAabb() const {
    // A box phantom answers with its stored box and ignores its transform, so it is moved with
    // SetAabb, not SetTransform.
    if (m_impl->m_type == PHYS_PHANTOM_AABB || !GetShape())
        return m_impl->m_box;
    return GetShape()->GetAabb(GetTransform());
}

void CPhysPhantomImpl::Forget(CPhysPhantom* phantom, CPhysCollidable* other) {
    auto found = std::find(m_overlaps.begin(), m_overlaps.end(), other);
    if (found == m_overlaps.end())
        return;
    // Erased before the listener is told, so the listener sees a set without the collidable, and a
    // second call for the same one does nothing.
    m_overlaps.erase(found);
    if (m_listener)
        m_listener->OnOverlapRemoved(phantom, other);
}

void CPhysPhantomImpl::ForgetAll(CPhysPhantom* phantom) {
    while (!m_overlaps.empty())
        Forget(phantom, m_overlaps.back());
}

void CPhysPhantom::RefreshBroadphase() {
    CPhysWorld* world = GetWorld();
    if (!world)
        return;
    CPhysWorldImpl* worldImpl = world->GetImpl();
    const Aabb box = GetAabb();
    CPhysCandidateList list;
    std::vector<CPhysCollidable*>& now = list.Get();
    worldImpl->Candidates(PhysToBt(box.min), PhysToBt(box.max), worldImpl->m_layers.GetRow(GetLayer()), now);
    // Filtering comes before the comparison, so a collidable that is refused now but was accepted
    // earlier counts as leaving.
    if (IPhysPhantomFilter* filter = m_impl->m_filter)
        std::erase_if(now, [this, filter](const CPhysCollidable* other) { return !filter->AcceptOverlap(this, other); });
    const auto isNow = [&now](const CPhysCollidable* other) {
        return std::find(now.begin(), now.end(), other) != now.end();
    };
    // Leaving first, then entering, each in a stable order.
    if (!std::all_of(m_impl->m_overlaps.begin(), m_impl->m_overlaps.end(), isNow)) {
        // A copy, because Forget erases from the live set and would invalidate a loop over it.
        // With a set of A, B, C and candidates B, D, the listener hears A and C leave, then D
        // enter, and nothing about B.
        const std::vector<CPhysCollidable*> before = m_impl->m_overlaps;
        for (CPhysCollidable* other : before) {
            if (!isNow(other))
                m_impl->Forget(this, other);
        }
    }
    for (CPhysCollidable* other : now) {
        if (std::find(m_impl->m_overlaps.begin(), m_impl->m_overlaps.end(), other) != m_impl->m_overlaps.end())
            continue;
        m_impl->m_overlaps.push_back(other);
        if (m_impl->m_listener)
            m_impl->m_listener->OnOverlapAdded(this, other);
    }
}

unsigned CPhysPhantom::GetOverlapCount() const {
    return static_cast<unsigned>(m_impl->m_overlaps.size());
}

// Gives null past the end. Removals shift later entries down, so an index holds only until the set
// changes.
CPhysCollidable* CPhysPhantom::GetOverlap(unsigned index) const {
    return index < m_impl->m_overlaps.size() ? m_impl->m_overlaps[index] : nullptr;
}

void CPhysPhantom::GetPenetrations(IPhysPointCollector* collector, uint32_t layerMask) const {
    CPhysWorld* world = GetWorld();
    // A box phantom has no shape to test, so it reports no penetrations.
    if (!world || !GetShape())
        return;
    for (CPhysCollidable* other : m_impl->m_overlaps) {
        if ((layerMask >> other->GetLayer()) & 1u)
            PhysQueryPenetration(&world->GetImpl()->m_world, other, PhysObjectOf(other), GetShape(),
                                 GetTransform(), collector);
    }
}

void CPhysPhantom::CastRay(const PhysRayInput& input, IPhysRayCollector* collector) const {
    // The collector runs while the live set is being walked, so it must not refresh this phantom.
    for (CPhysCollidable* other : m_impl->m_overlaps) {
        if ((input.layerMask >> other->GetLayer()) & 1u)
            PhysQueryRay(other, PhysObjectOf(other), input, collector);
    }
}

void CPhysPhantom::LinearCast(const CPhysShape* shape, const PhysTransform& from, const Vec3& to,
                              uint32_t layerMask, IPhysRayCollector* collector) const {
    for (CPhysCollidable* other : m_impl->m_overlaps) {
        if ((layerMask >> other->GetLayer()) & 1u)
            PhysQueryLinearCast(other, PhysObjectOf(other), shape, from, to, collector);
    }
}
