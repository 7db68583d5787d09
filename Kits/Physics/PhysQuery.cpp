// Ray casts, linear casts, penetrations and box queries, against one
// collidable (shared by the world and the phantoms) and against the world.
// A list's children are tested one by one so that hits name the child.

#include "Kits/Physics/PhysInternal.h"

#include <algorithm>

namespace {

// Whether two boxes meet (touching faces count), as the broad phase's test.
bool PhysQueryBoxesMeet(const Aabb& a, const Aabb& b) {
    // One separated axis is enough to keep the boxes apart, so all six comparisons must hold.
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Calls test(shape, placement, child) for each leaf of the collidable's
// shape; child is the top list child's index or -1.
template <typename FTest>
void PhysQueryLeaves(const CPhysShapeImpl* shape, const btTransform& placement, int32_t child,
                     const FTest& test) {
    // Children get the list's placement unchanged, and the index of the topmost list wins. In a
    // list of a box and an inner list, each leaf of the inner list is reported as child 1.
    if (shape->m_type == PHYS_SHAPE_LIST) {
        for (size_t i = 0; i < shape->m_children.size(); ++i)
            PhysQueryLeaves(shape->m_children[i]->GetImpl(), placement,
                            child >= 0 ? child : static_cast<int32_t>(i), test);
        return;
    }
    // The leaf's offset is applied on the right, so it acts in the leaf's own space before the
    // placement does.
    test(shape, placement * shape->m_queryOffset, child);
}

// Where one leaf's hits go: the hit record for the collector and the next
// early-out fraction for Bullet.
class CPhysHitSink {
public:
    CPhysHitSink(CPhysCollidable* target, const CPhysShapeImpl* shape, const btTransform& placement,
                 int32_t child, IPhysRayCollector* collector)
        : m_target(target), m_shape(shape), m_placement(placement), m_child(child), m_collector(collector) {}

    float GetEarlyOutFraction() const { return m_collector->GetEarlyOutFraction(); }

    float Report(float fraction, const btVector3& normal, bool normalInWorldSpace, const btVector3& point,
                 const btCollisionWorld::LocalShapeInfo* info) const {
        // Bullet gives some normals in the leaf's space; the placement's rotation alone brings
        // them to world space.
        const btVector3 worldNormal = normalInWorldSpace ? normal : m_placement.getBasis() * normal;
        const PhysRayHit hit = {m_target, fraction, PhysFromBt(worldNormal.normalized()), PhysFromBt(point),
                                m_target->GetLayer(), m_child, PhysShapeTriangleAt(m_shape, m_placement, point, info)};
        m_collector->AddHit(hit);
        // Asked again after the hit is added, so the collector can shorten the search. One that
        // keeps the closest hit can answer 0.4 after a hit at 0.4, and Bullet then drops anything
        // farther.
        return m_collector->GetEarlyOutFraction();
    }

private:
    CPhysCollidable* m_target;
    const CPhysShapeImpl* m_shape;
    btTransform m_placement;
    int32_t m_child;
    IPhysRayCollector* m_collector;
};

// Passes Bullet's ray hits on one leaf to the sink and the collector's answer back to Bullet.
class CPhysRayBridge : public btCollisionWorld::RayResultCallback {
public:
    CPhysRayBridge(const CPhysHitSink& sink, const PhysRayInput& input) : m_sink(sink), m_input(input) {
        // Without this, Bullet would start each leaf at 1 and report hits beyond those already
        // found on earlier leaves or collidables.
        m_closestHitFraction = sink.GetEarlyOutFraction();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet's ray result holds no hit point, so it is rebuilt from the fraction: 0.25 of the
        // way from x = 0 to x = 8 is x = 2.
        const btVector3 point = PhysToBt(m_input.from).lerp(PhysToBt(m_input.to), result.m_hitFraction);
        m_closestHitFraction = m_sink.Report(result.m_hitFraction, result.m_hitNormalLocal, normalInWorldSpace,
                                             point, result.m_localShapeInfo);
        // Both the member and the return value carry the new limit, since Bullet reads the member
        // when it tests further hits.
        return m_closestHitFraction;
    }

private:
    // Held by reference, so the sink and the input must outlive the bridge.
    const CPhysHitSink& m_sink;
    const PhysRayInput& m_input;
};

// The linear cast's counterpart of the ray bridge. Its results bring their own hit point, so
// nothing is interpolated.
class CPhysCastBridge : public btCollisionWorld::ConvexResultCallback {
public:
    explicit CPhysCastBridge(const CPhysHitSink& sink) : m_sink(sink) {
        m_closestHitFraction = sink.GetEarlyOutFraction();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        m_closestHitFraction = m_sink.Report(result.m_hitFraction, result.m_hitNormalLocal, normalInWorldSpace,
                                             result.m_hitPointLocal, result.m_localShapeInfo);
        return m_closestHitFraction;
    }

private:
    const CPhysHitSink& m_sink;
};

// The list child a Bullet wrapper chain stands for, or -1.
int32_t PhysQueryChildOf(const btCollisionObjectWrapper* wrap) {
    // Climbs until the parent is the root compound and returns the index held just below it. For a
    // leaf at index 2 of an inner compound that is itself child 1 of the root, the first step is
    // passed over and the second gives 1.
    for (; wrap && wrap->m_parent; wrap = wrap->m_parent) {
        if (wrap->m_parent->getCollisionShape()->isCompound() && !wrap->m_parent->m_parent)
            return wrap->m_index;
    }
    // Reached when the target is not a compound, or when there is no wrapper.
    return -1;
}

// Turns Bullet's contact points into the kit's records, seen from the target's side whichever way
// round Bullet orders the pair.
class CPhysContactBridge : public btCollisionWorld::ContactResultCallback {
public:
    CPhysContactBridge(const btCollisionObject* probe, CPhysCollidable* target, IPhysPointCollector* collector)
        : m_probe(probe), m_target(target), m_collector(collector) {}

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0,
                             int index0, const btCollisionObjectWrapper* wrap1, int part1,
                             int index1) override {
        // Bullet may pass the pair in either order, so the probe is recognised by its address.
        const bool probeFirst = wrap0->getCollisionObject() == m_probe;
        const btCollisionObjectWrapper* targetWrap = probeFirst ? wrap1 : wrap0;
        // Bullet's normal points from the second object towards the first. Negating it when the
        // probe is second keeps it pointing from the target to the probe.
        const btVector3 normal = probeFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        // Picks the point on the target's surface, which belongs to whichever object is not the
        // probe.
        const btVector3 position = probeFirst ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
        // The probe has no collidable, so its side stays null, and the indices stay -1 unless
        // filled in below.
        PhysContact contact = {nullptr, m_target, PhysFromBt(position), PhysFromBt(normal),
                               point.getDistance(), -1, -1, -1, -1};
        const CPhysShapeImpl* shape = m_target->GetShape() ? m_target->GetShape()->GetImpl() : nullptr;
        if (shape && shape->m_type == PHYS_SHAPE_LIST) {
            contact.childB = PhysQueryChildOf(targetWrap);
            // The triangle index belongs to the child that was hit, so the child's shape replaces
            // the list's. An unknown child leaves no shape and skips the triangle lookup.
            shape = contact.childB >= 0 && static_cast<size_t>(contact.childB) < shape->m_children.size()
                        ? shape->m_children[static_cast<size_t>(contact.childB)]->GetImpl()
                        : nullptr;
        }
        if (shape)
            contact.triangleB = PhysShapeTriangleIndex(shape, probeFirst ? part1 : part0,
                                                       probeFirst ? index1 : index0);
        m_collector->AddPoint(contact);
        return 0;
    }

private:
    const btCollisionObject* m_probe;
    CPhysCollidable* m_target;
    IPhysPointCollector* m_collector;
};

// Takes a by value because setMin changes its object in place.
btVector3 PhysQueryMin(btVector3 a, const btVector3& b) {
    a.setMin(b);
    return a;
}

btVector3 PhysQueryMax(btVector3 a, const btVector3& b) {
    a.setMax(b);
    return a;
}

const btTransform& PhysQueryPlacementOf(const btCollisionObject* object) {
    return object->getWorldTransform();
}

}  // namespace

namespace {

// One leaf's hits, or those of the shape a callback shape passes the ray to.
void PhysQueryRayLeaf(CPhysCollidable* target, const btCollisionObject* object, const PhysRayInput& input,
                      IPhysRayCollector* collector, const CPhysShapeImpl* leaf, const btTransform& placement,
                      int32_t child) {
    // Three outcomes: the same leaf is tested directly, null means the ray finds nothing here, and
    // another shape is searched in its place.
    const CPhysShapeImpl* into = PhysCallbackRayInto(leaf, target);
    if (into != leaf) {
        if (into)
            PhysQueryLeaves(into, placement, child,
                            [&](const CPhysShapeImpl* inner, const btTransform& at, int32_t index) {
                                // Goes back through the callback check, so a callback shape may
                                // lead to a further one. The child index is handed on, and hits
                                // still name the original list's child.
                                PhysQueryRayLeaf(target, object, input, collector, inner, at, index);
                            });
        return;
    }
    // A ray has no orientation, so only the origins of these transforms matter.
    const btTransform from(btQuaternion::getIdentity(), PhysToBt(input.from));
    const btTransform to(btQuaternion::getIdentity(), PhysToBt(input.to));
    const CPhysHitSink sink(target, leaf, placement, child, collector);
    CPhysRayBridge bridge(sink, input);
    // The leaf's shape and placement are passed instead of the object's own, so a list is never
    // tested as a whole. Bullet's signature wants a non-const object.
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), leaf->m_queryShape,
                                    placement, bridge);
}

}  // namespace

void PhysQueryRay(CPhysCollidable* target, const btCollisionObject* object, const PhysRayInput& input,
                  IPhysRayCollector* collector) {
    // Box phantoms have no shape and so cannot be hit.
    if (!target->GetShape())
        return;
    PhysQueryLeaves(target->GetShape()->GetImpl(), PhysQueryPlacementOf(object), -1,
                    [&](const CPhysShapeImpl* leaf, const btTransform& placement, int32_t child) {
                        PhysQueryRayLeaf(target, object, input, collector, leaf, placement, child);
                    });
}

void PhysQueryLinearCast(CPhysCollidable* target, const btCollisionObject* object, const CPhysShape* shape,
                         const PhysTransform& from, const Vec3& to, IPhysRayCollector* collector) {
    const CPhysShapeImpl* cast = shape->GetImpl();
    // Bullet sweeps only convex shapes; a list or mesh given as the cast shape finds nothing. The
    // check also makes the downcast below valid.
    if (!target->GetShape() || !cast->m_queryShape->isConvex())
        return;
    const btTransform start = PhysToBt(from) * cast->m_queryOffset;
    PhysTransform endTransform = from;
    // Only the translation differs between the two ends, so the shape keeps its starting rotation
    // all along the sweep.
    endTransform.translation = to;
    const btTransform end = PhysToBt(endTransform) * cast->m_queryOffset;
    const auto* convex = static_cast<const btConvexShape*>(cast->m_queryShape);
    PhysQueryLeaves(target->GetShape()->GetImpl(), PhysQueryPlacementOf(object), -1,
                    [&](const CPhysShapeImpl* leaf, const btTransform& placement, int32_t child) {
                        const CPhysHitSink sink(target, leaf, placement, child, collector);
                        CPhysCastBridge bridge(sink);
                        btCollisionWorld::objectQuerySingle(convex, start, end,
                                                            const_cast<btCollisionObject*>(object),
                                                            leaf->m_queryShape, placement, bridge, 0.0f);
                    });
}

void PhysQueryPenetration(btCollisionWorld* world, CPhysCollidable* target, btCollisionObject* object,
                          const CPhysShape* shape, const PhysTransform& transform,
                          IPhysPointCollector* collector, float distance) {
    // The probe lives on the stack and is never added to the world, which works because
    // contactPairTest finishes before it returns.
    btCollisionObject probe;
    // Uses the full shape rather than the query shape of single leaves, so lists work here, and
    // the contact bridge has to recover the child from the wrappers.
    probe.setCollisionShape(shape->GetImpl()->m_shape);
    probe.setWorldTransform(PhysToBt(transform));
    CPhysContactBridge bridge(&probe, target, collector);
    // Lets through pairs that are still apart by up to this distance; their contacts carry a
    // positive distance.
    bridge.m_closestDistanceThreshold = distance;
    world->contactPairTest(&probe, object, bridge);
}

// ---------------------------------------------------------------------------

void CPhysWorld::CastRay(const PhysRayInput& input, IPhysRayCollector* collector) const {
    const btVector3 from = PhysToBt(input.from), to = PhysToBt(input.to);
    CPhysCandidateList list;
    std::vector<CPhysCollidable*>& candidates = list.Get();
    // Candidates are found with the box around the whole segment: from (0, 5, 0) to (10, 0, 0) it
    // spans (0, 0, 0) to (10, 5, 0). The corners must be sorted because a ray may run towards
    // negative axes.
    m_impl->Candidates(PhysQueryMin(from, to), PhysQueryMax(from, to), input.layerMask, candidates);
    for (CPhysCollidable* candidate : candidates)
        PhysQueryRay(candidate, PhysObjectOf(candidate), input, collector);
}

void CPhysWorld::LinearCast(const CPhysShape* shape, const PhysTransform& from, const Vec3& to,
                            uint32_t layerMask, IPhysRayCollector* collector) const {
    if (!shape)
        return;
    PhysTransform end = from;
    end.translation = to;
    // The rotation is fixed and the path straight, so the box around both end boxes covers
    // everything the shape sweeps through.
    const Aabb a = shape->GetAabb(from), b = shape->GetAabb(end);
    CPhysCandidateList list;
    std::vector<CPhysCollidable*>& candidates = list.Get();
    m_impl->Candidates(PhysQueryMin(PhysToBt(a.min), PhysToBt(b.min)), PhysQueryMax(PhysToBt(a.max), PhysToBt(b.max)),
                       layerMask, candidates);
    for (CPhysCollidable* candidate : candidates)
        PhysQueryLinearCast(candidate, PhysObjectOf(candidate), shape, from, to, collector);
}

void CPhysWorld::GetPenetrations(const CPhysShape* shape, const PhysTransform& transform, uint32_t layerMask,
                                 IPhysPointCollector* collector) const {
    if (!shape)
        return;
    const Aabb box = shape->GetAabb(transform);
    CPhysCandidateList list;
    std::vector<CPhysCollidable*>& candidates = list.Get();
    m_impl->Candidates(PhysToBt(box.min), PhysToBt(box.max), layerMask, candidates);
    // Being a candidate only means that the boxes are near; the contact test decides what is
    // reported.
    for (CPhysCollidable* candidate : candidates)
        PhysQueryPenetration(&m_impl->m_world, candidate, PhysObjectOf(candidate), shape, transform, collector);
}

// The broad phase holds the bodies; the phantoms, which it does not hold,
// are met by their own boxes (a character with only a phantom is found too).
void CPhysWorld::QueryAabb(const Aabb& box, uint32_t layerMask, IPhysPairCollector* collector) const {
    CPhysCandidateList list;
    std::vector<CPhysCollidable*>& candidates = list.Get();
    m_impl->Candidates(PhysToBt(box.min), PhysToBt(box.max), layerMask, candidates);
    // Phantoms get their own layer test because the mask given to Candidates did not cover them.
    for (CPhysPhantom* phantom : m_impl->m_phantoms)
        if (((layerMask >> phantom->GetLayer()) & 1u) && PhysQueryBoxesMeet(phantom->GetAabb(), box))
            candidates.push_back(phantom);
    // The collector is called only once the list is complete, so its callbacks do not run while
    // the world's phantom list is being walked. Bodies come before phantoms.
    for (CPhysCollidable* candidate : candidates)
        collector->AddCollidable(candidate);
}
