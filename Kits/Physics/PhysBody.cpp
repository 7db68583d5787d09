// Rigid bodies: fixed, keyframed (driven by velocities) and dynamic.

#include "Kits/Physics/PhysInternal.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

CPhysCollidable::CPhysCollidable(EPhysCollidableKind kind, CPhysShape* shape, unsigned layer)
    : m_kind(kind), m_layer(layer & PHYS_LAYER_MASK), m_shape(shape) {
    // The reference lasts as long as the collidable, so a caller may release its own once the
    // collidable exists.
    if (m_shape)
        m_shape->AddRef();
}

CPhysCollidable::~CPhysCollidable() {
    PhysRelease(m_shape);
}

namespace {

btRigidBody* PhysBodyBuild(const PhysBodyInfo& info, CPhysBodyImpl* impl) {
    btCollisionShape* shape = info.shape->GetImpl()->m_shape;
    const bool dynamic = info.motionType == PHYS_MOTION_DYNAMIC;
    // Bullet takes mass 0 as immovable, so fixed and keyframed bodies ignore the mass in info.
    const btScalar mass = dynamic ? info.mass : 0.0f;
    btVector3 inertia = PhysToBt(info.inertia);
    // Zero inertia asks for the shape's own at this mass; a value the caller gives is kept.
    if (dynamic && inertia.isZero())
        shape->calculateLocalInertia(mass, inertia);
    const btTransform start(PhysToBt(info.rotation), PhysToBt(info.position));
    // Set before the body is built, because Bullet's constructor asks a motion state, where there
    // is one, for the starting pose.
    impl->m_motion.m_target = start;
    btRigidBody::btRigidBodyConstructionInfo ci(
        mass, info.motionType == PHYS_MOTION_KEYFRAMED ? &impl->m_motion : nullptr, shape, inertia);
    ci.m_startWorldTransform = start;
    ci.m_friction = info.friction;
    ci.m_restitution = info.restitution;
    auto* body = new btRigidBody(ci);
    body->setWorldTransform(start);
    body->setInterpolationWorldTransform(start);
    // The flag is added to those the constructor set, which must stay.
    if (info.motionType == PHYS_MOTION_KEYFRAMED)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (info.quality == PHYS_QUALITY_BULLET || info.quality == PHYS_QUALITY_CRITICAL) {
        // Continuous collision for fast bodies.
        btVector3 centre;
        btScalar radius;
        shape->getBoundingSphere(centre, radius);
        // Bullet sweeps a body only when a step moves it further than the threshold. A bounding
        // radius of 2 gives a threshold of 1 and a swept sphere of radius 1.
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.5f);
    }
    return body;
}

}  // namespace

CPhysBody* CPhysBody::Create(const PhysBodyInfo& info) {
    if (!info.shape)
        return nullptr;
    PhysMemoryStart();
    auto* impl = new CPhysBodyImpl;
    impl->m_motionType = info.motionType;
    // The impl has to exist first, since a keyframed body keeps a pointer to the motion state
    // inside it.
    impl->m_body = PhysBodyBuild(info, impl);
    // Gives GetPreviousTransform a valid pose before any step has run.
    impl->m_previous = impl->m_body->getWorldTransform();
    // The slots are gathered once and point to regions inside the shape, which the collidable's
    // reference keeps alive.
    impl->m_callbacks = PhysCallbackSlots(info.shape->GetImpl());
    return new CPhysBody(info, impl);
}

CPhysBody::CPhysBody(const PhysBodyInfo& info, CPhysBodyImpl* impl)
    : CPhysCollidable(PHYS_COLLIDABLE_BODY, info.shape, info.layer), m_impl(impl) {
    // A user pointer is an untyped address, so it is stored as the base type and must be read back
    // as that same type.
    m_impl->m_body->setUserPointer(static_cast<CPhysCollidable*>(this));
}

CPhysBody::~CPhysBody() {
    // The body goes before the impl that holds its motion state. The base destructor releases the
    // shape last, after nothing in Bullet's body uses it.
    delete m_impl->m_body;
    delete m_impl;
}

EPhysMotionType CPhysBody::GetMotionType() const {
    return m_impl->m_motionType;
}

void CPhysBody::Activate() {
    // Without the forcing argument Bullet ignores the call for static and kinematic bodies.
    m_impl->m_body->activate(true);
}

void CPhysBody::Deactivate() {
    btRigidBody* body = m_impl->m_body;
    // Forcing sleep would overwrite the state that keeps deactivation off, so such a body stays
    // awake.
    if (body->getActivationState() != DISABLE_DEACTIVATION)
        body->forceActivationState(ISLAND_SLEEPING);
}

bool CPhysBody::IsActive() const {
    return m_impl->m_body->isActive();
}

// Bullet keeps sleep and the ban on sleep in one state, and only the forced setter can leave the
// ban. Enabling a body that has no ban changes nothing, so a sleeping one stays asleep.
void CPhysBody::EnableDeactivation(bool enable) {
    btRigidBody* body = m_impl->m_body;
    if (!enable)
        body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
}

void CPhysBody::SetPosition(const Vec3& position) {
    PhysTransform transform = GetTransform();
    transform.translation = position;
    SetTransform(transform);
}

// A jump, not a movement: the previous pose is set too, so GetPreviousTransform shows no travel
// from the old place. Velocities are kept.
void CPhysBody::SetTransform(const PhysTransform& transform) {
    const btTransform t = PhysToBt(transform);
    btRigidBody* body = m_impl->m_body;
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    m_impl->m_motion.m_target = t;
    m_impl->m_previous = t;
    if (CPhysWorld* world = GetWorld())
        world->GetImpl()->UpdateAabb(body);
}

void CPhysBody::SetLinearVelocity(const Vec3& velocity) {
    m_impl->m_body->setLinearVelocity(PhysToBt(velocity));
}

void CPhysBody::SetAngularVelocity(const Vec3& velocity) {
    m_impl->m_body->setAngularVelocity(PhysToBt(velocity));
}

Vec3 CPhysBody::GetPosition() const {
    return PhysFromBt(m_impl->m_body->getWorldTransform().getOrigin());
}

Quat CPhysBody::GetRotation() const {
    return PhysFromBt(m_impl->m_body->getWorldTransform().getRotation());
}

PhysTransform CPhysBody::GetTransform() const {
    return PhysFromBt(m_impl->m_body->getWorldTransform());
}

Vec3 CPhysBody::GetLinearVelocity() const {
    return PhysFromBt(m_impl->m_body->getLinearVelocity());
}

Vec3 CPhysBody::GetAngularVelocity() const {
    return PhysFromBt(m_impl->m_body->getAngularVelocity());
}

PhysTransform CPhysBody::GetPreviousTransform() const {
    return PhysFromBt(m_impl->m_previous);
}

// Bullet puts a body's centre of mass at the origin of its transform.
Vec3 CPhysBody::GetCenterOfMassLocal() const {
    return {0, 0, 0};
}

void CPhysBody::SetKeyframeTarget(const PhysTransform& target, float seconds) {
    // Written this way round to refuse NaN as well as zero and negative times.
    if (!(seconds > 0.0f))
        return;
    btVector3 linear, angular;
    // Only velocities are set; the pose does not change here. A target 2 units away in 0.5 seconds
    // gives 4 units per second, which stays set until something changes it.
    btTransformUtil::calculateVelocity(m_impl->m_body->getWorldTransform(), PhysToBt(target),
                                       seconds, linear, angular);
    m_impl->m_body->setLinearVelocity(linear);
    m_impl->m_body->setAngularVelocity(angular);
}

namespace {

// Removes each entry equal to the listener, so one call undoes repeated adds; a listener not in
// the list changes nothing.
template <typename T>
void PhysListenerRemove(std::vector<T*>& list, T* listener) {
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

}  // namespace

void CPhysBody::AddContactListener(IPhysContactListener* listener) {
    m_impl->m_contactListeners.push_back(listener);
}

void CPhysBody::RemoveContactListener(IPhysContactListener* listener) {
    PhysListenerRemove(m_impl->m_contactListeners, listener);
}

void CPhysBody::AddEntityListener(IPhysEntityListener* listener) {
    m_impl->m_entityListeners.push_back(listener);
}

void CPhysBody::RemoveEntityListener(IPhysEntityListener* listener) {
    PhysListenerRemove(m_impl->m_entityListeners, listener);
}

// A new filter replaces the one before, unlike listeners, which add up.
void CPhysBody::SetContactFilter(IPhysContactFilter* filter) {
    m_impl->m_contactFilter = filter;
}

IPhysContactFilter* CPhysBody::GetContactFilter() const {
    return m_impl->m_contactFilter;
}

// The kind alone picks the cast, with no check at run time, and whatever is not a body is taken as
// a phantom. The result belongs to the collidable.
btCollisionObject* PhysObjectOf(CPhysCollidable* collidable) {
    if (collidable->GetKind() == PHYS_COLLIDABLE_BODY)
        return static_cast<CPhysBody*>(collidable)->GetImpl()->m_body;
    return &static_cast<CPhysPhantom*>(collidable)->GetImpl()->m_object;
}
