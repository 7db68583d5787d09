// Phantom callback shapes and the bounding volumes that carry them.
//
// Bullet has no shape that tells of overlaps. The world keeps the bodies
// whose shapes hold callback shapes and, after every collide, measures each
// callback shape's region (a bounding volume's child, or the callback
// shape's origin) against the bodies of the broad phase in the carrier's
// layer row with one contact query each. The callback shapes' and bounding
// volumes' own Bullet shapes are empty, so they take no part in the solver.

#include "Kits/Physics/PhysInternal.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace {

// A bounding volume's Bullet shape: no contacts (Bullet pairs empty shapes
// with its empty algorithm), but the child's box, so that the broad phase
// and the box queries find the body wherever its child reaches.
class CPhysCallbackBounds final : public btEmptyShape {
public:
    explicit CPhysCallbackBounds(const btCollisionShape* child) : m_child(child) {}
    void getAabb(const btTransform& transform, btVector3& min, btVector3& max) const override {
        m_child->getAabb(transform, min, max);
    }

private:
    const btCollisionShape* m_child;
};

CPhysShape* PhysCallbackCreate(IPhysPhantomListener* listener, bool raycast, IPhysPhantomRayFilter* filter) {
    PhysMemoryStart();
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_PHANTOM_CALLBACK;
    impl->m_shape = new btEmptyShape;
    impl->m_queryShape = impl->m_shape;
    impl->m_listener = listener;
    impl->m_raycast = raycast;
    impl->m_rayFilter = filter;
    impl->m_region = new btSphereShape(0.0f);
    return new CPhysShape(impl);
}

void PhysCallbackCollect(const CPhysShapeImpl* shape, const btCollisionShape* region,
                         std::vector<PhysCallbackSlot>& out) {
    switch (shape->m_type) {
    case PHYS_SHAPE_PHANTOM_CALLBACK:
        if (shape->m_listener)
            out.push_back({shape->m_listener, region ? region : shape->m_region, {}});
        break;
    case PHYS_SHAPE_LIST:
        for (const CPhysShape* child : shape->m_children)
            PhysCallbackCollect(child->GetImpl(), nullptr, out);
        break;
    case PHYS_SHAPE_BOUNDING_VOLUME: {
        const CPhysShapeImpl* child = shape->m_children[1]->GetImpl();
        PhysCallbackCollect(shape->m_children[0]->GetImpl(), child->m_shape, out);
        PhysCallbackCollect(child, nullptr, out);
        break;
    }
    default:
        break;
    }
}

bool PhysCallbackHolds(const std::vector<CPhysCollidable*>& list, const CPhysCollidable* collidable) {
    return std::find(list.begin(), list.end(), collidable) != list.end();
}

bool PhysCallbackInWorld(const CPhysWorldImpl* world, const CPhysCollidable* collidable) {
    return collidable->GetWorld() && collidable->GetWorld()->GetImpl() == world;
}

// Any point at which the probe touches or enters the other object.
class CPhysCallbackTouch : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        m_touched = m_touched || point.getDistance() <= 0.0f;
        return 0;
    }

    bool m_touched = false;
};

// The bodies that touch the slot's region where the carrier stands, each
// with a reference for the caller.
std::vector<CPhysCollidable*> PhysCallbackTouching(CPhysWorldImpl* world, CPhysBody* carrier,
                                                   const PhysCallbackSlot& slot) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(slot.region));
    probe.setWorldTransform(carrier->GetImpl()->m_body->getWorldTransform());
    btVector3 min, max;
    slot.region->getAabb(probe.getWorldTransform(), min, max);
    CPhysCandidateList candidates;
    world->Candidates(min, max, world->m_layers.GetRow(carrier->GetLayer()), candidates.Get());
    std::vector<CPhysCollidable*> touching;
    for (CPhysCollidable* candidate : candidates.Get()) {
        if (candidate == carrier || candidate->GetKind() != PHYS_COLLIDABLE_BODY)
            continue;
        CPhysCallbackTouch touch;
        world->m_world.contactPairTest(&probe, PhysObjectOf(candidate), touch);
        if (touch.m_touched) {
            candidate->AddRef();
            touching.push_back(candidate);
        }
    }
    return touching;
}

// One slot against what touches it now: the listener may change the world,
// so the slot is looked up again after every call.
void PhysCallbackUpdate(CPhysWorldImpl* world, CPhysBody* carrier, size_t index) {
    const std::vector<CPhysCollidable*> touching =
        PhysCallbackTouching(world, carrier, carrier->GetImpl()->m_callbacks[index]);
    for (;;) {
        PhysCallbackSlot& slot = carrier->GetImpl()->m_callbacks[index];
        auto gone = std::find_if(slot.overlaps.begin(), slot.overlaps.end(),
                                 [&](const CPhysCollidable* other) { return !PhysCallbackHolds(touching, other); });
        if (gone == slot.overlaps.end())
            break;
        CPhysCollidable* other = *gone;
        slot.overlaps.erase(gone);
        slot.listener->OnOverlapRemoved(carrier, other);
    }
    for (CPhysCollidable* other : touching) {
        PhysCallbackSlot& slot = carrier->GetImpl()->m_callbacks[index];
        if (!PhysCallbackInWorld(world, carrier) || !PhysCallbackInWorld(world, other) ||
            PhysCallbackHolds(slot.overlaps, other))
            continue;
        slot.overlaps.push_back(other);
        slot.listener->OnOverlapAdded(carrier, other);
    }
    for (CPhysCollidable* other : touching)
        other->Release();
}

}  // namespace

CPhysShape* PhysShapeCreatePhantomCallback(IPhysPhantomListener* listener) {
    return PhysCallbackCreate(listener, false, nullptr);
}

CPhysShape* PhysShapeCreatePhantomCallbackRaycast(IPhysPhantomListener* listener, IPhysPhantomRayFilter* filter) {
    return PhysCallbackCreate(listener, true, filter);
}

CPhysShape* PhysShapeCreateBoundingVolume(CPhysShape* volume, CPhysShape* child) {
    if (!volume || !child || volume->GetType() != PHYS_SHAPE_PHANTOM_CALLBACK) {
        LogMsg(LOG_SEVERITY_ERROR, "Collision bounding volume: the volume is no callback shape");
        return nullptr;
    }
    PhysMemoryStart();
    auto* impl = new CPhysShapeImpl;
    impl->m_type = PHYS_SHAPE_BOUNDING_VOLUME;
    impl->m_shape = new CPhysCallbackBounds(child->GetImpl()->m_shape);
    impl->m_queryShape = impl->m_shape;
    volume->AddRef();
    child->AddRef();
    impl->m_children = {volume, child};
    return new CPhysShape(impl);
}

std::vector<PhysCallbackSlot> PhysCallbackSlots(const CPhysShapeImpl* shape) {
    std::vector<PhysCallbackSlot> slots;
    PhysCallbackCollect(shape, nullptr, slots);
    return slots;
}

const CPhysShapeImpl* PhysCallbackRayInto(const CPhysShapeImpl* leaf, const CPhysCollidable* target) {
    const bool bounded = leaf->m_type == PHYS_SHAPE_BOUNDING_VOLUME;
    const CPhysShapeImpl* callback = bounded ? leaf->m_children[0]->GetImpl() : leaf;
    if (callback->m_type != PHYS_SHAPE_PHANTOM_CALLBACK)
        return leaf;
    if (!callback->m_raycast || (callback->m_rayFilter && !callback->m_rayFilter->AcceptRay(target)))
        return nullptr;
    ASSERTMSG(bounded, "parentShape->getType() == HK_SHAPE_BV");
    return bounded ? leaf->m_children[1]->GetImpl() : nullptr;
}

void CPhysWorldImpl::RefreshCallbacks() {
    const std::vector<CPhysBody*> carriers = m_callbackBodies;
    for (CPhysBody* carrier : carriers)
        carrier->AddRef();
    for (CPhysBody* carrier : carriers) {
        for (size_t i = 0; i < carrier->GetImpl()->m_callbacks.size(); ++i) {
            if (PhysCallbackInWorld(this, carrier))
                PhysCallbackUpdate(this, carrier, i);
        }
    }
    for (CPhysBody* carrier : carriers)
        carrier->Release();
}

void CPhysWorldImpl::ForgetCallbacks(CPhysBody* body) {
    m_callbackBodies.erase(std::remove(m_callbackBodies.begin(), m_callbackBodies.end(), body),
                           m_callbackBodies.end());
    for (PhysCallbackSlot& slot : body->GetImpl()->m_callbacks) {
        while (!slot.overlaps.empty()) {
            CPhysCollidable* other = slot.overlaps.back();
            slot.overlaps.pop_back();
            slot.listener->OnOverlapRemoved(body, other);
        }
    }
    const std::vector<CPhysBody*> carriers = m_callbackBodies;
    for (CPhysBody* carrier : carriers)
        carrier->AddRef();
    for (CPhysBody* carrier : carriers) {
        for (PhysCallbackSlot& slot : carrier->GetImpl()->m_callbacks) {
            auto held = std::find(slot.overlaps.begin(), slot.overlaps.end(), body);
            if (held == slot.overlaps.end())
                continue;
            slot.overlaps.erase(held);
            slot.listener->OnOverlapRemoved(carrier, body);
        }
    }
    for (CPhysBody* carrier : carriers)
        carrier->Release();
}
