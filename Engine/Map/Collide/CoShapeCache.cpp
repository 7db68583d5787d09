/*
 * Looks up simple kit shapes by size key, creates them on first use and releases them when the
 * cache is destroyed.
 */
#include "Engine/Map/Collide/CoShapeCache.h"

namespace MapCollide {

namespace {

template <typename TMap, typename TKey, typename FCreate>
CPhysShape* CoShapeCacheFind(TMap& map, const TKey& key, const FCreate& create) {
    const auto found = map.find(key);
    if (found != map.end())
        return found->second;
    CPhysShape* shape = create();
    // A failed creation isn't stored, so the next request tries again and the release loop never
    // meets a null.
    if (shape)
        map.emplace(key, shape);
    return shape;
}

template <typename TMap>
void CoShapeCacheRelease(TMap& map) {
    // Gives back the one reference held per entry.
    for (auto& entry : map)
        entry.second->Release();
    map.clear();
}

} // namespace

CCollideShapeCache::~CCollideShapeCache() {
    CoShapeCacheRelease(m_boxes);
    CoShapeCacheRelease(m_capsules);
    CoShapeCacheRelease(m_spheres);
}

CPhysShape* CCollideShapeCache::GetBox(const CollideBoxKey& key) {
    return CoShapeCacheFind(m_boxes, key, [&] { return PhysShapeCreateBox(key.HalfExtents()); });
}

CPhysShape* CCollideShapeCache::GetCapsule(const CollideCapsuleKey& key) {
    return CoShapeCacheFind(m_capsules, key, [&] {
        // The end centres are set in by the radius, so the capsule spans z = 0 to height: radius
        // 0.5 and height 2 put them at 0.5 and 1.5.
        return PhysShapeCreateCapsule({0, 0, key.radius}, {0, 0, key.height - key.radius}, key.radius);
    });
}

CPhysShape* CCollideShapeCache::GetSphere(const CollideSphereKey& key) {
    return CoShapeCacheFind(m_spheres, key, [&] { return PhysShapeCreateSphere(key.radius); });
}

} // namespace MapCollide
