/*
 * Runs a cached kit shape's overlap tests and casts for game code. Each query first carries its
 * tagged points into the kit's world space, then asks the scene's query space with the shape
 * unrotated; the sphere class fills in the default layers where the caller gives none.
 * CollideCreateSphere takes the shape from the cache and wraps it. The wrapper holds the scene by
 * raw pointer, so the scene must stay valid for as long as queries are made.
 */
#include "Engine/Map/Collide/CoShapeSphere.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

namespace MapCollide {

// The conversion to kit units comes first because the section frame works on kit points. A point
// with no platform is already in world space and is returned as converted.
PhysPoint CollideSceneKitPoint(CCollideScene& scene, const Point3f& point) {
    PhysPoint kit = PhysPointFromGame(point);
    if (IMovingPlatform* platform = CollideLocalPointPlatform(scene, point))
        platform->GetSectionFrame().TransformToWorld(&kit);
    return kit;
}

CCollideShapeBase::CCollideShapeBase(CCollideScene* scene, CPhysShape* shape) : m_scene(scene), m_shape(shape) {
    // This reference is held until the destructor, so the shape stays alive while the object
    // exists, whatever the cache does.
    m_shape->AddRef();
}

CCollideShapeBase::~CCollideShapeBase() { m_shape->Release(); }

bool CCollideShapeBase::GetPenetrations(const Point3f& position, std::vector<CollidePenetration>* out) const {
    const PhysPoint at = CollideSceneKitPoint(*m_scene, position);
    return CollideShapeGetPenetrations(m_scene->QuerySpace(), m_shape, PHYS_TRANSFORM_IDENTITY.rotation,
                                       {at.x, at.y, at.z}, out);
}

bool CCollideShapeBase::HasPenetration(const Point3f& position) const {
    const PhysPoint at = CollideSceneKitPoint(*m_scene, position);
    return CollideShapeHasPenetration(m_scene->QuerySpace(), m_shape, PHYS_TRANSFORM_IDENTITY.rotation,
                                      {at.x, at.y, at.z});
}

bool CCollideShapeBase::CastFirst(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                  CollideHit* hit) const {
    return CollideShapeCastFirstHit(m_scene->QuerySpace(), nullptr, m_shape, PHYS_TRANSFORM_IDENTITY.rotation,
                                    CollideSceneKitPoint(*m_scene, from), CollideSceneKitPoint(*m_scene, to),
                                    layerMask, hit);
}

bool CCollideShapeBase::CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                std::vector<CollideHit>* hits) const {
    return CollideShapeCastAllHits(m_scene->QuerySpace(), nullptr, m_shape, PHYS_TRANSFORM_IDENTITY.rotation,
                                   CollideSceneKitPoint(*m_scene, from), CollideSceneKitPoint(*m_scene, to),
                                   layerMask, hits);
}

CCollideShapeSphere::CCollideShapeSphere(CCollideScene* scene, CPhysShape* sphere, float radius)
    : CCollideShapeBase(scene, sphere), m_radius(radius) {}

void CCollideShapeSphere::GetPenetrations(const Point3f& position, std::vector<CollidePenetration>* out) {
    CCollideShapeBase::GetPenetrations(position, out);
}

uint32_t CCollideShapeSphere::HasPenetration(const Point3f& position) {
    // The base's bool becomes 1 or 0 for the interface.
    return CCollideShapeBase::HasPenetration(position);
}

uint32_t CCollideShapeSphere::CastFirst(const Point3f& from, const Point3f& to, CollideHit* hit) {
    return CCollideShapeBase::CastFirst(from, to, COLLIDE_DEFAULT_LAYER_MASK, hit);
}

uint32_t CCollideShapeSphere::CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                      std::vector<CollideHit>* hits) {
    return CCollideShapeBase::CastAll(from, to, layerMask, hits);
}

uint32_t CCollideShapeSphere::CastAll(const Point3f& from, const Point3f& to, std::vector<CollideHit>* hits) {
    return CCollideShapeBase::CastAll(from, to, COLLIDE_DEFAULT_LAYER_MASK, hits);
}

ICollideShapeSphere* CollideCreateSphere(CCollideScene* scene, float radius) {
    if (!scene)
        return nullptr;
    // The key is in kit units while m_radius keeps the caller's game units, so GetRadius returns
    // exactly the number passed in.
    CPhysShape* shape = scene->ShapeCache().GetSphere(CollideSphereKey::Make(radius * PHYS_KIT_PER_GAME));
    if (!shape)
        return nullptr;
    auto* sphere = new CCollideShapeSphere(scene, shape, radius);
    // The reference handed to the caller; the one taken in the base constructor counts the kit
    // shape, not this wrapper.
    sphere->AddRef();
    return sphere;
}

} // namespace MapCollide
