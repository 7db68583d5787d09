#pragma once
// The sphere that game code casts and tests for overlaps: a cached kit
// sphere of the scene, reference counted; positions are tagged game points.

#include "Core/Basics/Point3f.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/Collide/CoShape.h"
#include "Engine/Map/Collide/CollideNotify.h"

#include <cstdint>
#include <vector>

namespace MapCollide {
class CCollideScene;
}

class ICollideShape {
public:
    virtual void GetPenetrations(const Point3f& position, std::vector<MapCollide::CollidePenetration>* out) = 0;
    // 1 when any entity overlaps the shape placed there.
    virtual uint32_t HasPenetration(const Point3f& position) = 0;
    // The first hit against the default layers; 1 on a hit.
    virtual uint32_t CastFirst(const Point3f& from, const Point3f& to, CollideHit* hit) = 0;
    // 1 when hits were added.
    virtual uint32_t CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                             std::vector<CollideHit>* hits) = 0;
    virtual uint32_t CastAll(const Point3f& from, const Point3f& to, std::vector<CollideHit>* hits) = 0;

protected:
    ~ICollideShape() = default;
};

class ICollideShapeSphere : public IRefCount, public ICollideShape {
public:
    // Game units.
    virtual float GetRadius() = 0;
};

namespace MapCollide {

// The kit world position of a tagged game point; a section's point is
// carried into the world first.
PhysPoint CollideSceneKitPoint(CCollideScene& scene, const Point3f& point);

// A scene and one of its kit shapes (one reference held), with the
// shape's queries at the identity rotation.
class CCollideShapeBase {
public:
    CCollideShapeBase(CCollideScene* scene, CPhysShape* shape);
    ~CCollideShapeBase();
    CCollideShapeBase(const CCollideShapeBase&) = delete;
    CCollideShapeBase& operator=(const CCollideShapeBase&) = delete;

    bool GetPenetrations(const Point3f& position, std::vector<CollidePenetration>* out) const;
    bool HasPenetration(const Point3f& position) const;
    bool CastFirst(const Point3f& from, const Point3f& to, uint32_t layerMask, CollideHit* hit) const;
    bool CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask, std::vector<CollideHit>* hits) const;
    const CPhysShape* GetShape() const { return m_shape; }

private:
    CCollideScene* m_scene;
    CPhysShape* m_shape;
};

class CCollideShapeSphere final : public TRefCounted<ICollideShapeSphere>, public CCollideShapeBase {
public:
    CCollideShapeSphere(CCollideScene* scene, CPhysShape* sphere, float radius);

    void GetPenetrations(const Point3f& position, std::vector<CollidePenetration>* out) override;
    uint32_t HasPenetration(const Point3f& position) override;
    uint32_t CastFirst(const Point3f& from, const Point3f& to, CollideHit* hit) override;
    uint32_t CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                     std::vector<CollideHit>* hits) override;
    uint32_t CastAll(const Point3f& from, const Point3f& to, std::vector<CollideHit>* hits) override;
    float GetRadius() override { return m_radius; }

private:
    float m_radius;
};

// A sphere of the radius (game units) from the scene's cache, with one
// reference for the caller; null without a scene.
ICollideShapeSphere* CollideCreateSphere(CCollideScene* scene, float radius);

} // namespace MapCollide
