// The collision scene's casts and box queries. Until the kit's casts are
// wired in, every query reports no hit.

#include "Engine/Map/Collide/CollideSceneInt.h"

namespace MapCollide {

uint32_t CCollideScene::Cast(const Vec3& a, const Vec3& b, int32_t filter, MapCollideResult* result) {
    return CastRay(a, b, uint32_t(filter), result);
}

uint32_t CCollideScene::Query(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return 0;
}

uint32_t CCollideScene::CastRay(const Vec3& from, const Vec3& to, uint32_t flags,
                                MapCollideResult* result) {
    return 0;
}

uint32_t CCollideScene::CastSphere(const Vec3& from, const Vec3& to, float radius, Vec3* hit) {
    return 0;
}

void CCollideScene::FindColliders(uint32_t kindMask, const Aabb& box,
                                  std::vector<uint32_t>* out) {}

void CCollideScene::ToWorldPoint(Vec3* out, const Point3f& point) {}

bool CCollideScene::RayCast(const Point3f& from, const Point3f& to, uint32_t layerMask,
                            CollideHit* hit) {
    return false;
}

bool CCollideScene::RayCastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                               std::vector<CollideHit>* hits) {
    return false;
}

}  // namespace MapCollide
