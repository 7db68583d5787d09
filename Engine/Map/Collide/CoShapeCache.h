#pragma once
// The scene's caches of simple kit shapes, one per kind, keyed by size:
// equal sizes share one kit shape. The cache holds one reference to each
// shape and drops them with itself.

#include "Engine/Map/Collide/CoShapeKey.h"
#include "Kits/Physics/Physics.h"

#include <cstddef>
#include <unordered_map>

namespace MapCollide {

struct CollideShapeKeyHash {
    template <typename TKey>
    size_t operator()(const TKey& key) const {
        return key.hash;
    }
};

class CCollideShapeCache {
public:
    CCollideShapeCache() = default;
    ~CCollideShapeCache();
    CCollideShapeCache(const CCollideShapeCache&) = delete;
    CCollideShapeCache& operator=(const CCollideShapeCache&) = delete;

    // No reference is added; the shape lives as long as the cache.
    CPhysShape* GetBox(const CollideBoxKey& key);
    CPhysShape* GetCapsule(const CollideCapsuleKey& key);
    CPhysShape* GetSphere(const CollideSphereKey& key);
    size_t Count() const { return m_boxes.size() + m_capsules.size() + m_spheres.size(); }

private:
    template <typename TKey>
    using TShapeMap = std::unordered_map<TKey, CPhysShape*, CollideShapeKeyHash>;

    TShapeMap<CollideBoxKey> m_boxes;
    TShapeMap<CollideCapsuleKey> m_capsules;
    TShapeMap<CollideSphereKey> m_spheres;
};

} // namespace MapCollide
