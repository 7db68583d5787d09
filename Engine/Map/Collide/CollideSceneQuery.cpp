// The collision scene's casts and box queries: game points in, kit casts
// clipped to the inner box, hit records in game units out.

#include "Engine/Map/Collide/CollideSceneInt.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoShapeSphere.h"

#include <algorithm>

namespace MapCollide {

namespace {

// CastRay's flag bits 9 to 12 select props, terrain, zones and obstacles,
// which are layers 11 to 14.
uint32_t CollideSceneQueryCastRayMask(uint32_t flags) { return ((flags >> 9) & 0xFu) << 11; }

// Gathers the kit's box query into a buffer.
class CCollideSceneQueryGather final : public IPhysPairCollector {
public:
    explicit CCollideSceneQueryGather(std::vector<CPhysCollidable*>* out) : m_out(out) {}
    void AddCollidable(CPhysCollidable* collidable) override { m_out->push_back(collidable); }

private:
    std::vector<CPhysCollidable*>* m_out;
};

// A game box in kit units (z flips, so the corners swap in z).
Aabb CollideSceneQueryKitBox(const Aabb& box) {
    const Vec3 a = PhysVecFromGame(box.min);
    const Vec3 b = PhysVecFromGame(box.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

// The cast's kind of a hit layer: layers 11 to 14 are kinds 9 to 12.
uint32_t CollideSceneQueryKindOfLayer(int32_t layer) {
    return layer >= 11 && layer <= 14 ? uint32_t(layer) - 2 : MAP_COLLIDE_KIND_OTHER;
}

} // namespace

uint32_t CCollideScene::Cast(const Vec3& a, const Vec3& b, int32_t filter, MapCollideResult* result) {
    return CastRay(a, b, uint32_t(filter), result);
}

uint32_t CCollideScene::Query(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return 0;
}

uint32_t CCollideScene::CastRay(const Vec3& from, const Vec3& to, uint32_t flags,
                                MapCollideResult* result) {
    *result = {};
    CollideHit hit;
    if (!RayCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, CollideSceneQueryCastRayMask(flags), &hit))
        return 0;
    ToWorldPoint(&result->hitPosition, {hit.position.x, hit.position.y, hit.position.z, uint32_t(hit.positionTag)});
    result->hitNormal = hit.normal;
    result->fraction = hit.fraction;
    result->objectId = hit.objectId;
    result->kind = CollideSceneQueryKindOfLayer(hit.layer);
    result->material = hit.material;
    result->shapeKey = hit.shapeKey;
    return 1;
}

uint32_t CCollideScene::CastSphere(const Vec3& from, const Vec3& to, float radius, Vec3* hit) {
    ICollideShapeSphere* sphere = CollideCreateSphere(this, radius);
    CollideHit record = {};
    const uint32_t found = sphere ? sphere->CastFirst({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, &record) : 0;
    if (sphere)
        sphere->Release();
    // The record is all zero on a miss; its point is written either way.
    ToWorldPoint(hit, {record.position.x, record.position.y, record.position.z, uint32_t(record.positionTag)});
    return found;
}

void CCollideScene::FindColliders(uint32_t kindMask, const Aabb& box,
                                  std::vector<ICollider*>* out) {
    CPhysWorld* world = m_world->GetKitWorld();
    if (!world)
        return;
    CCollideSceneQueryGather gather(&m_queryBuffer);
    world->QueryAabb(CollideSceneQueryKitBox(box), 0xFFFFFFFFu, &gather);
    out->reserve(out->size() + m_queryBuffer.size());
    // Bodies and collision phantoms (a simple client character has only its
    // phantom) name their entities; visibility phantoms, a character proxy's
    // phantom and released collidables name none.
    for (const CPhysCollidable* collidable : m_queryBuffer) {
        ICollider* collider = CollideEntityCollider(CollideEntityFromUserData(collidable->GetUserData()));
        if (collider && CollideKindSelected(collider, kindMask))
            out->push_back(collider);
    }
    m_queryBuffer.clear();
}

IMovingPlatform* CollideLocalPointPlatform(const ICollideScene& scene, const Point3f& point) {
    if (!CollideTagIsSectionLocal(point.tag))
        return nullptr;
    return scene.GetSectionCollider(point.GetSectionId());
}

void CCollideScene::ToWorldPoint(Vec3* out, const Point3f& point) {
    IMovingPlatform* platform = CollideLocalPointPlatform(*this, point);
    if (!platform) {
        *out = {point.x, point.y, point.z};
        return;
    }
    Vec3 world;
    platform->GetSectionFrame().TransformedPoint(&world, PhysPointFromGame(point));
    *out = PhysVecToGame(world);
}

bool CCollideScene::RayCast(const Point3f& from, const Point3f& to, uint32_t layerMask,
                            CollideHit* hit) {
    return CollideRayCastFirstHit(QuerySpace(), nullptr, CollideSceneKitPoint(*this, from),
                                  CollideSceneKitPoint(*this, to), layerMask, hit);
}

bool CCollideScene::RayCastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                               std::vector<CollideHit>* hits) {
    return CollideRayCastAllHits(QuerySpace(), nullptr, CollideSceneKitPoint(*this, from),
                                 CollideSceneKitPoint(*this, to), layerMask, hits);
}

}  // namespace MapCollide
