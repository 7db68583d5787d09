#pragma once
// What the camera rig asks of the map: the ground height, the collision
// scene's spheres and their sweeps, and the map tool's camera. The rig
// reaches the thread's map through CameraWorldOfMap; tests and benchmarks
// hand it a world of their own.

#include "Core/Basics/Math.h"
#include "Engine/Map/Collide/CollideNotify.h"

#include <cstdint>
#include <vector>

class ICollider;
class ICollideScene;
class ICollideShapeSphere;
namespace MapCollide {
class CCollideScene;
}

namespace WorldViewInt::Camera {

inline constexpr float CAMERA_CENTER_RADIUS = 22.0f;
inline constexpr float CAMERA_EYE_RADIUS = 10.0f;
// Collision kinds that stop the camera: 4, 5 and 11 to 14.
inline constexpr uint32_t CAMERA_BLOCKING_KINDS = (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12) |
                                                  (1u << 13) | (1u << 14);
// A hit this early along a sweep leaves the sphere just past the start.
inline constexpr float CAMERA_SWEEP_EARLY_FRACTION = 0.02f;
inline constexpr float CAMERA_SWEEP_EARLY_RESULT = 0.01f;
// The field of view of the map tool's camera.
inline constexpr float CAMERA_TOOL_FOV = 1.3089969f;

class ICameraWorld {
public:
    // A camera can be placed (the world view has a camera and a map exists).
    virtual bool IsCameraAvailable() = 0;
    // The map's ground height (z) below a point.
    virtual float GetHeight(const Vec3& point) = 0;
    // A sphere of the collision scene with one reference for the caller, or
    // null without a scene.
    virtual ICollideShapeSphere* CreateSphere(float radius) = 0;
    // The sphere's hits from one point to another, in order along the sweep.
    virtual void Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
                       std::vector<CollideHit>* hits) = 0;
    // The hit's sphere center in world coordinates.
    virtual Vec3 HitCenter(const CollideHit& hit) = 0;
    // A collider the camera passes through (a gadget marked so).
    virtual bool IsCameraPassThrough(ICollider* owner) = 0;
    // The map tool's camera when it drives the view.
    virtual bool GetToolView(Vec3* eye, Vec3* center, Vec3* up, float* fov) = 0;

protected:
    ~ICameraWorld() = default;
};

// The world of the calling thread's map.
ICameraWorld* CameraWorldOfMap();

// A world over one collision scene, without ground (height 0), tool or
// pass-through colliders; a caller that knows its ground overrides GetHeight.
class CCameraSceneWorld : public ICameraWorld {
public:
    explicit CCameraSceneWorld(MapCollide::CCollideScene* scene) : m_scene(scene) {}
    virtual ~CCameraSceneWorld() = default;

    bool IsCameraAvailable() override { return m_scene != nullptr; }
    float GetHeight(const Vec3&) override { return 0.0f; }
    ICollideShapeSphere* CreateSphere(float radius) override;
    void Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
               std::vector<CollideHit>* hits) override;
    Vec3 HitCenter(const CollideHit& hit) override;
    bool IsCameraPassThrough(ICollider*) override { return false; }
    bool GetToolView(Vec3*, Vec3*, Vec3*, float*) override { return false; }

private:
    MapCollide::CCollideScene* m_scene;
};

// Whether a hit of the kind stops the camera.
inline bool CameraCollideKindBlocks(int32_t kind) {
    return kind >= 0 && kind < 32 && (CAMERA_BLOCKING_KINDS & (1u << kind)) != 0;
}

// The sphere's hits of the blocking kinds, nearest first.
void CameraCollideSweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
                        std::vector<CollideHit>* hits);
// A hit's sphere center as a world point of the scene.
Vec3 CameraCollideHitCenter(ICollideScene& scene, const CollideHit& hit);

// The end of a sweep from hits in order: the end point without a blocking
// hit, just past the start for an early hit, else the hit's sphere center.
Vec3 CameraCollideResolve(ICameraWorld* world, const std::vector<CollideHit>& hits, const Vec3& from,
                          const Vec3& to);

}  // namespace WorldViewInt::Camera
