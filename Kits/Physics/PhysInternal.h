#pragma once
// The physics kit's inner records over Bullet: one per public object.

#include "Kits/Physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

inline btVector3 PhysToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 PhysFromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion PhysToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat PhysFromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform PhysToBt(const PhysTransform& t) {
    return btTransform(PhysToBt(t.rotation), PhysToBt(t.translation));
}
inline PhysTransform PhysFromBt(const btTransform& t) {
    return {PhysFromBt(t.getRotation()), PhysFromBt(t.getOrigin())};
}

class CPhysShapeImpl {
public:
    ~CPhysShapeImpl();

    EPhysShapeType m_type = PHYS_SHAPE_BOX;
    // What a body or phantom of the shape collides with.
    btCollisionShape* m_shape = nullptr;
    // What queries test, placed by m_queryOffset in the shape's frame (the
    // height field sits off its centre inside m_shape).
    btCollisionShape* m_queryShape = nullptr;
    btTransform m_queryOffset = btTransform::getIdentity();
    // Mesh data, kept for Bullet's index array.
    std::vector<uint16_t> m_indices;
    std::vector<float> m_vertices;
    btTriangleIndexVertexArray* m_meshArray = nullptr;
    // A scaled mesh's mesh.
    CPhysShape* m_base = nullptr;
    // A list's children.
    std::vector<CPhysShape*> m_children;
    // Height field samples and settings.
    std::vector<float> m_heights;
    PhysHeightFieldInfo m_field = {};
    IPhysPhantomListener* m_listener = nullptr;
    // Callback shapes: whether rays go on, what they ask first, and the
    // point a callback shape outside a bounding volume stands for.
    bool m_raycast = false;
    IPhysPhantomRayFilter* m_rayFilter = nullptr;
    btCollisionShape* m_region = nullptr;
};

// One callback shape in a body's shape: what it tells, the Bullet shape
// (in the body's frame) whose overlaps it reports, and the bodies that
// overlap it now.
struct PhysCallbackSlot {
    IPhysPhantomListener* listener;
    const btCollisionShape* region;
    std::vector<CPhysCollidable*> overlaps;
};

// The callback shapes of a shape, in the order of its tree.
std::vector<PhysCallbackSlot> PhysCallbackSlots(const CPhysShapeImpl* shape);
// The shape a ray that reached the leaf of the target goes on into: the
// leaf itself, a bounding volume's child, or null for no hit.
const CPhysShapeImpl* PhysCallbackRayInto(const CPhysShapeImpl* leaf, const CPhysCollidable* target);

// A triangle index as the kit reports it, from Bullet's part and index.
int32_t PhysShapeTriangleIndex(const CPhysShapeImpl* shape, int part, int index);
// The triangle of a hit at a point of the shape placed by the transform:
// Bullet's ray casts over a height field name only the cell, so the field's
// triangle comes from the point by the split; others as above.
int32_t PhysShapeTriangleAt(const CPhysShapeImpl* shape, const btTransform& placement,
                            const btVector3& point, const btCollisionWorld::LocalShapeInfo* info);

class CPhysBodyImpl;

// The target transform a keyframed body reaches at the end of a step:
// Bullet derives the body's velocity from it, so contacts see the velocity.
class CPhysKeyframeMotion : public btMotionState {
public:
    void getWorldTransform(btTransform& transform) const override { transform = m_target; }
    void setWorldTransform(const btTransform&) override {}

    btTransform m_target = btTransform::getIdentity();
};

class CPhysBodyImpl {
public:
    btRigidBody* m_body = nullptr;
    CPhysKeyframeMotion m_motion;
    EPhysMotionType m_motionType = PHYS_MOTION_FIXED;
    btTransform m_previous = btTransform::getIdentity();
    std::vector<IPhysContactListener*> m_contactListeners;
    std::vector<IPhysEntityListener*> m_entityListeners;
    IPhysContactFilter* m_contactFilter = nullptr;
    std::vector<PhysCallbackSlot> m_callbacks;
};

class CPhysPhantomImpl {
public:
    // Drops one overlap (the collidable leaves the world) or all of them,
    // telling the listener.
    void Forget(CPhysPhantom* phantom, CPhysCollidable* other);
    void ForgetAll(CPhysPhantom* phantom);

    EPhysPhantomType m_type = PHYS_PHANTOM_SHAPE;
    btCollisionObject m_object;
    Aabb m_box = {};
    IPhysPhantomListener* m_listener = nullptr;
    IPhysPhantomFilter* m_filter = nullptr;
    std::vector<CPhysCollidable*> m_overlaps;
};

// A list for one query's candidates, over storage kept per thread: a query
// made from within another's collector finds none kept and makes its own.
class CPhysCandidateList {
public:
    CPhysCandidateList() : m_list(std::move(s_kept)) { m_list.clear(); }
    ~CPhysCandidateList() { s_kept = std::move(m_list); }
    CPhysCandidateList(const CPhysCandidateList&) = delete;
    CPhysCandidateList& operator=(const CPhysCandidateList&) = delete;

    std::vector<CPhysCollidable*>& Get() { return m_list; }

private:
    static inline thread_local std::vector<CPhysCollidable*> s_kept;
    std::vector<CPhysCollidable*> m_list;
};

// The collidable that a Bullet object stands for.
inline CPhysCollidable* PhysCollidableOf(const btCollisionObject* object) {
    return static_cast<CPhysCollidable*>(object->getUserPointer());
}

// The queries of one collidable, shared by the world and the phantoms.
void PhysQueryRay(CPhysCollidable* target, const btCollisionObject* object,
                  const PhysRayInput& input, IPhysRayCollector* collector);
void PhysQueryLinearCast(CPhysCollidable* target, const btCollisionObject* object,
                         const CPhysShape* shape, const PhysTransform& from, const Vec3& to,
                         IPhysRayCollector* collector);
// Points closer than the distance (0: touching or penetrating) are reported.
void PhysQueryPenetration(btCollisionWorld* world, CPhysCollidable* target,
                          btCollisionObject* object, const CPhysShape* shape,
                          const PhysTransform& transform, IPhysPointCollector* collector,
                          float distance = 0.0f);
// The Bullet object of a collidable.
btCollisionObject* PhysObjectOf(CPhysCollidable* collidable);

class CPhysWorldImpl;

// Bullet's dispatcher, knowing the world whose pairs it serves.
class CPhysDispatcher final : public btCollisionDispatcher {
public:
    CPhysDispatcher(btCollisionConfiguration* config, const CPhysWorldImpl* world)
        : btCollisionDispatcher(config), m_world(world) {}

    const CPhysWorldImpl* m_world;
};

class CPhysWorldImpl : public btOverlapFilterCallback {
public:
    explicit CPhysWorldImpl(const PhysWorldInfo& info);
    ~CPhysWorldImpl() override;

    // The layer table decides which broad-phase pairs exist.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    void UpdateAabb(btCollisionObject* object);
    // The world's collidables whose boxes overlap the box, in the mask.
    void Candidates(const btVector3& min, const btVector3& max, uint32_t layerMask,
                    std::vector<CPhysCollidable*>& out) const;
    void Unlink(CPhysBody* body);
    void DeliverContacts();
    // Callback shapes: the overlaps of every carrier measured again (leaving
    // bodies first, then entering ones); a body leaving the world ends its
    // overlaps.
    void RefreshCallbacks();
    void ForgetCallbacks(CPhysBody* body);
    // Bullet's near callback: the pair's points, once found, go past the
    // bodies' contact filters.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    // Whether anything reads the points of a pair: the solver those of a
    // pair with a dynamic body, else only contact listeners and filters.
    bool NeedsContacts(const btCollisionObject* a, const btCollisionObject* b) const;

    btDefaultCollisionConfiguration m_config;
    CPhysDispatcher m_dispatcher;
    bt32BitAxisSweep3 m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    CPhysLayerTable m_layers;
    Aabb m_box;
    IPhysBorderListener* m_border = nullptr;
    std::vector<IPhysContactListener*> m_contactListeners;
    std::vector<CPhysBody*> m_bodies;
    std::vector<CPhysPhantom*> m_phantoms;
    // Bodies whose shapes hold callback shapes.
    std::vector<CPhysBody*> m_callbackBodies;
    // Seconds: the frame time marker, the current time and the time the
    // last integration reached.
    double m_markerTime = 0.0;
    double m_currentTime = 0.0;
    double m_solverTime = 0.0;
};
