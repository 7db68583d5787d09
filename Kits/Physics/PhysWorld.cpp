// The world: Bullet's discrete world under fixed steps between a frame time
// marker and the solver time, the layer table, the broad-phase border and
// contact delivery.

#include "Kits/Physics/PhysInternal.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>

namespace {

// Broad-phase entries of a world (Bullet's default of 1.5 million costs
// 100 ms a world).
constexpr unsigned PHYS_WORLD_MAX_HANDLES = 65536;

}  // namespace

// Wires Bullet's parts to this object. The dispatcher carries the world pointer because the near
// callback is a static function with no other way back to it.
CPhysWorldImpl::CPhysWorldImpl(const PhysWorldInfo& info)
    : m_dispatcher(&m_config, this),
      m_broadphase(PhysToBt(info.broadphase.min), PhysToBt(info.broadphase.max), PHYS_WORLD_MAX_HANDLES),
      m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config),
      m_box(info.broadphase) {
    m_world.setGravity(PhysToBt(info.gravity));
    m_world.getSolverInfo().m_numIterations = static_cast<int>(info.solverIterations);
    m_world.getDispatchInfo().m_allowedCcdPenetration = info.collisionTolerance;
    // With a filter callback set, the pair cache asks needBroadphaseCollision instead of comparing
    // groups and masks.
    m_world.getPairCache()->setOverlapFilterCallback(this);
    m_dispatcher.setNearCallback(&CPhysWorldImpl::NearCallback);
}

CPhysWorldImpl::~CPhysWorldImpl() = default;

// Reads the layers and the table at the moment Bullet asks, so the answer does not depend on the
// group and mask given when the body was added. An object without a collidable pairs with nothing.
bool CPhysWorldImpl::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const CPhysCollidable* ca = PhysCollidableOf(oa);
    const CPhysCollidable* cb = PhysCollidableOf(ob);
    if (!ca || !cb)
        return false;
    return m_layers.IsCollisionEnabled(ca->GetLayer(), cb->GetLayer());
}

// An object outside the world has no broad-phase handle and therefore no box to update.
void CPhysWorldImpl::UpdateAabb(btCollisionObject* object) {
    if (object->getBroadphaseHandle())
        m_world.updateSingleAabb(object);
}

namespace {

// Collects the collidables whose layer bit is set in the mask: mask 5 takes layers 0 and 2.
// Results are appended, so whatever the vector already held stays in it.
class CPhysAabbGather : public btBroadphaseAabbCallback {
public:
    CPhysAabbGather(uint32_t mask, std::vector<CPhysCollidable*>& out) : m_mask(mask), m_out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        CPhysCollidable* collidable = PhysCollidableOf(object);
        if (collidable && ((m_mask >> collidable->GetLayer()) & 1u))
            m_out.push_back(collidable);
        // True tells Bullet to go on; false would end the search at this proxy.
        return true;
    }

private:
    uint32_t m_mask;
    std::vector<CPhysCollidable*>& m_out;
};

}  // namespace

// Compares boxes only, so a result may still miss the exact shape. The cast is there because
// Bullet's aabbTest is not const, although this method is.
void CPhysWorldImpl::Candidates(const btVector3& min, const btVector3& max, uint32_t layerMask,
                                std::vector<CPhysCollidable*>& out) const {
    CPhysAabbGather gather(layerMask, out);
    const_cast<bt32BitAxisSweep3&>(m_broadphase).aabbTest(min, max, gather);
}

// Callback shapes and phantoms let go of the body before it leaves Bullet's world, so none of them
// is left holding a pointer to it. The body must be in m_bodies, since the result of find is
// erased unchecked; RemoveBody's world test sees to that. The reference and the body's m_world are
// left to RemoveBody.
void CPhysWorldImpl::Unlink(CPhysBody* body) {
    ForgetCallbacks(body);
    for (CPhysPhantom* phantom : m_phantoms)
        phantom->GetImpl()->Forget(phantom, body);
    m_world.removeRigidBody(body->GetImpl()->m_body);
    m_bodies.erase(std::find(m_bodies.begin(), m_bodies.end(), body));
}

// ---------------------------------------------------------------------------

CPhysWorld* CPhysWorld::Create(const PhysWorldInfo& info) {
    PhysMemoryStart();
    return new CPhysWorld(new CPhysWorldImpl(info));
}

CPhysWorld::~CPhysWorld() {
    // Each removal shortens its list, which ends the loop. Phantoms go first, so Unlink has none
    // left to visit for each body. Entity listeners still hear OnEntityRemoved from here and must
    // be alive at that point.
    while (!m_impl->m_phantoms.empty())
        RemovePhantom(m_impl->m_phantoms.back());
    while (!m_impl->m_bodies.empty())
        RemoveBody(m_impl->m_bodies.back());
    delete m_impl;
}

CPhysLayerTable& CPhysWorld::GetLayerTable() {
    return m_impl->m_layers;
}

void CPhysWorld::SetBorderListener(IPhysBorderListener* listener) {
    m_impl->m_border = listener;
}

void CPhysWorld::AddContactListener(IPhysContactListener* listener) {
    m_impl->m_contactListeners.push_back(listener);
}

void CPhysWorld::RemoveContactListener(IPhysContactListener* listener) {
    auto& list = m_impl->m_contactListeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void CPhysWorld::AddBody(CPhysBody* body, bool activate) {
    // A body already in a world, this one or another, is left as it is, so a duplicate in
    // AddBodies adds no second reference.
    if (!body || body->m_world)
        return;
    body->AddRef();
    body->m_world = this;
    m_impl->m_bodies.push_back(body);
    btRigidBody* rigid = body->GetImpl()->m_body;
    // The group is the layer's bit, 8 for layer 3, and the mask is that layer's row at this
    // moment.
    const unsigned layer = body->GetLayer();
    m_impl->m_world.addRigidBody(rigid, static_cast<int>(1u << layer),
                                 static_cast<int>(m_impl->m_layers.GetRow(layer)));
    if (activate)
        rigid->activate(true);
    // Only bodies that carry callback shapes go on this list.
    if (!body->GetImpl()->m_callbacks.empty())
        m_impl->m_callbackBodies.push_back(body);
    // Called last, so the listener sees a body that is fully in the world, with GetWorld already
    // set.
    for (IPhysEntityListener* listener : body->GetImpl()->m_entityListeners)
        listener->OnEntityAdded(body);
}

void CPhysWorld::RemoveBody(CPhysBody* body) {
    if (!body || body->m_world != this)
        return;
    m_impl->Unlink(body);
    // Cleared before the listeners run: they see a body without a world, and a nested RemoveBody
    // for it returns at once.
    body->m_world = nullptr;
    // A listener may drop its own reference: hold one until the calls end.
    for (IPhysEntityListener* listener : body->GetImpl()->m_entityListeners)
        listener->OnEntityRemoved(body);
    body->Release();
}

void CPhysWorld::AddBodies(CPhysBody* const* bodies, unsigned count, bool activate) {
    for (unsigned i = 0; i < count; ++i)
        AddBody(bodies[i], activate);
}

void CPhysWorld::RemoveBodies(CPhysBody* const* bodies, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        RemoveBody(bodies[i]);
}

void CPhysWorld::AddPhantom(CPhysPhantom* phantom) {
    if (!phantom || phantom->m_world)
        return;
    phantom->AddRef();
    phantom->m_world = this;
    m_impl->m_phantoms.push_back(phantom);
    // Finds the overlaps right away instead of at the next Collide; it needs m_world, which is why
    // that is set first.
    phantom->RefreshBroadphase();
}

void CPhysWorld::RemovePhantom(CPhysPhantom* phantom) {
    if (!phantom || phantom->m_world != this)
        return;
    // The overlaps are dropped while the phantom is still in the world. The release comes last
    // because it may delete the phantom.
    phantom->GetImpl()->ForgetAll(phantom);
    auto& list = m_impl->m_phantoms;
    list.erase(std::find(list.begin(), list.end(), phantom));
    phantom->m_world = nullptr;
    phantom->Release();
}

void CPhysWorld::AddPhantoms(CPhysPhantom* const* phantoms, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        AddPhantom(phantoms[i]);
}

void CPhysWorld::RemovePhantoms(CPhysPhantom* const* phantoms, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        RemovePhantom(phantoms[i]);
}

// ---------------------------------------------------------------------------
// Stepping

void CPhysWorld::SetFrameTimeMarker(float frameSeconds) {
    // Takes a duration, not a point in time: the marker is the sum of the frames so far.
    m_impl->m_markerTime += frameSeconds;
}

bool CPhysWorld::IsSimulationAtMarker() const {
    // Exact equality works because AdvanceTime copies the marker into the current time once the
    // solver has reached it.
    return m_impl->m_currentTime == m_impl->m_markerTime;
}

namespace {

// Keyframed bodies move by their velocities: the step's end transform goes
// to the body's motion, from which Bullet takes the body's velocity.
void PhysWorldPrepareBodies(const std::vector<CPhysBody*>& bodies, float seconds) {
    for (CPhysBody* body : bodies) {
        CPhysBodyImpl* impl = body->GetImpl();
        btRigidBody* rigid = impl->m_body;
        // Taken before the step moves anything, for every body in the list whatever its motion
        // type; the step then leaves the newer transform in the rigid body.
        impl->m_previous = rigid->getWorldTransform();
        if (impl->m_motionType != PHYS_MOTION_KEYFRAMED)
            continue;
        btTransformUtil::integrateTransform(rigid->getWorldTransform(), rigid->getLinearVelocity(),
                                            rigid->getAngularVelocity(), seconds, impl->m_motion.m_target);
        // Bullet does not move a sleeping body, so a moving keyframed one is woken each step. One
        // with both velocities zero is left alone and may sleep.
        if (!rigid->getLinearVelocity().isZero() || !rigid->getAngularVelocity().isZero())
            rigid->activate(true);
    }
}

// A box that just touches the border is still inside. A coordinate that is not a number fails the
// comparison, so such a body counts as having left.
bool PhysWorldInside(const Aabb& box, const btVector3& min, const btVector3& max) {
    return min.x() >= box.min.x && min.y() >= box.min.y && min.z() >= box.min.z &&
           max.x() <= box.max.x && max.y() <= box.max.y && max.z() <= box.max.z;
}

}  // namespace

void CPhysWorld::Integrate(float seconds) {
    // Written this way round so that not-a-number is refused along with zero and negative times.
    if (!(seconds > 0.0f))
        return;
    PhysWorldPrepareBodies(m_impl->m_bodies, seconds);
    // One step of exactly the seconds: no substeps.
    m_impl->m_world.stepSimulation(seconds, 0, seconds);
    m_impl->m_solverTime += seconds;
    // Comes before the border removals, because removing a body also drops its contact points and
    // its last contacts would go unheard.
    m_impl->DeliverContacts();
    // Bodies whose boxes left the broad-phase box: told, then removed.
    std::vector<CPhysBody*> crossed;
    for (CPhysBody* body : m_impl->m_bodies) {
        btVector3 min, max;
        body->GetImpl()->m_body->getAabb(min, max);
        if (!PhysWorldInside(m_impl->m_box, min, max))
            crossed.push_back(body);
    }
    for (CPhysBody* body : crossed) {
        // Keeps the body alive through both calls even if the world held the last reference. If
        // the listener removes the body itself, the RemoveBody below does nothing.
        body->AddRef();
        if (m_impl->m_border)
            m_impl->m_border->OnBroadphaseBorder(body);
        RemoveBody(body);
        body->Release();
    }
}

namespace {

// Bullet uses one index field for both list children and triangles; only the shape type tells
// which one it holds.
int32_t PhysWorldChildOf(const CPhysCollidable* collidable, int index) {
    const CPhysShape* shape = collidable->GetShape();
    return shape && shape->GetType() == PHYS_SHAPE_LIST ? index : -1;
}

// Walks the live vector, so a listener must not add or remove contact listeners from inside
// OnContact.
void PhysWorldDeliver(const std::vector<IPhysContactListener*>& listeners, const PhysContact& contact) {
    for (IPhysContactListener* listener : listeners)
        listener->OnContact(contact);
}

// Each side gets a child or a triangle, not both. A list hit with index 2 gives child 2 and
// triangle -1, a mesh hit with index 7 gives child -1 and triangle 7, and a box gives -1 for both.
PhysContact PhysWorldContactOf(CPhysCollidable* a, CPhysCollidable* b, const btManifoldPoint& point) {
    PhysContact contact = {a, b, PhysFromBt(point.getPositionWorldOnB()),
                           PhysFromBt(point.m_normalWorldOnB), point.getDistance(),
                           PhysWorldChildOf(a, point.m_index0), -1,
                           PhysWorldChildOf(b, point.m_index1), -1};
    if (contact.childA < 0 && a->GetShape())
        contact.triangleA = PhysShapeTriangleIndex(a->GetShape()->GetImpl(), point.m_partId0, point.m_index0);
    if (contact.childB < 0 && b->GetShape())
        contact.triangleB = PhysShapeTriangleIndex(b->GetShape()->GetImpl(), point.m_partId1, point.m_index1);
    return contact;
}

IPhysContactFilter* PhysWorldFilterOf(const CPhysCollidable* collidable) {
    // The kind test has to come before the cast: a phantom is not a CPhysBody and carries no
    // contact filter.
    if (!collidable || collidable->GetKind() != PHYS_COLLIDABLE_BODY)
        return nullptr;
    return static_cast<const CPhysBody*>(collidable)->GetContactFilter();
}

// A disabled point lies beyond any processing threshold for the rest of the
// step: the solver skips it and the listeners do not hear of it; the next
// refresh measures it again.
bool PhysWorldPointDisabled(const btPersistentManifold* manifold, const btManifoldPoint& point) {
    // The negated comparison also counts a distance that is not a number as disabled.
    return !(point.getDistance() <= manifold->getContactProcessingThreshold());
}

// A point carries a mark once a filter saw it: unmarked points are new.
void* const kPhysWorldSeenMark = const_cast<char*>("seen");

void PhysWorldFilterManifold(btPersistentManifold* manifold) {
    CPhysCollidable* a = PhysCollidableOf(manifold->getBody0());
    CPhysCollidable* b = PhysCollidableOf(manifold->getBody1());
    IPhysContactFilter* filterA = PhysWorldFilterOf(a);
    IPhysContactFilter* filterB = PhysWorldFilterOf(b);
    if (!a || !b || (!filterA && !filterB))
        return;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
        btManifoldPoint& point = manifold->getContactPoint(p);
        // Read before the mark is set on the next line; the other way round, each point would look
        // like a kept one.
        const uint32_t event = point.m_userPersistentData ? 1 : 0;
        point.m_userPersistentData = kPhysWorldSeenMark;
        const PhysContact contact = PhysWorldContactOf(a, b, point);
        bool keep = !filterA || filterA->OnContactPoint(contact, event);
        // The second filter is called before keep is tested, so it sees the point even when the
        // first has refused it. One filter set on both bodies is asked once.
        if (filterB && filterB != filterA)
            keep = filterB->OnContactPoint(contact, event) && keep;
        if (!keep)
            point.m_distance1 = SIMD_INFINITY;
    }
}

}  // namespace

namespace {

bool PhysWorldIsHeard(const btCollisionObject* object) {
    const CPhysCollidable* collidable = PhysCollidableOf(object);
    if (!collidable || collidable->GetKind() != PHYS_COLLIDABLE_BODY)
        return false;
    const CPhysBodyImpl* body = static_cast<const CPhysBody*>(collidable)->GetImpl();
    return body->m_contactFilter || !body->m_contactListeners.empty();
}

// An unread pair keeps no points: should it come to be read, its manifold
// starts afresh, as for a pair that has just met.
void PhysWorldDropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (!pair.m_algorithm)
        return;
    // The dispatcher allocated the algorithm from its own memory, so it is destroyed by hand and
    // handed back, not deleted. The null pointer makes Bullet create a new one when the pair is
    // next processed.
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

}  // namespace

// Pairs with a dynamic side need contacts for the solver. Between fixed and keyframed bodies there
// is no response to compute, so their narrow phase runs only when a world listener, a body
// listener or a filter would read the result.
bool CPhysWorldImpl::NeedsContacts(const btCollisionObject* a, const btCollisionObject* b) const {
    if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject())
        return true;
    return !m_contactListeners.empty() || PhysWorldIsHeard(a) || PhysWorldIsHeard(b);
}

// Runs for each overlapping pair during collision detection, which Bullet does before solving, so
// points refused here get no response in that step. Collide runs detection too, so filters are
// also asked from there.
void CPhysWorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!static_cast<CPhysDispatcher&>(dispatcher).m_world->NeedsContacts(a, b)) {
        PhysWorldDropAlgorithm(pair, dispatcher);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    // Bullet leaves the algorithm null when it decides that the two objects need no collision.
    if (!pair.m_algorithm)
        return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m)
        PhysWorldFilterManifold(manifolds[m]);
}

// The contacts the step's solver used, to the bodies' listeners and the
// world's.
void CPhysWorldImpl::DeliverContacts() {
    btDispatcher* dispatcher = m_world.getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        CPhysCollidable* a = PhysCollidableOf(manifold->getBody0());
        CPhysCollidable* b = PhysCollidableOf(manifold->getBody1());
        // Both sides are used without a null test: needBroadphaseCollision admits no pair that
        // lacks a collidable on either side.
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (PhysWorldPointDisabled(manifold, point))
                continue;
            const PhysContact contact = PhysWorldContactOf(a, b, point);
            // Both sides receive the same record, with a and b not swapped, so a listener must
            // check which one is its own body. A listener registered on both bodies hears the
            // point twice.
            for (CPhysCollidable* side : {a, b}) {
                if (side->GetKind() == PHYS_COLLIDABLE_BODY)
                    PhysWorldDeliver(static_cast<CPhysBody*>(side)->GetImpl()->m_contactListeners, contact);
            }
            PhysWorldDeliver(m_contactListeners, contact);
        }
    }
}

// Contacts at the new positions, for queries and the overlaps of phantoms
// and callback shapes; the listeners heard of the step's contacts in
// Integrate.
void CPhysWorld::Collide() {
    // Also brings Bullet's boxes up to the new positions, which is why the phantoms and callback
    // shapes are refreshed after it.
    m_impl->m_world.performDiscreteCollisionDetection();
    for (CPhysPhantom* phantom : m_impl->m_phantoms)
        phantom->RefreshBroadphase();
    m_impl->RefreshCallbacks();
}

void CPhysWorld::AdvanceTime() {
    // Time shown never passes what has been simulated. With the marker at 0.10 and the solver at
    // 0.08 the current time is 0.08; one more step takes the solver to 0.12 and the current time
    // to 0.10.
    m_impl->m_currentTime = std::min(m_impl->m_markerTime, m_impl->m_solverTime);
}

float CPhysWorld::GetCurrentTime() const {
    return static_cast<float>(m_impl->m_currentTime);
}

float CPhysWorld::GetSolverTime() const {
    return static_cast<float>(m_impl->m_solverTime);
}

float CPhysWorld::GetMarkerTime() const {
    return static_cast<float>(m_impl->m_markerTime);
}

float CPhysWorld::GetInterpolationFactor() const {
    // With current time 0.10 and solver time 0.12 this gives (0.10 - 0.08) / 0.04 = 0.5, halfway
    // between the previous and the latest transforms. It assumes that the last step was
    // PHYS_STEP_SECONDS long.
    return static_cast<float>((m_impl->m_currentTime - (m_impl->m_solverTime - PHYS_STEP_SECONDS)) /
                              PHYS_STEP_SECONDS);
}

Aabb CPhysWorld::GetBroadphaseAabb() const {
    return m_impl->m_box;
}
