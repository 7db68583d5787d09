/*
 * A test shapes the world through the public fields, the rig calls it through the interface, and
 * the test reads back what happened, such as the sweep count and the spheres' references. The
 * world owns the spheres it hands out, so they live as long as it does, whatever their counts say.
 * Up is toward smaller z, so a lower m_ground value is higher ground.
 */
#pragma once
// A camera world for the rig's tests: a flat ground, a wall across x that
// stops spheres coming from smaller x, hits handed in before the wall's,
// and colliders the camera passes through.

#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/WorldView/WvCameraCollide.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace WvCameraTest {

// A sphere that only counts its references.
class CWvTestSphere final : public ICollideShapeSphere {
public:
    explicit CWvTestSphere(float radius) : m_radius(radius) {}
    ~CWvTestSphere() override = default;
    // Lowers the count without deleting, because m_spheres owns the object; a test can still read
    // m_refs after the last release.
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }
    void GetPenetrations(const Point3f&, std::vector<MapCollide::CollidePenetration>*) override {}
    uint32_t HasPenetration(const Point3f&) override { return 0; }
    uint32_t CastFirst(const Point3f&, const Point3f&, CollideHit*) override { return 0; }
    uint32_t CastAll(const Point3f&, const Point3f&, uint32_t, std::vector<CollideHit>*) override { return 0; }
    uint32_t CastAll(const Point3f&, const Point3f&, std::vector<CollideHit>*) override { return 0; }
    float GetRadius() override { return m_radius; }

    uint32_t m_refs = 0;

private:
    float m_radius;
};

class CWvTestWorld final : public WorldViewInt::Camera::ICameraWorld {
public:
    bool IsCameraAvailable() override { return m_available; }
    float GetHeight(const Vec3&) override { return m_ground; }
    // The sphere comes back with one reference counted for the caller, so a caller that releases
    // what it took brings m_refs back to 0.
    ICollideShapeSphere* CreateSphere(float radius) override {
        m_spheres.push_back(std::make_unique<CWvTestSphere>(radius));
        m_spheres.back()->AddRef();
        return m_spheres.back().get();
    }
    void Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
               std::vector<CollideHit>* hits) override {
        ++m_sweeps;
        hits->insert(hits->end(), m_hitsBefore.begin(), m_hitsBefore.end());
        // The sphere's center stops one radius short of the wall: with the wall at 100 and a
        // radius of 10, a sweep from x = 0 to 300 stops at 90, fraction 0.3.
        const float stop = m_wallX - sphere->GetRadius();
        // Both tests are strict, so the divisor is above 0 and the fraction lies between 0 and 1.
        // An infinite wall is never reached.
        if (from.x < stop && to.x > stop) {
            const float fraction = (stop - from.x) / (to.x - from.x);
            CollideHit hit{};
            hit.layer = m_wallKind;
            hit.fraction = fraction;
            hit.position = from + (to - from) * fraction;
            hits->push_back(hit);
        }
    }
    Vec3 HitCenter(const CollideHit& hit) override { return hit.position; }
    bool IsCameraPassThrough(ICollider* owner) override {
        return std::find(m_passThrough.begin(), m_passThrough.end(), owner) != m_passThrough.end();
    }
    // The outputs are written only when the result is true.
    bool GetToolView(Vec3* eye, Vec3* center, Vec3* up, float* fov) override {
        if (!m_tool)
            return false;
        *eye = {1.0f, 2.0f, 3.0f};
        *center = {4.0f, 5.0f, 6.0f};
        *up = {0.0f, 0.0f, -1.0f};
        *fov = 0.5f;
        return true;
    }

    bool m_available = true;
    float m_ground = 0.0f;
    // No wall until a test places one.
    float m_wallX = std::numeric_limits<float>::infinity();
    int32_t m_wallKind = 14;
    std::vector<CollideHit> m_hitsBefore;
    std::vector<ICollider*> m_passThrough;
    bool m_tool = false;
    int m_sweeps = 0;
    std::vector<std::unique_ptr<CWvTestSphere>> m_spheres;
};

}  // namespace WvCameraTest
